// The tool's own folder: its settings, its log and its EDID backup live there, since
// under the launcher nobody sees its console.
#pragma once

#include <cstdint>
#include <string>

constexpr uint32_t kDefaultCardType = 2;

// "cardtype" of section "config" in the data file "config.ini"; kDefaultCardType when absent.
uint32_t ReadCardType();

// Prints one line to standard output and to "tool.log".
void Report(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Writes the bytes to the file of that name, replacing it; false when that failed.
bool WriteBesideTool(const wchar_t* name, const uint8_t* bytes, size_t length);
