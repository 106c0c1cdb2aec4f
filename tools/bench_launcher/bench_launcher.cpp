// Unpacks an archive with the launcher's ExtractPackageZip and prints the time and
// the process's peak working set. scripts: tools/bench_launcher/run-bench compares
// it with the system's unzip.
#include <windows.h>
#include <psapi.h>

#include <cstdio>
#include <string>

#include "package_extract.h"

namespace {

std::wstring Widen(const char* text) {
  const int size = MultiByteToWideChar(CP_UTF8, 0, text, -1, nullptr, 0);
  std::wstring wide(static_cast<size_t>(size), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, text, -1, &wide[0], size);
  wide.resize(wide.size() - 1);
  return wide;
}

SIZE_T PeakWorkingSet() {
  PROCESS_MEMORY_COUNTERS counters = {};
  counters.cb = sizeof counters;
  GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters);
  return counters.PeakWorkingSetSize;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    fprintf(stderr, "usage: bench_launcher ARCHIVE TARGET_FOLDER [RUNS]\n");
    return 2;
  }
  const int runs = argc > 3 ? atoi(argv[3]) : 3;
  const SIZE_T before = PeakWorkingSet();
  LARGE_INTEGER frequency, start, end;
  QueryPerformanceFrequency(&frequency);
  double best = 1e30;
  for (int run = 0; run < runs; ++run) {
    const std::wstring target = Widen(argv[2]) + L"\\run" + std::to_wstring(run);
    CreateDirectoryW(target.c_str(), nullptr);
    QueryPerformanceCounter(&start);
    const int result = ExtractPackageZip(Widen(argv[1]).c_str(), target.c_str());
    QueryPerformanceCounter(&end);
    const double seconds = double(end.QuadPart - start.QuadPart) / double(frequency.QuadPart);
    if (seconds < best) best = seconds;
    fflush(stdout);
    fprintf(stderr, "bench: run %d result=%d seconds=%.3f\n", run, result, seconds);
  }
  fprintf(stderr, "bench: launcher_best_seconds=%.3f\n", best);
  fprintf(stderr, "bench: peak_working_set_before_bytes=%llu\n", static_cast<unsigned long long>(before));
  fprintf(stderr, "bench: peak_working_set_bytes=%llu\n", static_cast<unsigned long long>(PeakWorkingSet()));
  return 0;
}
