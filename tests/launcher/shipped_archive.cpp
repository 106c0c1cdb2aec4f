/*
 * Reads a zip with minizip into name and byte pairs in the central directory's order, expecting
 * each entry to have flags 0 and to be stored or deflated. Also copies one resource's bytes out of
 * an executable loaded as a data file. An archive that fails to open gives no entries, and a
 * module or resource that is not found gives an empty string.
 */
#include "shipped_archive.h"

#include <gtest/gtest.h>

#include "unzip.h"

std::vector<ArchiveEntry> ReadArchive(const std::string& path) {
  std::vector<ArchiveEntry> entries;
  unzFile zip = unzOpen64(path.c_str());
  if (!zip) return entries;
  for (int step = unzGoToFirstFile(zip); step == UNZ_OK; step = unzGoToNextFile(zip)) {
    char name[256] = {};
    unz_file_info64 info{};
    unzGetCurrentFileInfo64(zip, &info, name, sizeof name, nullptr, 0, nullptr, 0);
    ArchiveEntry entry{name, std::string(static_cast<size_t>(info.uncompressed_size), '\0')};
    EXPECT_EQ(info.flag, 0u) << name;
    EXPECT_TRUE(info.compression_method == 0 || info.compression_method == 8) << name;
    if (!entry.data.empty() && unzOpenCurrentFile(zip) == UNZ_OK) {
      unzReadCurrentFile(zip, &entry.data[0], static_cast<unsigned>(entry.data.size()));
      unzCloseCurrentFile(zip);
    }
    entries.push_back(entry);
  }
  unzClose(zip);
  return entries;
}

std::string ResourceBytes(const std::wstring& exe, LPCWSTR type, LPCWSTR name) {
  HMODULE module = LoadLibraryExW(exe.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
  std::string bytes;
  if (!module) return bytes;
  HRSRC found = FindResourceW(module, name, type);
  if (found) {
    // The bytes are copied before FreeLibrary because the locked data lies inside the mapped
    // module.
    const char* data = static_cast<const char*>(LockResource(LoadResource(module, found)));
    bytes.assign(data, SizeofResource(module, found));
  }
  FreeLibrary(module);
  return bytes;
}
