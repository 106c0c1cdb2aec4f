// What the NVIDIA suites share: the back-end's code linked directly, the simulated
// driver in its default state, and the AUX requests read back from its log.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "host_recorder.h"
#include "nvidia/nvidia_state.h"
#include "sim_nvapi.h"
#include "vendor_entries.h"

// One AUX request as the driver received it.
struct SentRequest {
  const void* display;
  uint32_t size;
  std::vector<uint8_t> raw;  // the whole buffer
  uint32_t Word(size_t offset) const;
  uint32_t version() const { return Word(0); }
  uint32_t outputId() const { return Word(4); }
  uint32_t operation() const { return Word(8); }
  uint32_t address() const { return Word(12); }
  std::vector<uint8_t> data(size_t count = 16) const;
  uint32_t count() const { return Word(32); }
};

std::vector<SentRequest> SentAuxRequests();
// Handle slots in the order NVCardInitial asked for their output ids (-1: null).
std::vector<int> TriedSlots();

class NvidiaTest : public testing::Test {
 protected:
  void SetUp() override {
    SimMachine_Reset();
    Card_Type = CARD_NONE;
  }
  // Selects the default display and forgets the calls that took.
  void Open() {
    ASSERT_EQ(NVCardInitial(), 1);
    SimLog_Clear();
  }
  HostRecorder host;
};
