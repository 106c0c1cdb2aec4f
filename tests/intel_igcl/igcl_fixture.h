// A machine with the simulated control library, the back-end linked directly and
// its host calls recorded; readers for the request records in the simulated log.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "card_state.h"
#include "host_recorder.h"
#include "intel/intel_branches.h"
#include "sim_igcl.h"
#include "sim_log.h"

extern "C" void FreeLib();

class IgclTest : public testing::Test {
 protected:
  void SetUp() override {
    SimMachine_Reset();
    Card_Type = CARD_NONE;
    Intel_Mode = kIntelModeNone;
  }
  void TearDown() override {
    igcl::Release();
    Intel_Mode = kIntelModeNone;
    Card_Type = CARD_NONE;
  }
  // Init(0) on the default machine, then a clean log and a known pause length.
  void ChooseEdp() {
    ASSERT_EQ(Init(INTEL_EDP), 1);
    ASSERT_EQ(Intel_Mode, kIntelModeIgcl);
    Delay_Time = 7;
    SimLog_Clear();
    host.output.clear();
  }
  HostRecorder host;
};

inline uint32_t Field32(const std::vector<uint8_t>& bytes, size_t offset) {
  uint32_t value = 0;
  if (offset + 4 <= bytes.size()) memcpy(&value, &bytes[offset], 4);
  return value;
}

struct AuxRequest {
  uint64_t display;
  uint32_t size, operation, flags, address, dataSize;
  std::vector<uint8_t> record;  // all 176 bytes as received
  std::vector<uint8_t> Data() const {
    const size_t n = dataSize < 132 ? dataSize : 132;
    return std::vector<uint8_t>(record.begin() + 40, record.begin() + 40 + static_cast<long>(n));
  }
};

inline std::vector<AuxRequest> AuxRequests() {
  std::vector<AuxRequest> requests;
  for (const SimLogEntry& entry : SimLogEntries("ctlAUXAccess")) {
    AuxRequest request;
    request.display = static_cast<uint64_t>(entry.args[0]);
    request.record = EntryBytes(entry);
    request.record.resize(176);
    request.size = Field32(request.record, 0);
    request.operation = Field32(request.record, 8);
    request.flags = Field32(request.record, 12);
    request.address = Field32(request.record, 16);
    request.dataSize = Field32(request.record, 36);
    requests.push_back(request);
  }
  return requests;
}

inline std::vector<std::string> LoggedFunctions() {
  std::vector<std::string> names;
  for (const SimLogEntry& entry : SimLogEntries()) names.push_back(entry.function);
  return names;
}

inline bool ControlLibLoaded() { return GetModuleHandleA("ControlLib.dll") != nullptr; }
