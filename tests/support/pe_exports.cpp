/*
 * Loads the DLL as an image without resolving its imports, copies the names and ordinals from its
 * export directory, then frees it. loaded stays false when the load fails; a DLL with no export
 * directory gives loaded true and no entries.
 */
#include "pe_exports.h"

#include <windows.h>

ExportTable ReadExports(const std::string& dllPath) {
  ExportTable table;
  HMODULE module = LoadLibraryExA(dllPath.c_str(), nullptr, DONT_RESOLVE_DLL_REFERENCES);
  if (!module) return table;
  table.loaded = true;
  auto base = reinterpret_cast<const unsigned char*>(module);
  auto dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
  auto nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
  const IMAGE_DATA_DIRECTORY& directory = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_EXPORT];
  if (directory.VirtualAddress) {
    auto exports = reinterpret_cast<const IMAGE_EXPORT_DIRECTORY*>(base + directory.VirtualAddress);
    table.dllName = reinterpret_cast<const char*>(base + exports->Name);
    auto names = reinterpret_cast<const DWORD*>(base + exports->AddressOfNames);
    auto ordinals = reinterpret_cast<const WORD*>(base + exports->AddressOfNameOrdinals);
    for (DWORD i = 0; i < exports->NumberOfNames; ++i) {
      // The name's ordinal index plus the directory's Base gives the exported ordinal: index 0
      // with Base 1 is ordinal 1.
      table.entries.push_back({reinterpret_cast<const char*>(base + names[i]), ordinals[i] + exports->Base});
    }
  }
  FreeLibrary(module);
  return table;
}
