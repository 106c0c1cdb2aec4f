/*
 * Copies the simulated machine's request log into a vector, optionally keeping one driver
 * function's entries.
 */
#include "sim_log.h"

std::vector<SimLogEntry> SimLogEntries(const std::string& function) {
  std::vector<SimLogEntry> entries;
  const int count = SimLog_Count();
  for (int i = 0; i < count; ++i) {
    SimLogEntry entry;
    // An index that SimLog_Get rejects is skipped.
    if (SimLog_Get(i, &entry) && (function.empty() || function == entry.function)) entries.push_back(entry);
  }
  return entries;
}

std::vector<uint8_t> EntryBytes(const SimLogEntry& entry) {
  return std::vector<uint8_t>(entry.bytes, entry.bytes + entry.byteCount);
}
