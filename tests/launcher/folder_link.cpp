#include "folder_link.h"

#include <windows.h>

#include "child_process.h"
#include "fixtures.h"

namespace {

// Wine's own mapping of a Windows path to the Unix one.
std::string UnixPath(const std::string& path) {
  using ToUnix = char*(CDECL*)(const wchar_t*);
  const auto toUnix = reinterpret_cast<ToUnix>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "wine_get_unix_file_name")));
  if (!toUnix) return {};
  char* unix = toUnix(Widen(path).c_str());
  if (!unix) return {};
  std::string result = unix;
  HeapFree(GetProcessHeap(), 0, unix);
  return result;
}

// Asked of the parent's listing, not of the path: the path rules resolve a name that
// ends in a blank or a dot to another entry.
bool ShowsAsFolderLink(const std::string& path) {
  const size_t slash = path.find_last_of('\\');
  const std::string name = path.substr(slash + 1);
  const DWORD wanted = FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT;
  for (const WIN32_FIND_DATAA& entry : FolderListing(path.substr(0, slash)))
    if (name == entry.cFileName) return (entry.dwFileAttributes & wanted) == wanted;
  return false;
}

}  // namespace

bool MakeFolderLink(const std::string& target, const std::string& link) {
  const size_t slash = link.find_last_of('\\');
  const std::string unixTarget = UnixPath(target);
  const std::string unixParent = UnixPath(link.substr(0, slash));
  if (unixTarget.empty() || unixParent.empty()) return false;
  std::wstring commandLine =
      Widen("ln -s \"" + unixTarget + "\" \"" + unixParent + "/" + link.substr(slash + 1) + "\"");
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  if (!CreateProcessW(L"Z:\\bin\\ln", &commandLine[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                      &process))
    return false;
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  // Wine's wait on a Unix program returns before it has finished: poll for the link.
  for (int i = 0; i < 3000 && !ShowsAsFolderLink(link); ++i) Sleep(10);
  return ShowsAsFolderLink(link);
}
