// Runs programs in folders of their own: state that lives per process (loaded
// modules, the back-end's globals, the selector's variant, named mutexes) needs a
// fresh process, and many cases need their own set of DLLs or working folder.
#pragma once

#include <windows.h>

#include <string>
#include <utility>
#include <vector>

struct ProgramResult {
  int exitCode = -1;    // kTimedOut when the program had to be stopped
  std::string output;   // standard output and standard error, interleaved
};

constexpr int kTimedOut = -999;

struct ProgramSpec {
  std::wstring program;                    // full path of the .exe
  std::wstring arguments;                  // appended to the quoted program path
  std::wstring workingDirectory;           // empty: the program's folder
  std::vector<std::pair<std::wstring, std::wstring>> environment;  // added or replaced
  DWORD timeoutMs = 120000;
};

ProgramResult RunProgram(const ProgramSpec& spec);

// A child scenario of the current test executable (see CHILD_PROGRAM), started from
// a copy of the executable in a new folder under the output folder.
struct ChildSpec {
  std::string scenario;
  std::vector<std::string> args;
  // Files copied from the output folder: "name" or "source=>destination" (a
  // destination may name a sub-folder, "tarnlink5/Tarnlink5.dll").
  std::vector<std::string> copies;
  std::vector<std::pair<std::string, std::string>> files;  // written: name, content
  std::vector<std::pair<std::wstring, std::wstring>> environment;
  DWORD timeoutMs = 120000;
};

struct ChildResult : ProgramResult {
  std::string folder;  // where the child ran (its program folder and working directory)
};

ChildResult RunChild(const ChildSpec& spec);

// Registers a scenario that the parent starts with RunChild; its return value is
// the child's exit code.
using ChildFunction = int (*)(int argc, char** argv);
bool RegisterChild(const char* name, ChildFunction function);
ChildFunction FindChild(const std::string& name);

#define CHILD_PROGRAM(name)                                                          \
  static int name##_child(int argc, char** argv);                                    \
  static const bool name##_registered = RegisterChild(#name, name##_child);          \
  static int name##_child([[maybe_unused]] int argc, [[maybe_unused]] char** argv)

// ---- files and folders ---------------------------------------------------------------

std::string OutDir();                       // the folder of the running executable
std::string NewFolder(const std::string& hint);  // a new empty folder under OutDir()/runs
bool CopyOutFile(const std::string& name, const std::string& destination);
void WriteFileBytes(const std::string& path, const std::string& content);
std::string ReadFileBytes(const std::string& path);
bool FileExists(const std::string& path);
std::wstring Widen(const std::string& text);
std::string Narrow(const std::wstring& text);
