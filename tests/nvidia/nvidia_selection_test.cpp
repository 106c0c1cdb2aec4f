// NVCardInitial: the GPUs, the display-handle enumeration and the first DisplayPort
// display in the order of connected entries and handle slots.
#include <gmock/gmock.h>

#include "nvidia_fixture.h"
#include "sim_log.h"

namespace {

using testing::ElementsAre;
using testing::ElementsAreArray;
using testing::IsEmpty;

// -1 in tried marks a null handle that was asked for its output id.
struct SelectionCase {
  const char* name;
  void (*arrange)();
  int32_t result;
  std::vector<int> tried;  // handle slots asked for their output id, in order
  int displayHandle;       // slot that Nv_Display_Handle names afterwards
};
// Prints only the case name, so a failing case is identified by name rather than by a byte dump.
void PrintTo(const SelectionCase& c, std::ostream* os) { *os << c.name; }

// Slot s gets output id 0x1000 + s. Slots past the end of displayPort are not DisplayPort.
// Example: Displays(2, {0, 1}) gives slot 0 id 0x1000, not DisplayPort, and slot 1 id 0x1001,
// DisplayPort.
void Displays(uint32_t count, std::vector<int> displayPort) {
  SimNv_SetDisplayCount(count);
  for (uint32_t slot = 0; slot < count; ++slot) {
    SimNv_SetDisplay(slot, 0x1000u + slot, displayPort.size() > slot && displayPort[slot]);
  }
}

// The GPU count is the vector's size, and each element is that GPU's connected-display count.
void Gpus(std::vector<uint32_t> connected) {
  SimNv_SetGpuCount(static_cast<uint32_t>(connected.size()));
  for (uint32_t gpu = 0; gpu < connected.size(); ++gpu) SimNv_SetConnectedDisplays(gpu, connected[gpu]);
}

std::vector<int> Range(int count) {
  std::vector<int> slots;
  for (int slot = 0; slot < count; ++slot) slots.push_back(slot);
  return slots;
}

// Each GPU's connected entries are tried from handle slot 0 upward. For example, Gpus({2, 3}) with
// three non-DisplayPort slots tries 0, 1, then 0, 1, 2, and selects nothing. When nothing is
// selected, Nv_Display_Handle in these cases is the last slot that enumeration filled.
const SelectionCase kSelectionCases[] = {
    {"DefaultMachine", [] {}, 1, {0}, 0},
    {"SecondSlotIsDisplayPort", [] { Gpus({2}); Displays(2, {0, 1}); }, 1, {0, 1}, 1},
    {"NoDisplayPortOnTwoGpusTriesTheSameSlotsAgain",
     [] { Gpus({2, 3}); Displays(3, {0, 0, 0}); }, 0, {0, 1, 0, 1, 2}, 2},
    {"SecondGpuReachesASlotTheFirstDidNot", [] { Gpus({1, 2}); Displays(2, {0, 1}); }, 1, {0, 0, 1}, 1},
    {"FailingCountQueryOfTheSecondGpuEndsTheSearch",
     [] {
       Gpus({1, 2, 2});
       Displays(2, {0, 1});
       // GPU 1's count query fails. GPU 0 had only slot 0, which is not DisplayPort, so the search
       // stops there and never reaches GPU 2 or the DisplayPort slot 1. Nv_Display_Handle stays at
       // slot 1 even though only slot 0 was tried.
       SimNv_FailConnectedDisplayIds(1, kSimNvError, kSimNvOk);
     },
     0, {0}, 1},
    {"FailingListQueryEndsTheSearch",
     [] { SimNv_FailConnectedDisplayIds(0, kSimNvOk, kSimNvError); }, 0, {}, 0},
    {"NoGpu", [] { Gpus({}); }, 0, {}, 0},
    {"GpuWithoutConnectedDisplays", [] { Gpus({0, 1}); }, 1, {0}, 0},
    {"ListedCountLargerThanTheEntryArray",
     [] { SimNv_SetListedDisplays(0, 5); Displays(5, {0, 1, 1, 1, 1}); }, 0, {0}, 4},
    {"FailingOutputIdQueryMovesOn",
     [] {
       Gpus({2});
       Displays(2, {1, 1});
       // Slot 0 is DisplayPort, but its output-id query fails, so slot 1 is chosen instead.
       SimNv_FailDisplay("NvAPI_GetAssociatedDisplayOutputId", 0, kSimNvError);
     },
     1, {0, 1}, 1},
    {"FailingDisplayPortQueryMovesOn",
     [] {
       Gpus({2});
       Displays(2, {1, 1});
       SimNv_FailDisplay("NvAPI_GetDisplayPortInfo", 0, kSimNvError);
     },
     1, {0, 1}, 1},
    {"FailedEnumerationSlotIsTriedAsNull",
     [] {
       Gpus({2});
       Displays(2, {1, 1});
       // Slot 0's handle enumeration fails, leaving a null handle. That null is still queried,
       // which shows up as -1 in tried, before slot 1 is chosen.
       SimNv_FailDisplay("NvAPI_EnumNvidiaDisplayHandle", 0, kSimNvError);
     },
     1, {-1, 1}, 1},
    {"NeverPastTheHandleTable", [] { Gpus({200}); Displays(128, {}); }, 0, Range(128), 127},
};

class Selection : public NvidiaTest, public testing::WithParamInterface<SelectionCase> {};

TEST_P(Selection, ChoosesTheFirstDisplayPortSlotInOrder) {
  GetParam().arrange();
  EXPECT_EQ(NVCardInitial(), GetParam().result);
  EXPECT_THAT(TriedSlots(), ElementsAreArray(GetParam().tried));
  EXPECT_EQ(Nv_Display_Handle, SimNv_DisplayHandle(static_cast<uint32_t>(GetParam().displayHandle)));
  if (GetParam().result) {
    EXPECT_EQ(Card_Type, NVIDIA);
    EXPECT_EQ(Card_Found, 1);
    uint32_t expected = 0;
    // The expected output id is args[1] of the last logged DisplayPort query. It must be non-zero,
    // since 0 is the value a failed run leaves.
    for (const SimLogEntry& entry : SimLogEntries("NvAPI_GetDisplayPortInfo")) expected = static_cast<uint32_t>(entry.args[1]);
    EXPECT_EQ(Nv_Output_Id, expected);
    EXPECT_NE(Nv_Output_Id, 0u);
  } else {
    EXPECT_EQ(Card_Type, CARD_NONE);
    EXPECT_EQ(Card_Found, 0);
    EXPECT_EQ(Nv_Output_Id, 0u);
  }
  // Selection never shows a box, whatever the outcome.
  EXPECT_TRUE(host.boxes.empty());
}

INSTANTIATE_TEST_SUITE_P(Topologies, Selection, testing::ValuesIn(kSelectionCases),
                         [](const testing::TestParamInfo<SelectionCase>& info) { return info.param.name; });

TEST_F(NvidiaTest, SelectedDisplayKeepsItsOutputIdAndHandle) {
  Gpus({3});
  Displays(3, {0, 0, 1});
  // The high-bit output id 0x80000000 checks that the selected id is kept at its full 32 bits.
  SimNv_SetDisplay(2, 0x80000000u, 1);
  ASSERT_EQ(NVCardInitial(), 1);
  EXPECT_EQ(Nv_Output_Id, 0x80000000u);
  EXPECT_EQ(Nv_Display_Handle, SimNv_DisplayHandle(2));
  // Both connected-display queries ask for connected displays only.
  for (const SimLogEntry& entry : SimLogEntries("NvAPI_GPU_GetConnectedDisplayIds")) EXPECT_EQ(entry.args[3], 1);
}

// goesOn says whether NVCardInitial still goes on to enumerate the physical GPUs after
// NvAPI_Initialize returns status.
struct OpenStatus {
  int32_t status;
  bool goesOn;
};
void PrintTo(const OpenStatus& c, std::ostream* os) { *os << c.status; }

class InitializeStatus : public NvidiaTest, public testing::WithParamInterface<OpenStatus> {};

// The error status and -2 stop before GPU enumeration, while no-device and -3 go on to one
// NvAPI_EnumPhysicalGPUs call. All four still end with 0 and CARD_NONE.
TEST_P(InitializeStatus, OnlyErrorAndMissingLibraryEndTheInitialiser) {
  SimFail_Set("NvAPI_Initialize", 1, GetParam().status);
  EXPECT_EQ(NVCardInitial(), 0);
  EXPECT_EQ(SimLogEntries("NvAPI_EnumPhysicalGPUs").size(), GetParam().goesOn ? 1u : 0u);
  EXPECT_EQ(Card_Type, CARD_NONE);
  EXPECT_TRUE(host.boxes.empty());
}

INSTANTIATE_TEST_SUITE_P(Statuses, InitializeStatus,
                         testing::Values(OpenStatus{kSimNvError, false}, OpenStatus{-2, false},
                                         OpenStatus{kSimNvNoDevice, true}, OpenStatus{-3, true}));

// Returns the index argument of every enumeration call, in call order.
std::vector<int64_t> EnumeratedIndices() {
  std::vector<int64_t> indices;
  for (const SimLogEntry& entry : SimLogEntries("NvAPI_EnumNvidiaDisplayHandle")) indices.push_back(entry.args[0]);
  return indices;
}

// The GPU has no connected displays, so the handle table shows enumeration alone. Index 3 reports
// the end: slots 0 to 2 hold handles, slot 3 is null, no index 4 is asked for, and
// Nv_Display_Handle is slot 2.
TEST_F(NvidiaTest, EnumerationEndsAfterTheCallThatReportsItsEnd) {
  Gpus({0});
  Displays(6, {});
  SimNv_FailDisplay("NvAPI_EnumNvidiaDisplayHandle", 3, kSimNvEndEnumeration);
  EXPECT_EQ(NVCardInitial(), 0);
  EXPECT_THAT(EnumeratedIndices(), ElementsAre(0, 1, 2, 3));
  for (uint32_t slot = 0; slot < 3; ++slot) EXPECT_EQ(Nv_Display_Handles[slot], SimNv_DisplayHandle(slot));
  EXPECT_EQ(Nv_Display_Handles[3], nullptr);
  EXPECT_EQ(Nv_Display_Handle, SimNv_DisplayHandle(2));
}

TEST_F(NvidiaTest, OtherEnumerationFailuresNullTheirSlotAndGoOn) {
  Gpus({0});
  Displays(4, {});
  SimNv_FailDisplay("NvAPI_EnumNvidiaDisplayHandle", 2, kSimNvError);
  SimNv_FailDisplay("NvAPI_EnumNvidiaDisplayHandle", 3, kSimNvInvalidArgument);
  // The slots are preset to a non-null value, so the nulls checked below must have been written by
  // the failing calls. Enumeration goes on through index 4, where four displays end it, and
  // Nv_Display_Handle is left at slot 1.
  Nv_Display_Handles[2] = Nv_Display_Handles[3] = reinterpret_cast<NvDisplayHandle>(0x1234);
  EXPECT_EQ(NVCardInitial(), 0);
  EXPECT_THAT(EnumeratedIndices(), ElementsAre(0, 1, 2, 3, 4));
  EXPECT_EQ(Nv_Display_Handles[2], nullptr);
  EXPECT_EQ(Nv_Display_Handles[3], nullptr);
  EXPECT_EQ(Nv_Display_Handle, SimNv_DisplayHandle(1));
}

// All 128 calls succeed, so the loop stops at index 127 and makes no call to discover the end.
TEST_F(NvidiaTest, EnumerationStopsAfterTheLastHandleSlot) {
  Gpus({0});
  Displays(128, {});
  NVCardInitial();
  const std::vector<int64_t> indices = EnumeratedIndices();
  ASSERT_EQ(indices.size(), 128u);
  EXPECT_EQ(indices.back(), 127);
}

// The first run selects slot 4 (0x1000 + 4). With only two displays, the second run ends
// enumeration at index 2 and nulls slot 2. Slots 3 and 4 keep their handles from the first run.
// Card_Found and the output id are cleared, but Card_Type keeps NVIDIA. NvAPI_Initialize is called
// again.
TEST_F(NvidiaTest, ARunThatSelectsNothingKeepsTheEarlierSelectionAndLaterSlots) {
  Gpus({5});
  Displays(5, {0, 0, 0, 0, 1});
  ASSERT_EQ(NVCardInitial(), 1);
  ASSERT_EQ(Nv_Output_Id, 0x1004u);
  Displays(2, {});
  EXPECT_EQ(NVCardInitial(), 0);
  EXPECT_EQ(Card_Type, NVIDIA);
  EXPECT_EQ(Card_Found, 0);
  EXPECT_EQ(Nv_Output_Id, 0u);
  EXPECT_EQ(Nv_Display_Handle, SimNv_DisplayHandle(1));
  EXPECT_EQ(Nv_Display_Handles[2], nullptr);  // the call that reported the end
  EXPECT_EQ(Nv_Display_Handles[3], SimNv_DisplayHandle(3));
  EXPECT_EQ(Nv_Display_Handles[4], SimNv_DisplayHandle(4));
  EXPECT_EQ(SimLogEntries("NvAPI_Initialize").size(), 2u);
}

void* NoMemory(size_t, size_t) { return nullptr; }

TEST_F(NvidiaTest, FailedAllocationEndsTheInitialiserWithoutTouchingAnEntry) {
  // The allocator is restored right after the call so that the rest of the test uses calloc. Only
  // one connected-display query is logged, and no slot is tried.
  Nv_Allocate = NoMemory;
  EXPECT_EQ(NVCardInitial(), 0);
  Nv_Allocate = calloc;
  EXPECT_EQ(SimLogEntries("NvAPI_GPU_GetConnectedDisplayIds").size(), 1u);
  EXPECT_THAT(TriedSlots(), IsEmpty());
  EXPECT_EQ(Card_Type, CARD_NONE);
}

}  // namespace
