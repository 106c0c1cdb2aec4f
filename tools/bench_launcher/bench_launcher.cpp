// Unpacks an archive with the launcher's ExtractPackageZip and prints the time and
// this process's peak working set; then runs a copy of QVLauncher.exe that carries
// the same archive, unpacking into a temporary folder of its own, and prints its
// time and peak working set. tools/bench_launcher/run-bench compares with unzip.
#include <windows.h>
#include <psapi.h>

#include <cstdio>
#include <string>

#include "child_process.h"
#include "launcher_variant.h"
#include "package_extract.h"

namespace {

// Returns 0 when the query fails; callers keep maxima, so a failed reading drops out.
SIZE_T PeakWorkingSet(HANDLE process) {
  PROCESS_MEMORY_COUNTERS counters = {};
  counters.cb = sizeof counters;
  if (!GetProcessMemoryInfo(process, &counters, sizeof counters)) return 0;
  return counters.PeakWorkingSetSize;
}

// Counter ticks over ticks per second: 3,000,000 ticks at a frequency of 10,000,000 give 0.3 s.
double Seconds(const LARGE_INTEGER& start, const LARGE_INTEGER& end) {
  LARGE_INTEGER frequency;
  QueryPerformanceFrequency(&frequency);
  return double(end.QuadPart - start.QuadPart) / double(frequency.QuadPart);
}

void BenchExtractor(const std::wstring& archive, const std::wstring& folder, int runs) {
  // The peak spans the process's whole life, so the figure from before the runs is printed beside
  // the final one.
  const SIZE_T before = PeakWorkingSet(GetCurrentProcess());
  double best = 1e30;
  for (int run = 0; run < runs; ++run) {
    // Each run unpacks into a new folder of its own (run0, run1, ...), so no run finds an earlier
    // run's files.
    const std::wstring target = folder + L"\\run" + std::to_wstring(run);
    CreateDirectoryW(target.c_str(), nullptr);
    LARGE_INTEGER start, end;
    QueryPerformanceCounter(&start);
    const int result = ExtractPackageZip(archive.c_str(), target.c_str());
    QueryPerformanceCounter(&end);
    // Puts anything the extractor wrote to standard output ahead of this run's line on standard
    // error.
    fflush(stdout);
    const double seconds = Seconds(start, end);
    if (seconds < best) best = seconds;
    fprintf(stderr, "bench: extractor run %d result=%d seconds=%.3f\n", run, result, seconds);
  }
  fprintf(stderr, "bench: extractor_best_seconds=%.3f\n", best);
  fprintf(stderr, "bench: extractor_peak_working_set_bytes=%llu (before: %llu)\n",
          static_cast<unsigned long long>(PeakWorkingSet(GetCurrentProcess())),
          static_cast<unsigned long long>(before));
}

// The whole program: writing the 13.6 MB resource, unpacking, the path file.
void BenchLauncher(const std::string& archive, const std::wstring& folder, int runs) {
  const std::wstring exe = folder + L"\\bin\\QVLauncher.exe";
  CreateDirectoryW(folder.c_str(), nullptr);
  CreateDirectoryW((folder + L"\\bin").c_str(), nullptr);
  LauncherStrings strings = ShippedStrings();
  strings[205] = L"not-started.exe";
  // The copy carries the archive and the shipped strings with one entry replaced; without it
  // nothing is timed.
  if (!MakeLauncherVariant(exe, strings, archive)) {
    fprintf(stderr, "bench: could not make the launcher copy\n");
    return;
  }
  double best = 1e30;
  SIZE_T peak = 0;
  for (int run = 0; run < runs; ++run) {
    const std::wstring temp = folder + L"\\temp" + std::to_wstring(run);
    CreateDirectoryW(temp.c_str(), nullptr);
    // The child gets a null environment, so it inherits these values and unpacks into this run's
    // own folder.
    SetEnvironmentVariableW(L"TMP", temp.c_str());
    SetEnvironmentVariableW(L"TEMP", temp.c_str());
    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process = {};
    std::wstring commandLine = L"\"" + exe + L"\"";
    LARGE_INTEGER start, end;
    QueryPerformanceCounter(&start);
    if (!CreateProcessW(exe.c_str(), &commandLine[0], nullptr, nullptr, FALSE, 0, nullptr, folder.c_str(), &startup,
                        &process))
      return;
    SIZE_T runPeak = 0;
    // The peak only grows; the last reading before the end is the closest.
    while (WaitForSingleObject(process.hProcess, 2) == WAIT_TIMEOUT) {
      const SIZE_T now = PeakWorkingSet(process.hProcess);
      if (now > runPeak) runPeak = now;
    }
    QueryPerformanceCounter(&end);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    const double seconds = Seconds(start, end);
    if (seconds < best) best = seconds;
    if (runPeak > peak) peak = runPeak;
    // A run counts as unpacked when QVToolLauncherPackage exists in its temporary folder.
    const bool unpacked = GetFileAttributesW((temp + L"\\QVToolLauncherPackage").c_str()) != INVALID_FILE_ATTRIBUTES;
    fprintf(stderr, "bench: launcher run %d unpacked=%d seconds=%.3f peak_working_set_bytes=%llu\n", run, unpacked,
            seconds, static_cast<unsigned long long>(runPeak));
  }
  fprintf(stderr, "bench: launcher_best_seconds=%.3f\n", best);
  fprintf(stderr, "bench: launcher_peak_working_set_bytes=%llu\n", static_cast<unsigned long long>(peak));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    fprintf(stderr, "usage: bench_launcher ARCHIVE WORK_FOLDER [RUNS]\n");
    return 2;
  }
  // Three runs by default; atoi gives 0 for a count that is not a number, and then no run takes
  // place.
  const int runs = argc > 3 ? atoi(argv[3]) : 3;
  const std::wstring folder = Widen(argv[2]);
  // The work folder itself must already exist, since only its extractor sub-folder is made here;
  // BenchLauncher makes its own.
  CreateDirectoryW((folder + L"\\extractor").c_str(), nullptr);
  BenchExtractor(Widen(argv[1]), folder + L"\\extractor", runs);
  BenchLauncher(argv[1], folder + L"\\launcher", runs);
  return 0;
}
