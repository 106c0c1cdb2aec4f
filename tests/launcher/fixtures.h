// Where the launcher tests' archives are, and the content they were made from.
#pragma once

#include <string>
#include <vector>

std::string FixturePath(const std::string& name);  // OutDir()\launcher_fixtures\name
std::string BigText();                              // the deflated entries' data
std::vector<std::string> Lines(const std::string& output);
