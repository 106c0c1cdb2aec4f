// The Intel glue: routing by Intel_Mode, what an initialisation leaves and
// releases, FreeLib, the 24-bit offset forms.
#include "cui_fixture.h"
#include "sim_igcl.h"

namespace {

// Counts every logged call whose function name begins with Cui, that is, every call that reached
// the CUI object.
size_t CuiCalls() {
  size_t calls = 0;
  for (const SimLogEntry& entry : SimLogEntries())
    if (strncmp(entry.function, "Cui", 3) == 0) ++calls;
  return calls;
}

// Every Intel transfer entry once, through the card table's exports.
struct TransferResults {
  uint8_t writeDpcd, readDpcd;
  int32_t write, writeS, read, readS, writeWord, readWord, writeInt, readInt;
};

// A braced initialiser runs its expressions left to right, so the transfers happen in the struct's
// member order.
TransferResults RunEveryTransfer(uint8_t* buffer) {
  return {WriteDPCD(0x100, 4, buffer), ReadDPCD(0x100, 4, buffer),   IICWrite(0x50, 0, 8, buffer),
          IICWrite_S(0x50, 1),         IICRead(0x50, 0, 16, buffer), IICRead_S(0x50, buffer),
          IICWriteWord(0x3C, 0, 8, buffer), IICReadWord(0x3C, 0, 16, buffer), IICWriteInt(0x58, 0, 8, buffer),
          IICReadInt(0x58, 0, 8, buffer)};
}

// With no interface, every byte-sized transfer returns 0xFF. The Int forms return 1, as they do
// with an interface.
void ExpectNoInterface(const TransferResults& r) {
  EXPECT_EQ(r.writeDpcd, 0xFF);
  EXPECT_EQ(r.readDpcd, 0xFF);
  EXPECT_EQ(r.write, 0xFF);
  EXPECT_EQ(r.writeS, 0xFF);
  EXPECT_EQ(r.read, 0xFF);
  EXPECT_EQ(r.readS, 0xFF);
  EXPECT_EQ(r.writeWord, 0xFF);
  EXPECT_EQ(r.readWord, 0xFF);
  EXPECT_EQ(r.writeInt, 1);
  EXPECT_EQ(r.readInt, 1);
}

class IntelGlue : public CuiTest, public testing::WithParamInterface<uint32_t> {};

// Clearing the log after Init leaves only the transfers' requests to be counted. The uid is the
// one the default machine answers with for that card type's walk: 0x1001 for EDP and 0x1002 for
// DP.
TEST_P(IntelGlue, BothCardTypesRouteEveryTransferToTheCuiObject) {
  EXPECT_EQ(Init(GetParam()), 1);
  EXPECT_EQ(Card_Type, GetParam());
  SimLog_Clear();
  uint8_t buffer[16] = {};
  const TransferResults r = RunEveryTransfer(buffer);
  EXPECT_EQ(r.writeDpcd, 1);
  EXPECT_EQ(r.readDpcd, 1);
  EXPECT_EQ(r.write, 1);
  EXPECT_EQ(r.writeS, 1);
  EXPECT_EQ(r.read, 1);
  EXPECT_EQ(r.readS, 1);
  EXPECT_EQ(r.writeWord, 1);
  EXPECT_EQ(r.readWord, 1);
  EXPECT_EQ(r.writeInt, 1);
  EXPECT_EQ(r.readInt, 1);
  const uint32_t uid = GetParam() == INTEL_EDP ? 0x1001 : 0x1002;
  const auto requests = AuxRequests();
  EXPECT_EQ(requests.size(), 10u);
  for (const auto& request : requests) EXPECT_EQ(request.record.displayUid, uid);
  EXPECT_TRUE(host.boxes.empty());
}

INSTANTIATE_TEST_SUITE_P(CardTypes, IntelGlue, testing::Values(uint32_t(INTEL_EDP), uint32_t(INTEL_DP)));

// Setting Card_Type alone opens nothing. The 0x5C fill shows that no transfer writes into the
// buffer, and no call is logged.
TEST_F(CuiTest, WithoutALiveInterfaceEveryTransferReturnsFFAndTheIntFormsOne) {
  for (uint8_t type : {uint8_t(INTEL_EDP), uint8_t(INTEL_DP)}) {
    Card_Type = type;
    uint8_t buffer[16];
    memset(buffer, 0x5C, sizeof buffer);
    ExpectNoInterface(RunEveryTransfer(buffer));
    EXPECT_EQ(buffer[0], 0x5C);
  }
  EXPECT_EQ(SimLog_Count(), 0);
  EXPECT_TRUE(host.boxes.empty());
  EXPECT_TRUE(host.sleeps.empty());
  EXPECT_EQ(host.output, "");
}

// Routing follows Intel_Mode rather than the object's presence. With the mode switched to the
// control library, no transfer or PSR call reaches the still-open object.
TEST_F(CuiTest, IntelModeOneSendsNothingToTheCuiObject) {
  OpenEdp();
  Intel_Mode = kIntelModeIgcl;
  uint8_t buffer[16] = {};
  RunEveryTransfer(buffer);
  Get_PSR();
  PSR_Disable();
  EXPECT_EQ(CuiCalls(), 0u);
}

// FreeLib releases the object but leaves Card_Type and Intel_Mode. Transfers then answer as if
// there were no interface. A second FreeLib leaves the count at 0, and a later initialisation
// opens the interface again.
TEST_F(CuiTest, FreeLibReleasesTheObjectAndNothingReachesItAfterwards) {
  OpenEdp();
  ASSERT_EQ(SimCui_LiveObjects(), 1);
  FreeLib();
  EXPECT_EQ(SimCui_LiveObjects(), 0);
  EXPECT_FALSE(cui::HasObject());
  EXPECT_EQ(Card_Type, INTEL_EDP);
  EXPECT_EQ(Intel_Mode, kIntelModeCui);
  uint8_t buffer[16] = {};
  ExpectNoInterface(RunEveryTransfer(buffer));
  EXPECT_EQ(Get_PSR(), 0);
  DPST_Disable();
  FreeLib();
  EXPECT_EQ(SimCui_LiveObjects(), 0);
  EXPECT_EQ(CuiCalls(), 0u);
  EXPECT_TRUE(host.boxes.empty());
  // A new initialisation opens the interface again.
  EXPECT_EQ(IntelCardInitial_DP(), 1);
  EXPECT_EQ(ReadDPCD(0, 4, buffer), 1);
}

// Three rounds of six initialisations leave exactly one live object, because each initialisation
// releases the one before it. Card_Type comes from the last call, which is DP.
TEST_F(CuiTest, ARepeatedInitialisationReleasesTheEarlierObject) {
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(IntelCardInitial_EDP(), 1);
    EXPECT_EQ(IntelCardInitial_DP(), 1);
  }
  EXPECT_EQ(SimCui_LiveObjects(), 1);
  EXPECT_EQ(Card_Type, INTEL_DP);
}

