// Reading the simulated machine's request log in tests.
#pragma once

#include <string>
#include <vector>

#include "sim_machine.h"

// Every entry, or only those of one driver function.
std::vector<SimLogEntry> SimLogEntries(const std::string& function = "");
std::vector<uint8_t> EntryBytes(const SimLogEntry& entry);
