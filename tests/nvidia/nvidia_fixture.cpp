/*
 * Turns the simulated driver's log into values the tests compare. Each logged AUX control call
 * yields its display, its size and its whole buffer, and each output id query yields the slot of
 * the display handle it asked about.
 */
#include "nvidia_fixture.h"

#include <cstring>

#include "sim_log.h"

uint32_t SentRequest::Word(size_t offset) const {
  uint32_t value = 0;
  // An offset less than 4 bytes from the end, or past it, gives 0.
  if (offset + 4 <= raw.size()) memcpy(&value, raw.data() + offset, 4);
  return value;
}

std::vector<uint8_t> SentRequest::data(size_t count) const {
  if (raw.size() < 32) return {};
  // The data field spans bytes 16 to 31. A buffer shorter than 32 gives nothing, and count is
  // capped at 16.
  return std::vector<uint8_t>(raw.begin() + 16, raw.begin() + 16 + static_cast<ptrdiff_t>(std::min<size_t>(count, 16)));
}

std::vector<SentRequest> SentAuxRequests() {
  std::vector<SentRequest> requests;
  for (const SimLogEntry& entry : SimLogEntries("NvAPI_Disp_DpAuxChannelControl")) {
    requests.push_back({reinterpret_cast<const void*>(entry.args[0]), static_cast<uint32_t>(entry.args[1]),
                        EntryBytes(entry)});
  }
  return requests;
}

std::vector<int> TriedSlots() {
  std::vector<int> slots;
  for (const SimLogEntry& entry : SimLogEntries("NvAPI_GetAssociatedDisplayOutputId")) {
    slots.push_back(SimNv_DisplayIndex(reinterpret_cast<const void*>(entry.args[0])));
  }
  return slots;
}
