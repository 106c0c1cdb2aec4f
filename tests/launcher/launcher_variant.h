// Copies of the real QVLauncher.exe with another string table or another package
// archive among their resources, so each case runs the shipped program's code.
#pragma once

#include <map>
#include <optional>
#include <string>

// Entries 202 to 206; an id that is not in the map is absent from the table.
using LauncherStrings = std::map<int, std::wstring>;

LauncherStrings ShippedStrings();

// Writes the variant to path; zipPath empty keeps the shipped archive. False when
// the copy or a resource update failed.
bool MakeLauncherVariant(const std::wstring& path, const LauncherStrings& strings, const std::string& zipPath = "");

// The single-instance mutex name of the user running the tests.
std::wstring LauncherMutexName();
