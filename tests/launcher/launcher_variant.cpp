/*
 * Makes launcher variants by copying the built QVLauncher.exe and rewriting, in place, the
 * string-table block holding ids 192 to 207 and, when asked, the ZIP 201 resource. Each resource
 * is written under the language the shipped one already has, so it is replaced instead of added
 * beside. The file also gives the shipped string entries and the mutex name that the launcher is
 * expected to use for the current user.
 */
#include "launcher_variant.h"

#include <windows.h>
#define SECURITY_WIN32
#include <secext.h>

#include <vector>

#include "child_process.h"

namespace {

// The callback keeps the first language found and returns FALSE to stop the enumeration.
BOOL CALLBACK TakeLanguage(HMODULE, LPCWSTR, LPCWSTR, WORD language, LONG_PTR found) {
  *reinterpret_cast<WORD*>(found) = language;
  return FALSE;
}

// The language the resource already has, so the update replaces it.
WORD LanguageOf(const std::wstring& path, LPCWSTR type, LPCWSTR name) {
  // The neutral language is the fallback when the file cannot be loaded or has no such resource.
  WORD language = MAKELANGID(LANG_NEUTRAL, SUBLANG_NEUTRAL);
  HMODULE module = LoadLibraryExW(path.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
  if (module) {
    EnumResourceLanguagesW(module, type, name, TakeLanguage, reinterpret_cast<LONG_PTR>(&language));
    FreeLibrary(module);
  }
  return language;
}

}  // namespace

LauncherStrings ShippedStrings() {
  return {{202, L"TRUE"}, {203, L"TRUE"}, {204, L"QVToolLauncherPackage"}, {205, L"Quorin_tool_compare_download.exe"}};
}

bool MakeLauncherVariant(const std::wstring& path, const LauncherStrings& strings, const std::string& zipPath) {
  const std::wstring shipped = Widen(OutDir()) + L"\\QVLauncher.exe";
  if (!CopyFileW(shipped.c_str(), path.c_str(), FALSE)) return false;
  // Each string block holds 16 ids, and block n covers (n-1)*16 to n*16-1; 202/16+1 is 13, which
  // covers ids 192 to 207.
  const int block = 202 / 16 + 1;  // ids 192 to 207
  const WORD stringLanguage = LanguageOf(shipped, MAKEINTRESOURCEW(6), MAKEINTRESOURCEW(block));
  const WORD zipLanguage = LanguageOf(shipped, L"ZIP", MAKEINTRESOURCEW(201));

  std::vector<WORD> table;
  for (int id = (block - 1) * 16; id < block * 16; ++id) {
    auto it = strings.find(id);
    if (it == strings.end()) {
      // Each slot is a length word followed by that many UTF-16 units with no terminator, so
      // "TRUE" is 4, T, R, U, E; a length of 0 makes the id absent.
      table.push_back(0);
      continue;
    }
    table.push_back(static_cast<WORD>(it->second.size()));
    for (wchar_t c : it->second) table.push_back(static_cast<WORD>(c));
  }
  std::string zip;
  if (!zipPath.empty()) zip = ReadFileBytes(zipPath);

  HANDLE update = BeginUpdateResourceW(path.c_str(), FALSE);
  if (!update) return false;
  bool ok = UpdateResourceW(update, MAKEINTRESOURCEW(6), MAKEINTRESOURCEW(block), stringLanguage, table.data(),
                            static_cast<DWORD>(table.size() * sizeof(WORD))) != 0;
  if (ok && !zipPath.empty())
    ok = UpdateResourceW(update, L"ZIP", MAKEINTRESOURCEW(201), zipLanguage, &zip[0],
                         static_cast<DWORD>(zip.size())) != 0;
  // Passing TRUE discards every pending change, so a failed update leaves the plain copy behind;
  // the result is true only when both updates and the commit succeed.
  return EndUpdateResourceW(update, ok ? FALSE : TRUE) != 0 && ok;
}

std::wstring LauncherMutexName() {
  wchar_t user[256] = {};
  ULONG size = 256;
  std::wstring name = L"QVToolLauncher_QVLauncher";
  if (GetUserNameExW(NameSamCompatible, user, &size)) name += std::wstring(L"_") + user;
  for (auto& c : name)
    if (c == L'\\') c = L'_';
  return name;
}
