// The export directory of a DLL as the loader sees it.
#pragma once

#include <string>
#include <vector>

struct ExportTable {
  std::string dllName;  // the name recorded in the export directory
  struct Entry {
    std::string name;
    unsigned ordinal;
  };
  std::vector<Entry> entries;  // named exports in the directory's (sorted) order
  bool loaded = false;
};

ExportTable ReadExports(const std::string& dllPath);
