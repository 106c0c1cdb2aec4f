// Releasing the AMD path, and what the card interface does once it is released.
#include <gmock/gmock.h>

#include "amd_machine.h"

namespace {

using testing::ElementsAre;

// Tests here use the reset machine's default topology.
class Release : public AmdMachine {
 protected:
  void SetUp() override {
    AmdMachine::SetUp();
    Open();
  }
};

// FreeLib destroys the context once, unloads atiadlxx.dll and leaves Card_Type at AMD, without any
// box.
TEST_F(Release, FreeLibDestroysTheContextAndUnloadsTheLibrary) {
  FreeLib();
  EXPECT_EQ(SimLogEntries("ADL_Main_Control_Destroy").size(), 1u);
  EXPECT_EQ(SimAdl_ContextCount(), 0);
  EXPECT_EQ(GetModuleHandleA("atiadlxx.dll"), nullptr);
  EXPECT_EQ(Card_Type, AMD);
  EXPECT_TRUE(host.boxes.empty());
}

// A failed destroy is shown with its status, and the library is still unloaded.
TEST_F(Release, AFailedDestroyIsShownAndTheLibraryReleasedAllTheSame) {
  SimFail_Set("ADL_Main_Control_Destroy", 1, -8);
  FreeLib();
  EXPECT_THAT(host.BoxTexts(), ElementsAre("ADL error code: -8"));
  EXPECT_EQ(host.boxes[0].caption, "Tarnlink");
  EXPECT_EQ(GetModuleHandleA("atiadlxx.dll"), nullptr);
}

// After release, every entry point returns its failure value (0xFF for DPCD, 0 for I2C) without a
// library call, pause, box or buffer change, and a second FreeLib does nothing either.
TEST_F(Release, AfterFreeLibNothingReachesTheReleasedLibrary) {
  FreeLib();
  SimLog_Clear();
  host.boxes.clear();
  uint8_t buffer[16] = {0xA5};
  EXPECT_EQ(ReadDPCD(0, 16, buffer), 0xFF);
  EXPECT_EQ(WriteDPCD(0, 16, buffer), 0xFF);
  EXPECT_EQ(IICWrite(0x50, 0, 16, buffer), 0);
  EXPECT_EQ(IICRead(0x50, 0, 16, buffer), 0);
  EXPECT_EQ(IICWrite_S(0x50, 1), 0);
  EXPECT_EQ(IICRead_S(0x50, buffer), 0);
  EXPECT_EQ(IICWriteWord(0x3C, 0, 16, buffer), 0);
  EXPECT_EQ(IICReadWord(0x3C, 0, 16, buffer), 0);
  EXPECT_EQ(IICWriteInt(0x58, 0, 16, buffer), 0);
  EXPECT_EQ(IICReadInt(0x58, 0, 16, buffer), 0);
  FreeLib();
  EXPECT_EQ(buffer[0], 0xA5);
  EXPECT_EQ(SimLog_Count(), 0);
  EXPECT_TRUE(host.sleeps.empty());
  EXPECT_TRUE(host.boxes.empty());
}

// Init(AMD) loads the library again, so reads work once more.
TEST_F(Release, InitAfterFreeLibOpensThePathAgain) {
  FreeLib();
  EXPECT_EQ(Init(AMD), 1);
  uint8_t byte = 0;
  EXPECT_EQ(ReadDPCD(0, 1, &byte), 1);
  EXPECT_EQ(byte, 0x14);
}

// With Card_Type set to QUORIN, FreeLib unloads the library but leaves its one context
// undestroyed. After switching back to AMD, a further FreeLib and a read make no call.
TEST_F(Release, ThePlaceholderReleasesTheLibraryWithoutDestroyingTheContext) {
  Card_Type = QUORIN;
  FreeLib();
  EXPECT_TRUE(SimLogEntries("ADL_Main_Control_Destroy").empty());
  EXPECT_EQ(SimAdl_ContextCount(), 1);
  EXPECT_EQ(GetModuleHandleA("atiadlxx.dll"), nullptr);
  // Back on the AMD card type, nothing is left to destroy or call.
  Card_Type = AMD;
  FreeLib();
  uint8_t byte = 0;
  EXPECT_EQ(ReadDPCD(0, 1, &byte), 0xFF);
  EXPECT_EQ(SimLog_Count(), 0);
  EXPECT_TRUE(host.boxes.empty());
}

}  // namespace
