// cui_register.exe /register [server path] | /unregister: puts the simulated CUI
// server into the registry (default: igfxext.dll beside this program) or removes it.
#include <windows.h>

#include <cstdio>
#include <cwchar>
#include <string>

#include "sim_cui.h"

int wmain(int argc, wchar_t** argv) {
  if (argc >= 2 && _wcsicmp(argv[1], L"/register") == 0) {
    std::wstring path;
    if (argc >= 3) {
      path = argv[2];
    } else {
      wchar_t self[MAX_PATH] = {};
      GetModuleFileNameW(nullptr, self, MAX_PATH);
      path = self;
      path = path.substr(0, path.find_last_of(L"\\/") + 1) + L"igfxext.dll";
    }
    const int done = SimCui_Register(path.c_str());
    printf(done ? "registered\n" : "registration failed\n");
    return done ? 0 : 1;
  }
  if (argc >= 2 && _wcsicmp(argv[1], L"/unregister") == 0) {
    const int done = SimCui_Unregister();
    printf(done ? "unregistered\n" : "unregistration failed\n");
    return done ? 0 : 1;
  }
  printf("usage: cui_register /register [server path] | /unregister\n");
  return 2;
}
