// The card table and dispatch, linked directly, with the placeholder card type.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>

#include "card_state.h"
#include "host_recorder.h"
#include "intel/intel_branches.h"
#include "sim_adl.h"
#include "sim_igcl.h"
#include "sim_log.h"
#include "vendor_entries.h"

extern "C" {
// These are backend exports that the included headers do not declare. They are linked straight
// into this test.
const char* const* EnumCard();
int32_t GetCardInfo(int32_t* maxNameSize);
int32_t SelectPort(uint32_t portIndex);
int32_t GetPortNum();
void FreeLib();
}

namespace {

// Card_Type is reset before and after each test, so every test starts and ends with no card
// selected. HostRecorder collects the boxes and sleeps the backend asks the host for.
class CardTable : public testing::Test {
 protected:
  void SetUp() override { Card_Type = CARD_NONE; }
  void TearDown() override { Card_Type = CARD_NONE; }
  HostRecorder host;
};

// EnumCard hands back the same table each time. The maximum name size is 10: the longest name,
// INTEL_EDP, has 9 characters, plus the terminator. A null size pointer is accepted, and the count
// is still 5.
TEST_F(CardTable, NamesAndSizesOfTheCardTypes) {
  const char* const* names = EnumCard();
  EXPECT_STREQ(names[0], "INTEL_EDP");
  EXPECT_STREQ(names[1], "INTEL_DP");
  EXPECT_STREQ(names[2], "AMD");
  EXPECT_STREQ(names[3], "NVIDIA");
  EXPECT_STREQ(names[4], "QUORIN");
  EXPECT_EQ(EnumCard(), names);
  int32_t maxNameSize = 0;
  EXPECT_EQ(GetCardInfo(&maxNameSize), 5);
  EXPECT_EQ(maxNameSize, 10);
  EXPECT_EQ(GetCardInfo(nullptr), 5);
  EXPECT_EQ(Run_Mode, 0);
  EXPECT_EQ(GetPortNum(), 0);
}

// Index 5 and 0xFFFFFFFF lie outside the five-entry table and return 0. Init(QUORIN) returns 1 but
// leaves Card_Type as it was, both when it is CARD_NONE and when it is AMD.
TEST_F(CardTable, InitOutsideTheTableFailsAndTheQuorinInitLeavesTheSelection) {
  EXPECT_EQ(Init(5), 0);
  EXPECT_EQ(Init(0xFFFFFFFFu), 0);
  EXPECT_EQ(Init(QUORIN), 1);
  EXPECT_EQ(Card_Type, CARD_NONE);
  Card_Type = AMD;
  EXPECT_EQ(Init(QUORIN), 1);
  EXPECT_EQ(Card_Type, AMD);
}

// With CARD_NONE, the DPCD calls return 0xFF and the IIC calls return 0. The buffer keeps its 0xA5
// fill, and there are no sleeps and no boxes.
TEST_F(CardTable, WithoutASelectedCardEveryTransferFails) {
  uint8_t buffer[16];
  memset(buffer, 0xA5, sizeof buffer);
  EXPECT_EQ(ReadDPCD(0, 16, buffer), 0xFF);
  EXPECT_EQ(WriteDPCD(0, 16, buffer), 0xFF);
  EXPECT_EQ(IICWrite(0x50, 0, 8, buffer), 0);
  EXPECT_EQ(IICRead(0x50, 0, 8, buffer), 0);
  EXPECT_EQ(IICWrite_S(0x50, 1), 0);
  EXPECT_EQ(IICRead_S(0x50, buffer), 0);
  EXPECT_EQ(IICWriteWord(0x50, 0, 8, buffer), 0);
  EXPECT_EQ(IICReadWord(0x50, 0, 8, buffer), 0);
  EXPECT_EQ(IICWriteInt(0x50, 0, 8, buffer), 0);
  EXPECT_EQ(IICReadInt(0x50, 0, 8, buffer), 0);
  EXPECT_EQ(buffer[0], 0xA5);
  EXPECT_TRUE(host.sleeps.empty());
  EXPECT_TRUE(host.boxes.empty());
}

// On the placeholder, WriteDPCD fails with 0xFF while ReadDPCD returns 0. The reads report 1
// without filling the buffer.
TEST_F(CardTable, QuorinTransfersMoveNothing) {
  Card_Type = QUORIN;
  uint8_t buffer[16];
  memset(buffer, 0xA5, sizeof buffer);
  EXPECT_EQ(WriteDPCD(0, 4, buffer), 0xFF);
  EXPECT_EQ(ReadDPCD(0, 4, buffer), 0);
  EXPECT_EQ(IICRead(0x50, 0, 16, buffer), 1);
  EXPECT_EQ(IICReadWord(0x50, 0, 16, buffer), 1);
  EXPECT_EQ(IICReadInt(0x50, 0, 16, buffer), 1);
  EXPECT_EQ(IICWriteInt(0x50, 0, 400, buffer), 1);
  for (uint8_t byte : buffer) EXPECT_EQ(byte, 0xA5);
  // The single-byte rows have no placeholder entry.
  EXPECT_EQ(IICWrite_S(0x50, 1), 0);
  EXPECT_EQ(IICRead_S(0x50, buffer), 0);
  EXPECT_TRUE(host.sleeps.empty());
}

struct QuorinWait {
  int32_t length;
  size_t passes;
};

class QuorinWrites : public testing::TestWithParam<QuorinWait> {
 protected:
  void SetUp() override { Card_Type = QUORIN; }
  void TearDown() override { Card_Type = CARD_NONE; }
  HostRecorder host;
};

// The number of passes is length / 4, rounded down, and 0 for any length that is not positive. For
// example, 10 gives 2, 3 gives 0, 64 gives 16, and -5 gives 0. Each pass sleeps 20 ms, for both
// IICWrite and IICWriteWord.
TEST_P(QuorinWrites, WaitOnePassOfTwentyMillisecondsPerFourBytes) {
  uint8_t buffer[64] = {};
  EXPECT_EQ(IICWrite(0x50, 0, GetParam().length, buffer), 1);
  EXPECT_EQ(host.sleeps, std::vector<DWORD>(GetParam().passes, 20));
  host.sleeps.clear();
  EXPECT_EQ(IICWriteWord(0x50, 0, GetParam().length, buffer), 1);
  EXPECT_EQ(host.sleeps, std::vector<DWORD>(GetParam().passes, 20));
}

INSTANTIATE_TEST_SUITE_P(Lengths, QuorinWrites,
                         testing::Values(QuorinWait{-5, 0}, QuorinWait{0, 0}, QuorinWait{3, 0},
                                         QuorinWait{4, 1}, QuorinWait{8, 2}, QuorinWait{10, 2},
                                         QuorinWait{64, 16}));

// This counter is global and never reset, so only one test may use it.
int dispatched = 0;
LRESULT CALLBACK CountingWindow(HWND window, UINT message, WPARAM w, LPARAM l) {
  if (message == WM_APP + 1) ++dispatched;
  return DefWindowProcA(window, message, w, l);
}

// A message is posted to a message-only window before the write. The count of 1 afterwards shows
// that the placeholder write dispatches pending messages on the calling thread.
TEST_F(CardTable, QuorinWriteDispatchesTheCallersWindowMessages) {
  WNDCLASSA windowClass{};
  windowClass.lpfnWndProc = CountingWindow;
  windowClass.lpszClassName = "QuorinTestWindow";
  RegisterClassA(&windowClass);
  HWND window = CreateWindowA("QuorinTestWindow", "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
  ASSERT_NE(window, nullptr);
  PostMessageA(window, WM_APP + 1, 0, 0);
  Card_Type = QUORIN;
  uint8_t buffer[8] = {};
  EXPECT_EQ(IICWrite(0x50, 0, 8, buffer), 1);
  EXPECT_EQ(dispatched, 1);
  DestroyWindow(window);
}

// Ports 16 and 0xFFFFFFFF return 1 but leave Nv_Output_Id unchanged. Port 3 sets Nv_Output_Id from
// the port table, whose entry for port 3 is 0.
TEST_F(CardTable, SelectPortTakesTheOutputIdentifierFromThePortTable) {
  Nv_Output_Id = 0x1234;
  EXPECT_EQ(SelectPort(16), 1);
  EXPECT_EQ(SelectPort(0xFFFFFFFFu), 1);
  EXPECT_EQ(Nv_Output_Id, 0x1234u);
  EXPECT_EQ(SelectPort(3), 1);
  EXPECT_EQ(Nv_Output_Id, 0u);
}

// Every row starts with the AMD library and the control library both open, and
// FreeLib must release only what the selected card type holds.
struct FreeLibCase {
  const char* label;
  uint8_t cardType;
  bool amdModuleReleased;
  bool amdContextDestroyed;
  bool controlLibraryClosed;
};

// Failing rows print their label instead of raw bytes.
void PrintTo(const FreeLibCase& c, std::ostream* out) { *out << c.label; }

class FreeLibRow : public testing::TestWithParam<FreeLibCase> {
 protected:
  // Each row starts with AMD loaded and Intel opened in IGCL mode. The log is cleared so that
  // SimLog_Count sees only the calls FreeLib makes.
  void SetUp() override {
    SimMachine_Reset();
    ASSERT_EQ(Init(AMD), 1);
    ASSERT_EQ(Init(INTEL_EDP), 1);
    ASSERT_EQ(Intel_Mode, kIntelModeIgcl);
    ASSERT_NE(GetModuleHandleA("atiadlxx.dll"), nullptr);
    ASSERT_NE(GetModuleHandleA("ControlLib.dll"), nullptr);
    ASSERT_EQ(SimAdl_ContextCount(), 1);
    ASSERT_EQ(SimIgcl_IsOpen(), 1);
    SimLog_Clear();
  }
  // Whatever the row left open goes, so that the next row starts from nothing.
  void TearDown() override {
    AmdFreeLib();
    IntelFreeLib();
    Card_Type = CARD_NONE;
    Intel_Mode = kIntelModeNone;
  }
  HostRecorder host;
};

// FreeLib leaves Card_Type and Intel_Mode unchanged. The log must hold at most the one destroy or
// close that the row expects.
TEST_P(FreeLibRow, ReleasesOnlyWhatTheSelectedCardTypeHolds) {
  const FreeLibCase& row = GetParam();
  Card_Type = row.cardType;
  FreeLib();
  EXPECT_EQ(Card_Type, row.cardType);
  EXPECT_EQ(Intel_Mode, kIntelModeIgcl);
  EXPECT_EQ(GetModuleHandleA("atiadlxx.dll") == nullptr, row.amdModuleReleased);
  EXPECT_EQ(SimAdl_ContextCount(), row.amdContextDestroyed ? 0 : 1);
  EXPECT_EQ(GetModuleHandleA("ControlLib.dll") == nullptr, row.controlLibraryClosed);
  EXPECT_EQ(SimIgcl_IsOpen(), row.controlLibraryClosed ? 0 : 1);
  EXPECT_EQ(SimLog_Count(), (row.amdContextDestroyed ? 1 : 0) + (row.controlLibraryClosed ? 1 : 0))
      << "one destroy or one close, nothing else";
  EXPECT_TRUE(host.boxes.empty());
}

INSTANTIATE_TEST_SUITE_P(CardTypes, FreeLibRow,
                         testing::Values(FreeLibCase{"None", CARD_NONE, false, false, false},
                                         FreeLibCase{"Nvidia", NVIDIA, false, false, false},
                                         // The placeholder holds nothing but lets an earlier AMD
                                         // library go, without destroying its context.
                                         FreeLibCase{"Quorin", QUORIN, true, false, false},
                                         FreeLibCase{"IntelEdp", INTEL_EDP, false, false, true},
                                         FreeLibCase{"IntelDp", INTEL_DP, false, false, true},
                                         FreeLibCase{"Amd", AMD, true, true, false}),
                         [](const testing::TestParamInfo<FreeLibCase>& info) { return std::string(info.param.label); });

}  // namespace
