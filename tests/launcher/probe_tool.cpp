// Stands in for the packaged tool in the launcher's tests: records how it was
// started (command line, folders, its console, a handle it may have inherited) into
// probe.txt in its working directory, stays for the milliseconds in probe-sleep.txt
// beside it (if any), then writes probe-done.txt.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {
std::string Utf8(const wchar_t* text) {
  const int size = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
  std::string narrow(static_cast<size_t>(size > 0 ? size : 1), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text, -1, &narrow[0], size, nullptr, nullptr);
  narrow.resize(narrow.size() - 1);
  return narrow;
}
// probe-handle.txt beside the probe names a handle value of its starter's: writes
// through that value, which only works when the handle was inherited.
std::string WriteThroughHandle(const std::wstring& folder) {
  FILE* file = _wfopen((folder + L"\\probe-handle.txt").c_str(), L"rb");
  if (!file) return "unchecked";
  unsigned long long value = 0;
  const bool read = fscanf(file, "%llu", &value) == 1;
  fclose(file);
  if (!read) return "unchecked";
  DWORD written = 0;
  const BOOL wrote = WriteFile(reinterpret_cast<HANDLE>(value), "inherited", 9, &written, nullptr);
  return wrote ? "written" : "none";
}
}  // namespace

int wmain() {
  wchar_t cwd[MAX_PATH] = {};
  GetCurrentDirectoryW(MAX_PATH, cwd);
  wchar_t self[MAX_PATH] = {};
  GetModuleFileNameW(nullptr, self, MAX_PATH);
  std::wstring folder = self;
  folder = folder.substr(0, folder.rfind(L'\\'));
  DWORD consoleProcesses[16];
  const DWORD attached = GetConsoleProcessList(consoleProcesses, 16);
  FILE* out = _wfopen(L"probe.txt", L"wb");
  if (out) {
    fprintf(out, "cmdline=%s\ncwd=%s\nself=%s\nconsole=%p\nattached=%lu\nhandle=%s\n", Utf8(GetCommandLineW()).c_str(),
            Utf8(cwd).c_str(), Utf8(self).c_str(), static_cast<void*>(GetConsoleWindow()),
            static_cast<unsigned long>(attached), WriteThroughHandle(folder).c_str());
    fclose(out);
  }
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
