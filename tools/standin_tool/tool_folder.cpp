/*
 * Places the tool's settings, log and backup files in the executable's own folder and sends each
 * report line to the console and the log. Each path is the module's file name with everything
 * after its last slash or backslash cut off. The log is opened once, on first use, and stays open.
 */
#include "tool_folder.h"

#include <windows.h>

#include <cstdarg>
#include <cstdio>

namespace {

// When the path has no separator, find_last_of returns npos, npos + 1 wraps to 0, the folder
// becomes empty and the name is returned on its own.
std::wstring BesideTool(const wchar_t* name) {
  wchar_t path[MAX_PATH] = {};
  const DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
  std::wstring folder(path, length);
  folder = folder.substr(0, folder.find_last_of(L"\\/") + 1);
  return folder + name;
}

FILE* Log() {
  static FILE* log = _wfopen(BesideTool(L"tool.log").c_str(), L"w");
  return log;
}

}  // namespace

uint32_t ReadCardType() {
  return GetPrivateProfileIntW(L"config", L"cardtype", kDefaultCardType, BesideTool(L"config.ini").c_str());
}

void Report(const char* format, ...) {
  char line[512];
  va_list args;
  va_start(args, format);
  vsnprintf(line, sizeof line, format, args);
  va_end(args);
  printf("%s\n", line);
  fflush(stdout);
  if (FILE* log = Log()) {
    fprintf(log, "%s\n", line);
    fflush(log);
  }
}

bool WriteBesideTool(const wchar_t* name, const uint8_t* bytes, size_t length) {
  FILE* file = _wfopen(BesideTool(name).c_str(), L"wb");
  if (!file) return false;
  // Returns true only when every byte was written and the file also closed without error.
  const bool written = fwrite(bytes, 1, length, file) == length;
  return fclose(file) == 0 && written;
}
