// For unit tests of the AMD path linked directly against the simulated library in
// the output folder: a fresh machine, recorded pauses and boxes, and log helpers.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "amd/adl_library.h"
#include "card_state.h"
#include "host_recorder.h"
#include "sim_adl.h"
#include "sim_log.h"
#include "vendor_entries.h"

extern "C" void FreeLib();

constexpr const char* kAux = "ADL_Display_NativeAUXChannel_Access";
constexpr const char* kDdc = "ADL_Display_DDCBlockAccess_Get";

class AmdMachine : public testing::Test {
 protected:
  void SetUp() override { SimMachine_Reset(); }

  // One adapter with index 3 and on it an eDP display with index 7, so that the
  // indexes every transfer carries are told apart from zeros.
  static void UseAdapter3Display7();

  // Opens the AMD card type on the current topology, then starts a fresh log.
  void Open();

  HostRecorder host;
};

// The bytes a test writes: recognisable and different at every position.
uint8_t DataByte(int index);
std::vector<uint8_t> DataBytes(int first, int count);
std::vector<uint8_t> Concat(std::vector<uint8_t> head, const std::vector<uint8_t>& tail);
