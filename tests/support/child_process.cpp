/*
 * Runs test programs and registered child scenarios as separate processes, each in a fresh folder
 * under the executable's "runs" folder. RunChild copies the running test executable,
 * simmachine.dll and the requested files into a new folder from NewFolder. It then starts that
 * copy with "--child <scenario>" and the quoted arguments through RunProgram. RunProgram sends
 * standard output and error into one temporary file and builds the environment from the inherited
 * variables plus the changes. It waits up to the timeout and returns the exit code with the
 * captured text.
 */
#include "child_process.h"

#include <atomic>
#include <map>
#include <sstream>

namespace {

// A function-local static, so registrations made by static initialisers in other files find the
// map already built, whatever the initialisation order.
std::map<std::string, ChildFunction>& Registry() {
  static std::map<std::string, ChildFunction> registry;
  return registry;
}

std::wstring EnvironmentBlock(const std::vector<std::pair<std::wstring, std::wstring>>& changes) {
  std::map<std::wstring, std::wstring> variables;
  // Names compare without case, as Windows does; keep the first spelling seen.
  auto key = [](std::wstring name) {
    for (auto& c : name) c = static_cast<wchar_t>(towupper(c));
    return name;
  };
  std::map<std::wstring, std::wstring> spelling;
  wchar_t* block = GetEnvironmentStringsW();
  for (const wchar_t* p = block; *p; p += wcslen(p) + 1) {
    std::wstring entry = p;
    // The search for '=' starts at index 1, because Windows keeps entries such as "=C:=C:\dir"
    // whose name begins with '='.
    const size_t eq = entry.find(L'=', 1);
    if (eq == std::wstring::npos) continue;
    const std::wstring name = entry.substr(0, eq);
    spelling[key(name)] = name;
    variables[key(name)] = entry.substr(eq + 1);
  }
  FreeEnvironmentStringsW(block);
  for (const auto& change : changes) {
    // emplace keeps the inherited spelling, so a change to "Path" updates the existing "PATH"
    // entry under its old name. The value is always replaced.
    spelling.emplace(key(change.first), change.first);
    variables[key(change.first)] = change.second;
  }
  // The map orders entries by upper-cased name, which gives a sorted block. Each entry ends in one
  // null, and the block ends in a second.
  std::wstring result;
  for (const auto& variable : variables) {
    result += spelling[variable.first] + L"=" + variable.second;
    result.push_back(L'\0');
  }
  result.push_back(L'\0');
  return result;
}

std::string FolderOf(const std::string& path) {
  const size_t slash = path.find_last_of("\\/");
  return slash == std::string::npos ? std::string(".") : path.substr(0, slash);
}

void CreateFolders(const std::string& path) {
  for (size_t i = 0; i < path.size(); ++i) {
    // Creates each parent folder in turn. i > 2 skips the separator right after a drive letter, as
    // in "C:\", and a failure because a folder already exists is ignored.
    if ((path[i] == '\\' || path[i] == '/') && i > 2) CreateDirectoryA(path.substr(0, i).c_str(), nullptr);
  }
  CreateDirectoryA(path.c_str(), nullptr);
}

}  // namespace

bool RegisterChild(const char* name, ChildFunction function) {
  // A later registration under the same name replaces the earlier one. The bool result lets the
  // call initialise a static variable.
  Registry()[name] = function;
  return true;
}

ChildFunction FindChild(const std::string& name) {
  auto it = Registry().find(name);
  return it == Registry().end() ? nullptr : it->second;
}

std::wstring Widen(const std::string& text) {
  if (text.empty()) return {};
  // The first call only measures the size in wide characters. The second converts into a string of
  // exactly that size, so no terminator is included.
  const int size = MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  std::wstring wide(static_cast<size_t>(size), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), &wide[0], size);
  return wide;
}

std::string Narrow(const std::wstring& text) {
  if (text.empty()) return {};
  const int size = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0,
                                       nullptr, nullptr);
  std::string narrow(static_cast<size_t>(size), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), &narrow[0], size, nullptr,
                      nullptr);
  return narrow;
}

std::string OutDir() {
  char path[MAX_PATH];
  // The folder of the running executable; CopyOutFile looks up every built file there.
  GetModuleFileNameA(nullptr, path, MAX_PATH);
  return FolderOf(path);
}

std::string NewFolder(const std::string& hint) {
  static std::atomic<int> counter{0};
  // Process ids come back in later runs: a folder that exists already belongs to
  // another run and is passed over, so every child starts in an empty folder.
  CreateFolders(OutDir() + "\\runs");
  for (;;) {
    std::ostringstream name;
    // The counter makes each name unique within this process, e.g. "runs\standin_tool-4242-0" and
    // then "-1". It also advances when a name is passed over.
    name << OutDir() << "\\runs\\" << hint << "-" << GetCurrentProcessId() << "-" << counter++;
    if (CreateDirectoryA(name.str().c_str(), nullptr)) return name.str();
    // On any other failure, such as a missing parent, the whole path is created and returned
    // without checking the result again.
    if (GetLastError() != ERROR_ALREADY_EXISTS) {
      CreateFolders(name.str());
      return name.str();
    }
  }
}

