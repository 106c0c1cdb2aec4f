// Opening the AMD card type: the display search and the failures of the library.
#include <gmock/gmock.h>

#include "amd_machine.h"

namespace {

using testing::ElementsAre;

// The search needs both of these flags. The rows MappedButNotConnected and ConnectedButNotMapped
// each set only one of them, and neither is chosen.
constexpr int32_t kOn = kSimAdlDisplayConnected | kSimAdlDisplayMapped;
constexpr int32_t kEdp = kSimAdlConnectorEmbeddedDisplayPort;
constexpr int32_t kDp = kSimAdlConnectorDisplayPort;
// This is a sentinel that no row uses as a real count. When a row holds it, the test skips
// SimAdl_SetAdapterCount and keeps the count the topology gives.
constexpr int32_t kAsConfigured = INT32_MIN;

using Selection = AmdMachine;

// Card_Found is zeroed first, so the later expectation of 1 proves AMDCardInitial set it. On the
// default machine the choice is adapter 0, display 0, and only the first library name gets loaded.
TEST_F(Selection, OpensTheDefaultMachineWithOneContext) {
  Card_Found = 0;
  EXPECT_EQ(AMDCardInitial(), 1);
  EXPECT_EQ(Card_Type, AMD);
  EXPECT_EQ(Card_Found, 1);
  EXPECT_EQ(Adl_Adapter_Index, 0);
  EXPECT_EQ(Adl_Display_Index, 0);
  EXPECT_EQ(SimAdl_ContextCount(), 1);
  EXPECT_NE(GetModuleHandleA("atiadlxx.dll"), nullptr);
  EXPECT_EQ(GetModuleHandleA("atiadlxy.dll"), nullptr);
  // Created with the allocation callback for connected adapters only; one adapter
  // record's worth of bytes; displays listed without forced detection.
  const auto create = SimLogEntries("ADL_Main_Control_Create");
  ASSERT_EQ(create.size(), 1u);
  EXPECT_THAT(std::vector<int64_t>(create[0].args, create[0].args + 2), ElementsAre(1, 1));
  const auto info = SimLogEntries("ADL_Adapter_AdapterInfo_Get");
  ASSERT_EQ(info.size(), 1u);
  EXPECT_EQ(info[0].args[0], 1572);
  const auto displays = SimLogEntries("ADL_Display_DisplayInfo_Get");
  ASSERT_EQ(displays.size(), 1u);
  EXPECT_EQ(displays[0].args[1], 0);
  EXPECT_TRUE(host.boxes.empty());
}

// Two runs leave two contexts. A second AMDCardInitial therefore does not destroy the context the
// first run created.
TEST_F(Selection, EveryRunCreatesAFurtherContext) {
  EXPECT_EQ(AMDCardInitial(), 1);
  EXPECT_EQ(AMDCardInitial(), 1);
  EXPECT_EQ(SimAdl_ContextCount(), 2);
}

// listedUnder is the adapter whose display list carries the record. logicalAdapter is the adapter
// index stored inside the record. When the two differ, as in LogicalAdapterOfAnotherAdapter, the
// display is not chosen.
struct DisplaySpec {
  int32_t listedUnder, displayIndex, logicalAdapter, connector, info;
};

// adapterIndex and displayIndex are checked only when chosen is true. Otherwise the test expects
// the 99 sentinels to survive.
struct ChoiceCase {
  const char* name;
  std::vector<int32_t> adapters;
  std::vector<DisplaySpec> displays;
  int32_t adapterCount;       // kAsConfigured: as many as configured
  const char* failFunction;   // injected once, or nullptr
  bool chosen;
  int32_t adapterIndex, displayIndex;
};

class DisplayChoice : public AmdMachine, public testing::WithParamInterface<ChoiceCase> {};

// The row rebuilds the topology from nothing. Card_Found and both indexes are preset, so a row
// with no choice proves three things: AMDCardInitial still returns 1, it resets Card_Found to 0
// and Card_Type to CARD_NONE, and it leaves both indexes at 99.
TEST_P(DisplayChoice, TakesTheLastConnectedMappedDisplayPortOrEdpDisplay) {
  const ChoiceCase& c = GetParam();
  SimAdl_ClearTopology();
  for (int32_t adapter : c.adapters) SimAdl_AddAdapter(adapter);
  for (const DisplaySpec& d : c.displays)
    SimAdl_AddDisplay(d.listedUnder, d.displayIndex, d.logicalAdapter, d.connector, d.info);
  if (c.adapterCount != kAsConfigured) SimAdl_SetAdapterCount(c.adapterCount);
  if (c.failFunction) SimFail_Set(c.failFunction, 1, -1);
  Card_Found = 1;
  Adl_Adapter_Index = 99;
  Adl_Display_Index = 99;

  EXPECT_EQ(AMDCardInitial(), 1);
  EXPECT_EQ(Card_Type, c.chosen ? AMD : CARD_NONE);
  EXPECT_EQ(Card_Found, c.chosen ? 1 : 0);
  EXPECT_EQ(Adl_Adapter_Index, c.chosen ? c.adapterIndex : 99);
  EXPECT_EQ(Adl_Display_Index, c.chosen ? c.displayIndex : 99);
  EXPECT_TRUE(host.boxes.empty());
}

// Two worked rows. In LaterInTheListWins, displays 4 and 6 both qualify and display 8 is only
// mapped, so 6 is the last match and is chosen. In FailedDisplayListIsPassed, adapter 0's list
// fails once, adapter 0 is skipped, and display 5 on adapter 1 is chosen.
const ChoiceCase kChoiceCases[] = {
    {"EdpConnectedAndMapped", {0}, {{0, 4, 0, kEdp, kOn}}, kAsConfigured, nullptr, true, 0, 4},
    {"DisplayPort", {2}, {{2, 1, 2, kDp, kOn}}, kAsConfigured, nullptr, true, 2, 1},
    {"FurtherInformationBitsDoNotMatter", {0}, {{0, 4, 0, kEdp, 0x7}}, kAsConfigured, nullptr, true, 0, 4},
    {"MappedButNotConnected", {0}, {{0, 4, 0, kEdp, 0x2}}, kAsConfigured, nullptr, false, 0, 0},
    {"ConnectedButNotMapped", {0}, {{0, 4, 0, kEdp, 0x1}}, kAsConfigured, nullptr, false, 0, 0},
    {"OnlyHdmi", {0, 1}, {{0, 1, 0, kSimAdlConnectorHdmi, kOn}, {1, 2, 1, kSimAdlConnectorHdmi, kOn}}, kAsConfigured,
     nullptr, false, 0, 0},
    {"LogicalAdapterOfAnotherAdapter", {0, 1}, {{0, 4, 1, kEdp, kOn}}, kAsConfigured, nullptr, false, 0, 0},
    {"LaterAdapterWins", {0, 1}, {{0, 4, 0, kEdp, kOn}, {1, 5, 1, kDp, kOn}}, kAsConfigured, nullptr, true, 1, 5},
    {"LaterInTheListWins", {0}, {{0, 4, 0, kEdp, kOn}, {0, 6, 0, kDp, kOn}, {0, 8, 0, kEdp, 0x2}}, kAsConfigured, nullptr,
     true, 0, 6},
    {"AdapterWithoutDisplaysIsPassed", {0, 1}, {{0, 4, 0, kEdp, kOn}}, kAsConfigured, nullptr, true, 0, 4},
    {"FailedDisplayListIsPassed", {0, 1}, {{0, 4, 0, kEdp, kOn}, {1, 5, 1, kEdp, kOn}}, kAsConfigured,
     "ADL_Display_DisplayInfo_Get", true, 1, 5},
    // Records the library leaves zeroed are searched under adapter index 0.
    {"ZeroedRecordsMeanAdapterZero", {5}, {{0, 4, 0, kEdp, kOn}}, 2, nullptr, true, 0, 4},
    {"UnexaminedAdapterInformationFailure", {5}, {{0, 4, 0, kEdp, kOn}, {5, 1, 5, kEdp, kOn}}, kAsConfigured,
     "ADL_Adapter_AdapterInfo_Get", true, 0, 4},
};

INSTANTIATE_TEST_SUITE_P(Topologies, DisplayChoice, testing::ValuesIn(kChoiceCases),
                         [](const testing::TestParamInfo<ChoiceCase>& info) { return info.param.name; });

// box is the exact text of the single expected box. adapterInformationAsked says whether the
// adapter-information call should appear in the log; every row here expects it not to.
struct InitFailure {
  const char* name;
  const char* failFunction;  // fails once with -1, or nullptr
  int32_t adapterCount;      // kAsConfigured: as many as configured
  const char* box;
  bool adapterInformationAsked;
};

class InitFailures : public AmdMachine, public testing::WithParamInterface<InitFailure> {};

// Card_Type is preset to NVIDIA, so each failure must return 0 without touching the selection.
// Each failure shows exactly one error box, and no display list is requested.
TEST_P(InitFailures, ShowTheirTextAndLeaveTheSelectionAlone) {
  const InitFailure& c = GetParam();
  if (c.failFunction) SimFail_Set(c.failFunction, 1, -1);
  if (c.adapterCount != kAsConfigured) SimAdl_SetAdapterCount(c.adapterCount);
  Card_Type = NVIDIA;
  EXPECT_EQ(AMDCardInitial(), 0);
  EXPECT_EQ(Card_Type, NVIDIA);
  ASSERT_EQ(host.boxes.size(), 1u);
  EXPECT_EQ(host.boxes[0].text, c.box);
  EXPECT_EQ(host.boxes[0].caption, "Tarnlink");
  EXPECT_EQ(host.boxes[0].style, static_cast<UINT>(MB_ICONERROR));
  EXPECT_EQ(SimLogEntries("ADL_Adapter_AdapterInfo_Get").size(), c.adapterInformationAsked ? 1u : 0u);
  EXPECT_TRUE(SimLogEntries("ADL_Display_DisplayInfo_Get").empty());
  // The library stays loaded.
  EXPECT_NE(GetModuleHandleA("atiadlxx.dll"), nullptr);
}

const InitFailure kInitFailures[] = {
    {"ContextCreation", "ADL_Main_Control_Create", kAsConfigured, "ADL Initialization Error!", false},
    {"AdapterCount", "ADL_Adapter_NumberOfAdapters_Get", kAsConfigured, "Cannot get the number of adapters!", false},
    {"NoAdapter", nullptr, 0, "No adapter found!", false},
    {"NegativeAdapterCount", nullptr, -1, "No adapter found!", false},
    // A count whose array cannot be had fails as a failed adapter query does.
    {"CountTooLargeForTheArray", nullptr, 0x7FFFFFFF, "Cannot get the number of adapters!", false},
};

INSTANTIATE_TEST_SUITE_P(Library, InitFailures, testing::ValuesIn(kInitFailures),
                         [](const testing::TestParamInfo<InitFailure>& info) { return info.param.name; });

// A first successful run selects adapter 3, display 7. The failed second run keeps that selection.
// The log is cleared so that the single kAux entry counts only the later DPCD read, which still
// goes through the AMD path.
TEST_F(Selection, AFailedInitKeepsTheEarlierAmdSelection) {
  UseAdapter3Display7();
  ASSERT_EQ(AMDCardInitial(), 1);
  SimFail_Set("ADL_Main_Control_Create", 1, -1);
  EXPECT_EQ(AMDCardInitial(), 0);
  EXPECT_EQ(Card_Type, AMD);
  EXPECT_EQ(Adl_Adapter_Index, 3);
  EXPECT_EQ(Adl_Display_Index, 7);
  SimLog_Clear();
  uint8_t byte = 0;
  EXPECT_EQ(ReadDPCD(0, 1, &byte), 1);
  EXPECT_EQ(byte, 0x14);
  EXPECT_EQ(SimLogEntries(kAux).size(), 1u);
}

// NvAPI_Initialize is set to fail, so Init(NVIDIA) returns 0 and leaves Card_Type at AMD. The
// 16-byte DPCD read then goes out as one AUX call.
TEST_F(Selection, AFailedInitOfAnotherCardTypeKeepsTheAmdPath) {
  ASSERT_EQ(Init(AMD), 1);
  SimFail_Set("NvAPI_Initialize", -1, -1);  // no NVIDIA driver answers
  EXPECT_EQ(Init(NVIDIA), 0);
  EXPECT_EQ(Card_Type, AMD);
  uint8_t capability[16] = {};
  EXPECT_EQ(ReadDPCD(0, 16, capability), 1);
  EXPECT_EQ(capability[0], 0x14);
  EXPECT_EQ(SimLogEntries(kAux).size(), 1u);
}

}  // namespace
