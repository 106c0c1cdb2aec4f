/*
 * Builds and runs one isolated copy of the launcher per test. Prepare makes a fresh root holding a
 * launcher subfolder and a temp folder, then writes a launcher variant into the subfolder. Launch
 * starts that copy with root as its working folder and TMP and TEMP set to the temp folder. With
 * and NoCleaning derive string tables, and PlacePackage, ProbeField and FolderEntries set up and
 * read back what the probe tool and the launcher leave behind. Launch reads the paths that Prepare
 * fills in, so Prepare comes first.
 */
#include "launch_setup.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>

#include "fixtures.h"

// These match entries 204 and 205 of ShippedStrings, so a hand-made package sits where the
// launcher looks for it.
const char kPackage[] = "QVToolLauncherPackage";
const char kTool[] = "Quorin_tool_compare_download.exe";

LaunchSetup Prepare(const std::string& hint, const LauncherStrings& strings, const std::string& zip,
                    const std::wstring& binName) {
  LaunchSetup s;
  s.root = FreshFolder(hint);
  s.bin = Narrow(Widen(s.root) + L"\\" + binName);
  s.temp = s.root + "\\temp";
  // The wide API lets binName hold characters beyond the narrow code page, such as the é and
  // U+0100 folders of the path-file tests; a failure here shows up as a failed variant below.
  CreateDirectoryW((Widen(s.root) + L"\\" + binName).c_str(), nullptr);
  CreateDirectoryA(s.temp.c_str(), nullptr);
  s.exe = Widen(s.root) + L"\\" + binName + L"\\QVLauncher.exe";
  // This is EXPECT rather than ASSERT because fatal assertions can only be used in functions
  // returning void.
  EXPECT_TRUE(MakeLauncherVariant(s.exe, strings, zip));
  return s;
}

ProgramResult Launch(const LaunchSetup& s, const std::wstring& arguments) {
  ProgramSpec launch;
  launch.program = s.exe;
  launch.arguments = arguments;
  launch.workingDirectory = Widen(s.root);
  // Both variables point at the temp folder, so whatever the launcher unpacks stays inside this
  // test's own root.
  launch.environment = {{L"TMP", Widen(s.temp)}, {L"TEMP", Widen(s.temp)}};
  launch.timeoutMs = 60000;
  return RunProgram(launch);
}

// The map is taken by value, so the caller's table is untouched; for example With(shipped, 202,
// nullptr) returns the shipped table without entry 202.
LauncherStrings With(LauncherStrings strings, int id, const wchar_t* value) {
  if (value)
    strings[id] = value;
  else
    strings.erase(id);
  return strings;
}

LauncherStrings NoCleaning() { return With(ShippedStrings(), 203, L"FALSE"); }

std::string PlacePackage(const std::string& base, int probeSleepMs) {
  const std::string package = base + "\\" + kPackage;
  CreateDirectoryA(package.c_str(), nullptr);
  CopyOutFile("launcher_probe_tool.exe", package + "\\" + kTool);
  // Zero writes no file; 6000 writes the text "6000", which the wait tests use to keep the probe
  // running past the launcher.
  if (probeSleepMs) WriteFileBytes(package + "\\probe-sleep.txt", std::to_string(probeSleepMs));
  return package;
}

std::string ProbeField(const std::string& package, const std::string& field) {
  // rfind at position 0 is a prefix test: field "cwd" matches "cwd=C:\x" and returns "C:\x". The
  // first matching line wins, and the fallback text also comes back when the file exists but lacks
  // the field.
  for (const auto& line : Lines(ReadFileBytes(package + "\\probe.txt")))
    if (line.rfind(field + "=", 0) == 0) return line.substr(field.size() + 1);
  return "<no probe.txt>";
}

std::vector<std::string> FolderEntries(const std::string& folder) {
  std::vector<std::string> names;
  for (const WIN32_FIND_DATAA& entry : FolderListing(folder)) names.push_back(entry.cFileName);
  // Sorting gives a fixed order for ElementsAre comparisons.
  std::sort(names.begin(), names.end());
  return names;
}

bool FolderIsEmpty(const std::string& folder) { return FolderEntries(folder).empty(); }
