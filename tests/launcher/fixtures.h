// Where the launcher tests' archives are, and the content they were made from.
#pragma once

#include <string>
#include <vector>

std::string FixturePath(const std::string& name);  // OutDir()\launcher_fixtures\name
std::string BigText();                              // the deflated entries' data
std::vector<std::string> Lines(const std::string& output);
// NewFolder, emptied first: Wine reuses process ids from one run to the next, so a
// folder of that name may still hold an earlier run's files.
std::string FreshFolder(const std::string& hint);