bool CopyOutFile(const std::string& name, const std::string& destination) {
  CreateFolders(FolderOf(destination));
  // FALSE lets the copy overwrite an existing destination. The result is false when the built file
  // is absent.
  return CopyFileA((OutDir() + "\\" + name).c_str(), destination.c_str(), FALSE) != 0;
}

void WriteFileBytes(const std::string& path, const std::string& content) {
  CreateFolders(FolderOf(path));
  // CREATE_ALWAYS truncates an existing file. A file that cannot be opened is left unwritten, with
  // no error reported.
  HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return;
  DWORD written = 0;
  WriteFile(file, content.data(), static_cast<DWORD>(content.size()), &written, nullptr);
  CloseHandle(file);
}

std::string ReadFileBytes(const std::string& path) {
  // Shares reading, writing and deleting, so a file still open elsewhere can be read. A file that
  // cannot be opened reads as empty.
  HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                            nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return {};
  std::string content;
  char chunk[65536];
  DWORD got = 0;
  while (ReadFile(file, chunk, sizeof chunk, &got, nullptr) && got) content.append(chunk, got);
  CloseHandle(file);
  return content;
}

// Also true for folders.
bool FileExists(const std::string& path) { return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

ProgramResult RunProgram(const ProgramSpec& spec) {
  ProgramResult result;
  static std::atomic<int> counter{0};
  // The process id and a counter give each run its own output file, so runs in parallel do not mix
  // their output.
  const std::wstring outputPath = Widen(OutDir()) + L"\\runs\\output-" + std::to_wstring(GetCurrentProcessId()) +
                                  L"-" + std::to_wstring(counter++) + L".txt";
  CreateFolders(OutDir() + "\\runs");
  // The handle is inheritable and CreateProcessW is called with inheritance on, so the child
  // writes into this file. Stdout and stderr share it and interleave in one text.
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  HANDLE output = CreateFileW(outputPath.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit,
                              CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
  startup.hStdOutput = output;
  startup.hStdError = output;
  std::wstring commandLine = L"\"" + spec.program + L"\"";
  if (!spec.arguments.empty()) commandLine += L" " + spec.arguments;
  std::wstring environment = EnvironmentBlock(spec.environment);
  PROCESS_INFORMATION process{};
  const BOOL started = CreateProcessW(spec.program.c_str(), &commandLine[0], nullptr, nullptr, TRUE,
                                      CREATE_UNICODE_ENVIRONMENT, &environment[0],
                                      spec.workingDirectory.empty() ? nullptr : spec.workingDirectory.c_str(),
                                      &startup, &process);
  // The parent closes its handle right after the start and later reads the file back by path.
  CloseHandle(output);
  if (!started) {
    result.output = "CreateProcessW failed: " + std::to_string(GetLastError());
    return result;
  }
  // On timeout the process is killed with exit code kTimedOut and given up to 5 seconds to end;
  // the result then reports kTimedOut.
  if (WaitForSingleObject(process.hProcess, spec.timeoutMs) == WAIT_TIMEOUT) {
    TerminateProcess(process.hProcess, static_cast<UINT>(kTimedOut));
    WaitForSingleObject(process.hProcess, 5000);
    result.exitCode = kTimedOut;
  } else {
    DWORD code = 0;
    GetExitCodeProcess(process.hProcess, &code);
    result.exitCode = static_cast<int>(code);
  }
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  // The file is read only after the process has ended, so all its output is there, and then it is
  // deleted.
  result.output = ReadFileBytes(Narrow(outputPath));
  DeleteFileW(outputPath.c_str());
  return result;
}

ChildResult RunChild(const ChildSpec& spec) {
  ChildResult result;
  result.folder = NewFolder(spec.scenario);
  char self[MAX_PATH];
  GetModuleFileNameA(nullptr, self, MAX_PATH);
  std::string selfName = self;
  // Keeps only the file name, so the copy in the child folder has the executable's own name.
  selfName = selfName.substr(selfName.find_last_of("\\/") + 1);
  const std::string program = result.folder + "\\" + selfName;
  CopyFileA(self, program.c_str(), FALSE);
  // Every child links the simulated machine; it always travels along.
  CopyOutFile("simmachine.dll", result.folder + "\\simmachine.dll");
  for (const auto& copy : spec.copies) {
    // Each copy is either "source" or "source=>destination", e.g. "x.dll=>sub/y.dll". Forward
    // slashes in the destination become backslashes.
    const size_t arrow = copy.find("=>");
    const std::string source = arrow == std::string::npos ? copy : copy.substr(0, arrow);
    std::string destination = arrow == std::string::npos ? copy : copy.substr(arrow + 2);
    for (auto& c : destination)
      if (c == '/') c = '\\';
    CopyOutFile(source, result.folder + "\\" + destination);
  }
  for (const auto& file : spec.files) WriteFileBytes(result.folder + "\\" + file.first, file.second);

  ProgramSpec run;
  run.program = Widen(program);
  run.arguments = L"--child " + Widen(spec.scenario);
  for (const auto& arg : spec.args) run.arguments += L" \"" + Widen(arg) + L"\"";
  run.workingDirectory = Widen(result.folder);
  run.environment = spec.environment;
  run.timeoutMs = spec.timeoutMs;
  // Fills only the ProgramResult part of result, keeping the folder set above.
  static_cast<ProgramResult&>(result) = RunProgram(run);
  return result;
}
