// The child side of SelectorScript: loads the shipped selector from the working
// folder, traces its calls through its import table and runs the steps.
#include <windows.h>

#include <cstdio>
#include <string>

#include "bind_export.h"
#include "child_process.h"
#include "import_hook.h"
#include "selector_probes.h"

namespace {

void Append(const std::string& line) {
  FILE* log = fopen("calls.log", "a");
  if (!log) return;
  fprintf(log, "%s\n", line.c_str());
  fclose(log);
}

// These hold the real functions as HookImport returned them. Each traced function logs a line and
// then passes its arguments on unchanged.
decltype(&CopyFileW) g_copyFile;
decltype(&LoadLibraryW) g_loadLibrary;
decltype(&GetProcAddress) g_getProcAddress;
int(__cdecl* g_remove)(const char*);

BOOL WINAPI TracedCopyFile(LPCWSTR source, LPCWSTR target, BOOL failIfExists) {
  Append("- copy " + Narrow(source) + " > " + Narrow(target) + (failIfExists ? " (fail if exists)" : ""));
  return g_copyFile(source, target, failIfExists);
}
HMODULE WINAPI TracedLoadLibrary(LPCWSTR name) {
  Append("- load " + Narrow(name));
  return g_loadLibrary(name);
}
FARPROC WINAPI TracedGetProcAddress(HMODULE module, LPCSTR name) {
  // GetProcAddress also accepts an ordinal in the low word with a zero high word. Such a name is
  // logged as "#" instead of being read as a string.
  Append("- lookup " + (HIWORD(reinterpret_cast<ULONG_PTR>(name)) ? std::string(name) : std::string("#")));
  return g_getProcAddress(module, name);
}
int __cdecl TracedRemove(const char* name) {
  Append(std::string("- remove ") + name);
  return g_remove(name);
}

// Replaces the selector's import of function from dll and keeps the previous address in original.
// A null original means the import was not found, which is printed.
template <typename Fn>
bool Hook(HMODULE module, const char* dll, const char* function, Fn replacement, Fn& original) {
  original = reinterpret_cast<Fn>(HookImport(module, dll, function, reinterpret_cast<void*>(replacement)));
  if (!original) printf("no import %s!%s\n", dll, function);
  return original != nullptr;
}

}  // namespace

CHILD_PROGRAM(selector_script) {
  HMODULE selector = LoadLibraryA("Tarnlink.dll");
  if (!selector) {
    printf("Tarnlink.dll cannot be loaded\n");
    return 2;
  }
  SelectorApi api;
// Every field of api is bound to the selector's export of the same name before any hook is in
// place.
#define SELECTOR_BIND(name, result, params, args) api.name = BindExport<name##Fn>(selector, #name);
  CARD_INTERFACE_FUNCTIONS(SELECTOR_BIND)
#undef SELECTOR_BIND
  const bool hooked = Hook(selector, "kernel32.dll", "CopyFileW", &TracedCopyFile, g_copyFile) &
                      Hook(selector, "kernel32.dll", "LoadLibraryW", &TracedLoadLibrary, g_loadLibrary) &
                      Hook(selector, "kernel32.dll", "GetProcAddress", &TracedGetProcAddress, g_getProcAddress) &
                      Hook(selector, "msvcrt.dll", "remove", &TracedRemove, g_remove);
  // The hooks are joined with & rather than &&, so every hook is tried and every missing import is
  // printed before the child ends with 3.
  if (!hooked) return 3;

  for (int i = 0; i < argc; ++i) {
    const std::string step = argv[i];
    // Each step's marker is logged before the step runs, which is what lets StepLog cut the log
    // into steps.
    Append("> " + step);
    if (step.rfind("init:", 0) == 0) {
      // Base 0 lets the card type be written in decimal or with a 0x prefix, e.g.
      // "init:0xFFFFFFFF".
      const uint32_t cardType = static_cast<uint32_t>(strtoull(step.c_str() + 5, nullptr, 0));
      printf("Init(0x%X)=%d\n", cardType, api.Init(cardType));
    } else if (step.rfind("set:", 0) == 0) {
      // set:N:Function=value
      const std::string section = "build" + step.substr(4, 1);
      // The build number is the single character after "set:", so only builds 0 to 9 can be set,
      // and the assignment starts at index 6. For example, "set:8:Init=0" writes Init=0 into
      // section [build8] of builds.ini in the working folder.
      const std::string assignment = step.substr(6);
      const size_t equals = assignment.find('=');
      WritePrivateProfileStringA(section.c_str(), assignment.substr(0, equals).c_str(),
                                 assignment.substr(equals + 1).c_str(), ".\\builds.ini");
    } else if (step == "call:all") {
      for (int p = 0; p < kProbeCount; ++p) printf("%s\n", RunProbe(api, kProbeNames[p]).c_str());
    } else if (step.rfind("call:", 0) == 0) {
      const std::string line = RunProbe(api, step.substr(5));
      // An unknown probe ends the child with 4, like an unknown step.
      if (line.empty()) return 4;
      printf("%s\n", line.c_str());
    } else {
      printf("unknown step %s\n", step.c_str());
      return 4;
    }
  }
  return 0;
}
