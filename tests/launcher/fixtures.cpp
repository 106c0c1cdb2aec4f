/*
 * Helpers shared by the launcher tests: where a fixture archive lies below OutDir(), the text the
 * deflated entries hold, a child's output split into lines, emptied working folders, and a
 * folder's listing without its dot entries.
 */
#include "fixtures.h"

#include <cstdio>
#include <cstring>
#include <sstream>

#include "child_process.h"
#include "package_launch.h"

std::string FixturePath(const std::string& name) { return OutDir() + "\\launcher_fixtures\\" + name; }

// Rebuilt line by line so it matches the fixtures' deflated entries byte for byte: 1500 numbered
// lines, each ending in CRLF, every one short enough for the 64-byte buffer.
std::string BigText() {
  std::string text;
  char line[64];
  for (int i = 0; i < 1500; ++i) {
    snprintf(line, sizeof line, "line %05d of a text that deflates well\r\n", i);
    text += line;
  }
  return text;
}

std::vector<std::string> Lines(const std::string& output) {
  std::vector<std::string> lines;
  std::istringstream in(output);
  std::string line;
  while (std::getline(in, line)) {
    // Output may end its lines in CRLF, so a trailing carriage return is dropped. A last line
    // without a newline is still kept, and empty output gives no lines.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

std::string FreshFolder(const std::string& hint) {
  const std::string folder = NewFolder(hint);
  // Deleted and then made again, so the caller always starts with an empty folder of that name.
  DeleteDirectoryTree(Widen(folder).c_str());
  CreateDirectoryA(folder.c_str(), nullptr);
  return folder;
}

std::vector<WIN32_FIND_DATAA> FolderListing(const std::string& folder) {
  std::vector<WIN32_FIND_DATAA> entries;
  WIN32_FIND_DATAA found;
  HANDLE search = FindFirstFileA((folder + "\\*").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return entries;
  do {
    // Both strcmp results are nonzero only when the name is neither "." nor "..".
    if (strcmp(found.cFileName, ".") && strcmp(found.cFileName, "..")) entries.push_back(found);
  } while (FindNextFileA(search, &found));
  FindClose(search);
  return entries;
}
