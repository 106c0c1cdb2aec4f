// The libraries a DLL names in its import tables (ordinary and delay-loaded).
#pragma once

#include <string>
#include <vector>

std::vector<std::string> ImportedLibraries(const std::string& dllPath);
