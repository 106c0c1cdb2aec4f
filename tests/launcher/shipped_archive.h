// The shipped launcher's resources, and the entries of a zip archive as minizip
// reads them.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

struct ArchiveEntry {
  std::string name;
  std::string data;
};

// Every entry in the central directory's order; checks that each has flags 0 and
// is stored or deflated.
std::vector<ArchiveEntry> ReadArchive(const std::string& path);
std::string ResourceBytes(const std::wstring& exe, LPCWSTR type, LPCWSTR name);
