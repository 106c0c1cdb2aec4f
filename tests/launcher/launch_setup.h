// A folder of its own for one start of a QVLauncher.exe copy: the launcher folder,
// the temporary folder that TMP and TEMP name, and the hand-made package folder.
#pragma once

#include <string>
#include <vector>

#include "child_process.h"
#include "launcher_variant.h"

extern const char kPackage[];  // the shipped package folder name
extern const char kTool[];     // the shipped tool program name

struct LaunchSetup {
  std::string root;
  std::string bin;   // the launcher folder
  std::string temp;  // what TMP and TEMP name
  std::wstring exe;
};

// A copy of the shipped launcher with these strings (and archive) in root\binName.
LaunchSetup Prepare(const std::string& hint, const LauncherStrings& strings, const std::string& zip = "",
                    const std::wstring& binName = L"bin");
ProgramResult Launch(const LaunchSetup& s, const std::wstring& arguments = L"");

// The strings with entry id set to value, or removed when value is null.
LauncherStrings With(LauncherStrings strings, int id, const wchar_t* value);
LauncherStrings NoCleaning();

// A package folder made by hand in base, with the probe as the tool.
std::string PlacePackage(const std::string& base, int probeSleepMs = 0);
// A line "field=value" of the probe's record, or "<no probe.txt>".
std::string ProbeField(const std::string& package, const std::string& field);
// The names in a folder, "." and ".." left out, sorted.
std::vector<std::string> FolderEntries(const std::string& folder);
bool FolderIsEmpty(const std::string& folder);