// Opens the control library on the default machine (the object refused) and clears
// the log; the chosen output is output 0 of device 0.
void OpenControlLibraryEdp() {
  // Availability is restored after the control library opens, so a later CUI branch can create an
  // object. The log is cleared so that only later calls are seen.
  SimCui_SetAvailable(0);
  ASSERT_EQ(IntelCardInitial_EDP(), 1);
  ASSERT_EQ(Intel_Mode, kIntelModeIgcl);
  ASSERT_EQ(SimIgcl_IsOpen(), 1);
  SimCui_SetAvailable(1);
  SimLog_Clear();
}

// The first argument of each ctlAUXAccess call, which is the display handle the request went to.
std::vector<uint64_t> AuxAccessDisplays() {
  std::vector<uint64_t> displays;
  for (const SimLogEntry& entry : SimLogEntries("ctlAUXAccess")) displays.push_back(entry.args[0]);
  return displays;
}

// An initialisation whose object is refused releases the earlier object and switches to the
// control library. ReadDPCD then goes to output 0 of device 0, with no CUI call.
TEST_F(CuiTest, AnInitialisationWithoutTheObjectReleasesTheEarlierOne) {
  OpenEdp();
  SimCui_SetAvailable(0);
  EXPECT_EQ(IntelCardInitial_EDP(), 1);
  EXPECT_EQ(Intel_Mode, kIntelModeIgcl);
  EXPECT_EQ(SimCui_LiveObjects(), 0);
  EXPECT_FALSE(cui::HasObject());
  EXPECT_EQ(Card_Type, INTEL_EDP);
  SimLog_Clear();
  uint8_t buffer[4] = {};
  EXPECT_EQ(ReadDPCD(0, 4, buffer), 1);
  EXPECT_EQ(AuxAccessDisplays(), std::vector<uint64_t>{SimIgcl_OutputHandle(0, 0)});
  EXPECT_EQ(CuiCalls(), 0u);
}

// The DP branch creates an object but chooses nothing, so it returns 0. It leaves Intel_Mode,
// Card_Type and the open control library as they were, with no ctlClose. The unused object stays
// alive until FreeLib releases it.
TEST_F(CuiTest, ACuiBranchThatChoosesNothingLeavesAnEarlierControlLibraryInForce) {
  OpenControlLibraryEdp();
  SimCui_ClearDisplays();
  EXPECT_EQ(IntelCardInitial_DP(), 0);
  EXPECT_EQ(Intel_Mode, kIntelModeIgcl);
  EXPECT_EQ(Card_Type, INTEL_EDP);
  EXPECT_TRUE(cui::HasObject());
  EXPECT_EQ(SimIgcl_IsOpen(), 1);
  EXPECT_TRUE(SimLogEntries("ctlClose").empty());
  SimLog_Clear();
  uint8_t buffer[4] = {};
  EXPECT_EQ(ReadDPCD(0, 4, buffer), 1);
  EXPECT_EQ(AuxAccessDisplays(), std::vector<uint64_t>{SimIgcl_OutputHandle(0, 0)});
  EXPECT_EQ(CuiCalls(), 0u);
  FreeLib();
  EXPECT_EQ(SimCui_LiveObjects(), 0) << "FreeLib releases the object first";
}

// The 24-bit offset 0x123456 is used with lengths -1, 0, 8 and 1000, and each Int call returns 1.
// None of them writes the buffer, calls the object or pauses.
TEST_F(CuiTest, TheIntFormsTouchNothing) {
  OpenEdp();
  uint8_t buffer[8];
  memset(buffer, 0x3E, sizeof buffer);
  for (int32_t length : {-1, 0, 8, 1000}) {
    EXPECT_EQ(IICWriteInt_INTEL(0x58, 0x123456, length, buffer), 1);
    EXPECT_EQ(IICReadInt_INTEL(0x58, 0x123456, length, buffer), 1);
  }
  EXPECT_EQ(buffer[0], 0x3E);
  EXPECT_EQ(CuiCalls(), 0u);
  EXPECT_TRUE(host.sleeps.empty());
}

}  // namespace
