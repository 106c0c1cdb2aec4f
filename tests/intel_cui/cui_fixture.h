// Unit-test fixture for the CUI branch: the back-end's code linked directly, its
// host calls recorded, and the simulated CUI server registered and enabled in this
// process, with a fresh working folder (no tarnlink.ini unless a test writes one).
#pragma once

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <windows.h>

#include <cstring>
#include <string>
#include <vector>

#include "card_state.h"
#include "child_process.h"
#include "host_recorder.h"
#include "intel/cui_branch.h"
#include "intel/cui_object.h"
#include "intel/intel_branches.h"
#include "sim_cui.h"
#include "sim_log.h"
#include "vendor_entries.h"

extern "C" {
int32_t IntelCardInitial_EDP();
int32_t IntelCardInitial_DP();
void FreeLib();
}

// Leaves the back-end's Intel state as a fresh process has it.
inline void ResetIntelState() {
  cui::Release();
  igcl::Release();
  Intel_Mode = kIntelModeNone;
  Card_Type = CARD_NONE;
  Card_Found = 0;
  Cui_Display_Uid = 0;
  Delay_Time = 20;
}

class CuiTest : public testing::Test {
 protected:
  void SetUp() override {
    ResetIntelState();
    SimMachine_Reset();
    ASSERT_EQ(SimCui_Register(nullptr), 1);
    SimCui_SetAvailable(1);
    // The control library lies beside the test, so that a wrong fall-back to it
    // would show in the log.
    ASSERT_NE(GetFileAttributesA((OutDir() + "\\ControlLib.dll").c_str()), INVALID_FILE_ATTRIBUTES);
    folder_ = NewFolder("cui");
    // Process ids come round again, and so can a folder with an earlier settings file.
    DeleteFileA((folder_ + "\\tarnlink.ini").c_str());
    SetCurrentDirectoryA(folder_.c_str());
  }

  void TearDown() override {
    ResetIntelState();
    // The profile functions cache the last file they read, across folders.
    WritePrivateProfileStringA(nullptr, nullptr, nullptr, "./tarnlink.ini");
    SetCurrentDirectoryA(OutDir().c_str());
  }

  void WriteSettings(const std::string& content) { WriteFileBytes(folder_ + "\\tarnlink.ini", content); }

  // Opens the CUI object on the default displays and clears the log.
  void OpenEdp() {
    ASSERT_EQ(IntelCardInitial_EDP(), 1);
    ASSERT_EQ(Intel_Mode, kIntelModeCui);
    SimLog_Clear();
  }

  HostRecorder host;
  std::string folder_;
};

// The AUX records that the object received, in order, from get and set calls.
struct AuxRequest {
  std::string method;  // "CuiGetData" or "CuiSetData"
  CuiAuxRecord record;
};

inline std::vector<AuxRequest> AuxRequests() {
  std::vector<AuxRequest> requests;
  for (const SimLogEntry& entry : SimLogEntries()) {
    const std::string method = entry.function;
    if ((method != "CuiGetData" && method != "CuiSetData") || entry.args[0] != kSimCuiAuxBlock) continue;
    AuxRequest request{method, {}};
    memcpy(&request.record, entry.bytes, std::min<size_t>(sizeof request.record, entry.byteCount));
    requests.push_back(request);
  }
  return requests;
}

inline std::vector<uint8_t> DataOf(const CuiAuxRecord& record, size_t count) {
  return std::vector<uint8_t>(record.data, record.data + count);
}

inline bool LogHasControlLibraryCalls() {
  for (const SimLogEntry& entry : SimLogEntries())
    if (strncmp(entry.function, "ctl", 3) == 0) return true;
  return false;
}
