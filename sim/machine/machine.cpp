// The machine's shared bookkeeping: reset, request log, failure injection, clock.
#include <windows.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "sim_machine.h"
#include "sim_machine_internal.h"

namespace {

// A pending injected failure: a positive remaining counts down on each SimFail_Take and the entry
// is dropped when it reaches zero, while a negative count never runs out.
struct Failure {
  int remaining;  // -1: every call
  int64_t code;
};

struct Machine {
  std::vector<SimLogEntry> log;
  std::map<std::string, Failure> failures;
  std::vector<void (*)()> resetHooks;
  bool initialised = false;
};

// The machine is a function-local static, so it is built on first use and works even when another
// library's static initialiser registers a reset hook first.
Machine& TheMachine() {
  static Machine machine;
  return machine;
}

// The panel starts in its power-on state without anyone calling reset first.
void EnsureInitialised() {
  Machine& machine = TheMachine();
  if (machine.initialised) return;
  machine.initialised = true;
  SimPanelReset();
}

struct InitialiseOnLoad {
  InitialiseOnLoad() { EnsureInitialised(); }
} initialiseOnLoad;

}  // namespace

// Setting initialised first stops a later EnsureInitialised from resetting again. Hooks run after
// the panel, log and failures are cleared, in the order they were registered.
SIM_API void SimMachine_Reset() {
  Machine& machine = TheMachine();
  machine.initialised = true;
  SimPanelReset();
  machine.log.clear();
  machine.failures.clear();
  for (auto hook : machine.resetHooks) hook();
}

// The hook also runs once here, so a model that registers after load starts from its defaults
// without waiting for a reset.
SIM_API void SimMachine_AddResetHook(void (*hook)()) {
  TheMachine().resetHooks.push_back(hook);
  hook();
}

SIM_API int SimLog_Count() { return static_cast<int>(TheMachine().log.size()); }

SIM_API int SimLog_Get(int index, SimLogEntry* out) {
  const auto& log = TheMachine().log;
  if (index < 0 || index >= static_cast<int>(log.size())) return 0;
  *out = log[static_cast<size_t>(index)];
  return 1;
}

SIM_API void SimLog_Clear() { TheMachine().log.clear(); }

SIM_API void SimLog_Append(const SimLogEntry* entry) { TheMachine().log.push_back(*entry); }

SIM_API double SimClock_NowMs() {
  static LARGE_INTEGER frequency = [] {
    LARGE_INTEGER f;
    QueryPerformanceFrequency(&f);
    return f;
  }();
  LARGE_INTEGER now;
  QueryPerformanceCounter(&now);
  return static_cast<double>(now.QuadPart) * 1000.0 / static_cast<double>(frequency.QuadPart);
}

// A count of 0 clears the function's entry, and any other count replaces the earlier one. For
// example, ("f", 2, 5) makes the next two Takes return 1 with code 5.
SIM_API void SimFail_Set(const char* function, int count, int64_t code) {
  if (count == 0) {
    TheMachine().failures.erase(function);
    return;
  }
  TheMachine().failures[function] = {count, code};
}

SIM_API int SimFail_Take(const char* function, int64_t* code) {
  auto& failures = TheMachine().failures;
  auto it = failures.find(function);
  if (it == failures.end()) return 0;
  *code = it->second.code;
  // With remaining 2, the first Take leaves 1 and the second reaches 0 and erases the entry. With
  // -1 the first test fails, so the entry stays.
  if (it->second.remaining > 0 && --it->second.remaining == 0) failures.erase(it);
  return 1;
}
