// Where the launcher tests' archives are, the content they were made from, and the
// folders the tests work in.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

std::string FixturePath(const std::string& name);  // OutDir()\launcher_fixtures\name
std::string BigText();                              // the deflated entries' data
std::vector<std::string> Lines(const std::string& output);
// NewFolder, emptied first: Wine reuses process ids from one run to the next, so a
// folder of that name may still hold an earlier run's files.
std::string FreshFolder(const std::string& hint);
// What the folder's listing says of each entry, "." and ".." left out, in the
// listing's order.
std::vector<WIN32_FIND_DATAA> FolderListing(const std::string& folder);
