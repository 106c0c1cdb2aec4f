/*
 * Lists the library names a DLL imports, from both its ordinary and its delay-load import
 * directories. The DLL is mapped with LoadLibraryExA and its PE headers are walked. Each
 * descriptor array is read up to its first entry with a zero name RVA. A file that fails to load
 * gives an empty list.
 */
#include "pe_imports.h"

#include <windows.h>

std::vector<std::string> ImportedLibraries(const std::string& dllPath) {
  std::vector<std::string> names;
  // DONT_RESOLVE_DLL_REFERENCES maps the image without loading its imports or calling its entry
  // point, so a DLL whose dependencies are absent can still be inspected.
  HMODULE module = LoadLibraryExA(dllPath.c_str(), nullptr, DONT_RESOLVE_DLL_REFERENCES);
  if (!module) return names;
  auto base = reinterpret_cast<const unsigned char*>(module);
  auto dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
  auto nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
  const IMAGE_DATA_DIRECTORY& imports = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
  // A zero virtual address means the image has no such directory.
  if (imports.VirtualAddress) {
    for (auto entry = reinterpret_cast<const IMAGE_IMPORT_DESCRIPTOR*>(base + imports.VirtualAddress); entry->Name;
         ++entry) {
      names.push_back(reinterpret_cast<const char*>(base + entry->Name));
    }
  }
  const IMAGE_DATA_DIRECTORY& delayed = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_DELAY_IMPORT];
  if (delayed.VirtualAddress) {
    for (auto entry = reinterpret_cast<const IMAGE_DELAYLOAD_DESCRIPTOR*>(base + delayed.VirtualAddress);
         entry->DllNameRVA; ++entry) {
      names.push_back(reinterpret_cast<const char*>(base + entry->DllNameRVA));
    }
  }
  FreeLibrary(module);
  return names;
}
