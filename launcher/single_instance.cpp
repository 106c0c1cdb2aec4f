/*
 * Keeps a second launcher of the same user from running. AcquireSingleInstanceMutex asks the
 * platform for the user's SAM-compatible name and has ComposeMutexName build the mutex name from
 * the base name and that user name. It then creates the mutex already owned and reports whether it
 * existed before. Both name buffers are GlobalAlloc blocks of kBlockChars wide characters, and
 * they are freed on every path.
 */
#include "single_instance.h"

#include <windows.h>
#define SECURITY_WIN32
#include <secext.h>

#include <cwchar>

namespace {
constexpr size_t kBlockChars = 256;  // 512 bytes
}

void ComposeMutexName(const wchar_t* baseName, const wchar_t* userName, wchar_t* name, size_t capacity) {
  if (capacity == 0) return;
  name[0] = L'\0';
  const size_t baseLength = wcslen(baseName);
  if (baseLength >= capacity) return;
  wmemcpy(name, baseName, baseLength + 1);
  if (!userName) return;
  const size_t userLength = wcslen(userName);
  if (baseLength + 1 + userLength >= capacity) return;
  name[baseLength] = L'_';
  wmemcpy(name + baseLength + 1, userName, userLength + 1);
  for (wchar_t* p = name; *p; ++p)
    if (*p == L'\\') *p = L'_';
}

int AcquireSingleInstanceMutex(CString baseName) {
  auto* user = static_cast<wchar_t*>(GlobalAlloc(GMEM_FIXED | GMEM_ZEROINIT, kBlockChars * sizeof(wchar_t)));
  if (!user) return 0;
  auto* name = static_cast<wchar_t*>(GlobalAlloc(GMEM_FIXED | GMEM_ZEROINIT, kBlockChars * sizeof(wchar_t)));
  if (!name) {
    GlobalFree(user);
    return 0;
  }
  ULONG size = kBlockChars;
  const bool known = GetUserNameExW(NameSamCompatible, user, &size) != 0;
  // Forces a terminator even when the call failed or filled the whole block.
  user[kBlockChars - 1] = L'\0';
  ComposeMutexName(baseName, known ? user : nullptr, name, kBlockChars);
  GlobalFree(user);
  // Held, never waited on, until the process ends.
  HANDLE mutex = CreateMutexW(nullptr, TRUE, name);
  // Read straight after CreateMutexW, before GlobalFree can change the thread's last error.
  const DWORD error = GetLastError();
  GlobalFree(name);
  return mutex != nullptr && error != ERROR_ALREADY_EXISTS ? 1 : 0;
}
