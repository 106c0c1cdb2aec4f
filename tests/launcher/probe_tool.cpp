// Stands in for the packaged tool in the launcher's tests: records how it was
// started into probe.txt in its working directory, stays for the milliseconds in
// probe-sleep.txt beside it (if any), then writes probe-done.txt.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>

int wmain() {
  wchar_t cwd[MAX_PATH] = {};
  GetCurrentDirectoryW(MAX_PATH, cwd);
  wchar_t self[MAX_PATH] = {};
  GetModuleFileNameW(nullptr, self, MAX_PATH);
  FILE* out = _wfopen(L"probe.txt", L"wb");
  if (out) {
    fwprintf(out, L"cmdline=%ls\ncwd=%ls\nself=%ls\n", GetCommandLineW(), cwd, self);
    fclose(out);
  }
  std::wstring folder = self;
  folder = folder.substr(0, folder.rfind(L'\\'));
  FILE* sleep = _wfopen((folder + L"\\probe-sleep.txt").c_str(), L"rb");
  if (sleep) {
    int ms = 0;
    if (fscanf(sleep, "%d", &ms) == 1 && ms > 0) Sleep(static_cast<DWORD>(ms));
    fclose(sleep);
  }
  FILE* done = _wfopen(L"probe-done.txt", L"wb");
  if (done) fclose(done);
  return 0;
}
