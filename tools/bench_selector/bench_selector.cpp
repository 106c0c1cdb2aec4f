// The cost of one call through the selector (a load by name and a lookup by name on
// every call) against a direct call of the build it chose. Run from the output
// folder: the selector finds Tarnlink5.dll beside this program and chooses it for
// the placeholder card type, whose calls return at once.
#include <windows.h>

#include <cstdio>
#include <string>

#include "bind_export.h"
#include "card_interface.h"

namespace {

constexpr int kCalls = 200000;

double Now() {
  static LARGE_INTEGER frequency = [] {
    LARGE_INTEGER f;
    QueryPerformanceFrequency(&f);
    return f;
  }();
  LARGE_INTEGER counter;
  QueryPerformanceCounter(&counter);
  return static_cast<double>(counter.QuadPart) / static_cast<double>(frequency.QuadPart);
}

template <typename Call>
double NanosecondsPerCall(Call call) {
  for (int i = 0; i < kCalls / 10; ++i) call();
  const double start = Now();
  for (int i = 0; i < kCalls; ++i) call();
  return (Now() - start) * 1e9 / kCalls;
}

}  // namespace

int main() {
  // Init stages and removes files relative to the working folder: give it an empty one.
  char self[MAX_PATH];
  GetModuleFileNameA(nullptr, self, MAX_PATH);
  std::string folder = self;
  folder = folder.substr(0, folder.find_last_of("\\/")) + "\\runs";
  CreateDirectoryA(folder.c_str(), nullptr);
  folder += "\\bench_selector-" + std::to_string(GetCurrentProcessId());
  CreateDirectoryA(folder.c_str(), nullptr);
  SetCurrentDirectoryA(folder.c_str());

  HMODULE selector = LoadLibraryA("Tarnlink.dll");
  auto init = BindExport<InitFn>(selector, "Init");
  if (!init || init(QUORIN) != 1) {
    printf("the selector did not choose a build\n");
    return 1;
  }
  HMODULE build = GetModuleHandleA("Tarnlink5.dll");
  const auto forwardedRead = BindExport<ReadDPCDFn>(selector, "ReadDPCD");
  const auto directRead = BindExport<ReadDPCDFn>(build, "ReadDPCD");
  const auto forwardedPsr = BindExport<Get_PSRFn>(selector, "Get_PSR");
  const auto directPsr = BindExport<Get_PSRFn>(build, "Get_PSR");
  if (!forwardedRead || !directRead || !forwardedPsr || !directPsr) {
    printf("an export is missing\n");
    return 1;
  }

  uint8_t buffer[1];
  volatile int sink = 0;
  const double readDirect = NanosecondsPerCall([&] { sink = sink + directRead(0, 1, buffer); });
  const double readForwarded = NanosecondsPerCall([&] { sink = sink + forwardedRead(0, 1, buffer); });
  const double psrDirect = NanosecondsPerCall([&] { sink = sink + directPsr(); });
  const double psrForwarded = NanosecondsPerCall([&] { sink = sink + forwardedPsr(); });

  printf("%d calls each, build Tarnlink5.dll chosen by the selector\n", kCalls);
  printf("%-10s %14s %14s %8s\n", "call", "direct ns", "forwarded ns", "ratio");
  printf("%-10s %14.1f %14.1f %8.1f\n", "ReadDPCD", readDirect, readForwarded, readForwarded / readDirect);
  printf("%-10s %14.1f %14.1f %8.1f\n", "Get_PSR", psrDirect, psrForwarded, psrForwarded / psrDirect);
  return 0;
}
