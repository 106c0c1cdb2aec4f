// Opening the CUI object and choosing a display: the delay setting, the EDP walk,
// the DP walk with its reply table.
#include "cui_fixture.h"

namespace {

// Cases print by their name, which keeps the listed case names readable.
template <typename Case, typename = decltype(Case::name)>
std::ostream& operator<<(std::ostream& os, const Case& c) {
  // The template is only viable for types with a name member, so gtest prints a case parameter by
  // its name.
  return os << c.name;
}

// One reply of the simulated object: the device name and index it answers at, the uid, type and
// status it reports there, and the result code of that enumeration call.
struct DisplaySpec {
  const char* device;
  uint32_t index, uid, type, status;
  int32_t result;
};

// Clears first, so a case sees only its own displays. Passing an empty list would also remove the
// fixture's default display.
void SetDisplays(const std::vector<DisplaySpec>& displays) {
  SimCui_ClearDisplays();
  for (const DisplaySpec& d : displays) SimCui_SetDisplay(d.device, d.index, d.uid, d.type, d.status, d.result);
}

// One logged CuiEnumAttachable request: the device name comes from the entry's bytes and the index
// from its first argument.
struct EnumCall {
  std::string device;
  int64_t index;
};

// Returns the enumeration requests in the order they were made. It also checks that each one
// passed kCuiTypeQuery, so a walk that queries another type fails here.
std::vector<EnumCall> EnumCalls() {
  std::vector<EnumCall> calls;
  for (const SimLogEntry& entry : SimLogEntries("CuiEnumAttachable")) {
    EXPECT_EQ(entry.args[1], kCuiTypeQuery) << "type passed in";
    calls.push_back({std::string(entry.bytes, entry.bytes + entry.byteCount), entry.args[0]});
  }
  return calls;
}

// ---- the delay setting ----------------------------------------------------------------

struct DelayCase {
  const char* name;
  const char* settings;  // null: no file
  // The Delay_Time expected after either initialisation.
  uint16_t delay;
};

class DelaySetting : public CuiTest, public testing::WithParamInterface<DelayCase> {};

// Delay_Time is set to 12345 before each initialisation, so a value that was never read cannot
// pass as read. Both the EDP and the DP initialisation must store the setting.
TEST_P(DelaySetting, IsReadAtEveryIntelInitialisationAndKeptIn16Bits) {
  Delay_Time = 12345;
  if (GetParam().settings) WriteSettings(GetParam().settings);
  EXPECT_EQ(IntelCardInitial_EDP(), 1);
  EXPECT_EQ(Delay_Time, GetParam().delay);
  Delay_Time = 12345;
  EXPECT_EQ(IntelCardInitial_DP(), 1);
  EXPECT_EQ(Delay_Time, GetParam().delay);
}

// With no settings file, or with no delaytime key, the value is 20. The Wraps case keeps only 16
// bits: 70000 - 65536 = 4464.
INSTANTIATE_TEST_SUITE_P(
    Settings, DelaySetting,
    testing::Values(DelayCase{"NoFile", nullptr, 20}, DelayCase{"NoKey", "[tarnlink]\nother=5\n", 20},
                    DelayCase{"Zero", "[tarnlink]\ndelaytime=0\n", 0},
                    DelayCase{"Ten", "[tarnlink]\ndelaytime=10\n", 10},
                    DelayCase{"Wraps", "[tarnlink]\ndelaytime=70000\n", 4464}),
    [](const testing::TestParamInfo<DelayCase>& info) { return std::string(info.param.name); });

// ---- the EDP walk ---------------------------------------------------------------------

struct EdpCase {
  const char* name;
  std::vector<DisplaySpec> displays;
  uint32_t chosenUid;  // 0: none chosen
  // The number of enumeration requests the walk makes before it stops.
  size_t calls;
};

class EdpWalk : public CuiTest, public testing::WithParamInterface<EdpCase> {};

// The EDP walk asks Display1 at indexes 0 to 3, then Display2 at 0 to 3, and stops at the first
// reply it accepts. If it accepts none, that is 8 requests. In SecondNameLastIndex the display is
// accepted at Display2 index 3, the eighth request, so 8 calls are expected.
TEST_P(EdpWalk, AsksTwoDeviceNamesAtFourIndexesEach) {
  // An empty list keeps the fixture's default machine, where Display1 index 0 answers with uid
  // 0x1001 and ends the walk after one call.
  if (!GetParam().displays.empty()) SetDisplays(GetParam().displays);
  const bool chosen = GetParam().chosenUid != 0;
  EXPECT_EQ(IntelCardInitial_EDP(), chosen ? 1 : 0);
  const std::vector<EnumCall> calls = EnumCalls();
  ASSERT_EQ(calls.size(), GetParam().calls);
  for (size_t i = 0; i < calls.size(); ++i) {
    EXPECT_EQ(calls[i].device, i < 4 ? "\\\\.\\Display1" : "\\\\.\\Display2");
    EXPECT_EQ(calls[i].index, static_cast<int64_t>(i % 4));
  }
  // Card_Type, Intel_Mode and Card_Found change only when a display is chosen. A walk that chooses
  // nothing leaves the fixture's none values.
  EXPECT_EQ(Card_Type, chosen ? INTEL_EDP : CARD_NONE);
  EXPECT_EQ(Intel_Mode, chosen ? kIntelModeCui : kIntelModeNone);
  EXPECT_EQ(Card_Found, chosen ? 1 : 0);
  if (chosen) {
    EXPECT_EQ(Cui_Display_Uid, GetParam().chosenUid);
  }
  EXPECT_TRUE(cui::HasObject()) << "the object stays referenced either way";
  // Choosing nothing here does not fall through to the control library.
  EXPECT_FALSE(LogHasControlLibraryCalls());
  EXPECT_TRUE(host.boxes.empty());
  EXPECT_EQ(host.output, "");
}

// The EDP walk's device names. The DP walk instead uses the upper-case names the host reports.
const char* const kD1 = "\\\\.\\Display1";
const char* const kD2 = "\\\\.\\Display2";

// Acceptance in the EDP walk: type 7, even with higher bits as in 0x1207, or type 2, with status 0
// or 0x212. Status 1 is refused, and so are types 3 and 5. An E_FAIL result is still accepted, and
// index 4 is never asked.
INSTANTIATE_TEST_SUITE_P(
    Replies, EdpWalk,
    testing::Values(
        EdpCase{"DefaultMachine", {}, 0x1001, 1},
        EdpCase{"SecondNameLastIndex", {{kD2, 3, 0x23, 7, 0, S_OK}}, 0x23, 8},
        EdpCase{"IndexFourNeverAsked", {{kD1, 4, 0x14, 2, 0, S_OK}, {kD2, 4, 0x24, 7, 0, S_OK}}, 0, 8},
        EdpCase{"LowByteSevenWithHigherBits", {{kD1, 1, 0x11, 0x1207, 0, S_OK}}, 0x11, 2},
        EdpCase{"TypeTwoAnyStatusButOne", {{kD1, 0, 0x10, 2, 1, S_OK}, {kD1, 1, 0x11, 2, 0x212, S_OK}}, 0x11, 2},
        EdpCase{"StatusOneRefused", {{kD1, 0, 0x10, 7, 1, S_OK}, {kD2, 0, 0x20, 2, 1, S_OK}}, 0, 8},
        EdpCase{"OtherTypesRefused", {{kD1, 0, 0x10, 3, 0, S_OK}, {kD1, 1, 0x11, 5, 0, S_OK}}, 0, 8},
        EdpCase{"ResultNotLookedAt", {{kD1, 2, 0x12, 2, 0, E_FAIL}}, 0x12, 3}),
    [](const testing::TestParamInfo<EdpCase>& info) { return std::string(info.param.name); });

// ---- the DP walk ----------------------------------------------------------------------

struct DpCase {
  const char* name;
  std::vector<DisplaySpec> displays;
  uint32_t chosenUid;                       // 0: none chosen
  std::vector<std::pair<int, int>> calls;   // (adapter, index) in order
};

// The two adapters the DpWalk fixture makes the host report. A logged device name maps to 0 or 1,
// and any other name maps to -1.
const char* const kA1 = "\\\\.\\DISPLAY1";
const char* const kA2 = "\\\\.\\DISPLAY2";

class DpWalk : public CuiTest, public testing::WithParamInterface<DpCase> {
 protected:
  // Runs the base SetUp first, then replaces the host's display devices, which the DP walk takes
  // its adapter names from.
  void SetUp() override {
    CuiTest::SetUp();
    host.displayDevices = {{kA1, 0}, {kA2, 0}};
  }
};

// The DP walk asks each adapter at index 0, 1, and so on, and judges every reply. An adapter ends
// at an index without a display, or after a reply whose result is not S_OK, and the walk then goes
// on to the next adapter. The expected list is the full call order.
TEST_P(DpWalk, JudgesEachReplyByTheTable) {
  // Worked cases: type 3 or 7 with status 0 is chosen at once, giving one call. With status 1 it
  // is refused, and the calls run (0,0), (0,1) where adapter 1 ends, then (1,0) where adapter 2
  // ends. A type 2 reply with status 0x212 stops types 3 and 7 being chosen later, even on the
  // next adapter. Type 7 with status 0x112 is still chosen after it. Type 5 with status 0x212 is
  // chosen only after a type 2 reply with status 0x112.
  SetDisplays(GetParam().displays);
  const bool chosen = GetParam().chosenUid != 0;
  EXPECT_EQ(IntelCardInitial_DP(), chosen ? 1 : 0);
  std::vector<std::pair<int, int>> calls;
  for (const EnumCall& call : EnumCalls())
    calls.emplace_back(call.device == kA1 ? 0 : call.device == kA2 ? 1 : -1, static_cast<int>(call.index));
  // In ResultOtherThanOkEndsTheAdapter, the S_FALSE reply at adapter 1 index 0 is judged and
  // refused. Adapter 1 ends there, so its type 3 at index 1 is never asked, and adapter 2's 0x32
  // is chosen after two calls. Type 0x107 is refused here, unlike the EDP walk's low-byte match.
  EXPECT_EQ(calls, GetParam().calls);
  EXPECT_EQ(Card_Type, chosen ? INTEL_DP : CARD_NONE);
  EXPECT_EQ(Intel_Mode, chosen ? kIntelModeCui : kIntelModeNone);
  EXPECT_EQ(Card_Found, chosen ? 1 : 0);
  if (chosen) {
    EXPECT_EQ(Cui_Display_Uid, GetParam().chosenUid);
  }
  EXPECT_FALSE(LogHasControlLibraryCalls());
  EXPECT_TRUE(host.boxes.empty());
}

// An index without a display ends the adapter (E_INVALIDARG).
INSTANTIATE_TEST_SUITE_P(
    Replies, DpWalk,
    testing::Values(
        DpCase{"TypeThreeChosen", {{kA1, 0, 0x30, 3, 0, S_OK}}, 0x30, {{0, 0}}},
        DpCase{"TypeThreeStatusOne", {{kA1, 0, 0x30, 3, 1, S_OK}}, 0, {{0, 0}, {0, 1}, {1, 0}}},
        DpCase{"ABlocksTypeThree", {{kA1, 0, 0x20, 2, 0x212, S_OK}, {kA1, 1, 0x30, 3, 0, S_OK}}, 0,
               {{0, 0}, {0, 1}, {0, 2}, {1, 0}}},
        DpCase{"ABlocksTypeThreeOnALaterAdapter", {{kA1, 0, 0x20, 2, 0x212, S_OK}, {kA2, 0, 0x30, 3, 0, S_OK}},
               0, {{0, 0}, {0, 1}, {1, 0}, {1, 1}}},
        DpCase{"TypeSevenChosen", {{kA1, 0, 0x70, 7, 0, S_OK}}, 0x70, {{0, 0}}},
        DpCase{"TypeSevenStatusOne", {{kA1, 0, 0x70, 7, 1, S_OK}}, 0, {{0, 0}, {0, 1}, {1, 0}}},
        DpCase{"ABlocksTypeSeven", {{kA1, 0, 0x20, 2, 0x212, S_OK}, {kA1, 1, 0x70, 7, 0, S_OK}}, 0,
               {{0, 0}, {0, 1}, {0, 2}, {1, 0}}},
        DpCase{"TypeSeven112ChosenWhateverA", {{kA1, 0, 0x20, 2, 0x212, S_OK}, {kA1, 1, 0x71, 7, 0x112, S_OK}},
               0x71, {{0, 0}, {0, 1}}},
        DpCase{"TypeFiveAfterBOnALaterAdapter", {{kA1, 0, 0x20, 2, 0x112, S_OK}, {kA2, 0, 0x50, 5, 0x212, S_OK}},
               0x50, {{0, 0}, {0, 1}, {1, 0}}},
        DpCase{"TypeFiveWithoutB", {{kA1, 0, 0x50, 5, 0x212, S_OK}}, 0, {{0, 0}, {0, 1}, {1, 0}}},
        DpCase{"TypeFiveOtherStatus", {{kA1, 0, 0x20, 2, 0x112, S_OK}, {kA1, 1, 0x50, 5, 0, S_OK}}, 0,
               {{0, 0}, {0, 1}, {0, 2}, {1, 0}}},
        DpCase{"TypeTwoNeverChosen", {{kA1, 0, 0x20, 2, 0, S_OK}}, 0, {{0, 0}, {0, 1}, {1, 0}}},
        DpCase{"WholeTypeCompared", {{kA1, 0, 0x17, 0x107, 0, S_OK}}, 0, {{0, 0}, {0, 1}, {1, 0}}},
        DpCase{"ReplyWithFailureStillJudged", {{kA1, 0, 0x31, 3, 0, S_FALSE}}, 0x31, {{0, 0}}},
        DpCase{"ResultOtherThanOkEndsTheAdapter",
               {{kA1, 0, 0x20, 2, 0, S_FALSE}, {kA1, 1, 0x30, 3, 0, S_OK}, {kA2, 0, 0x32, 3, 0, S_OK}}, 0x32,
               {{0, 0}, {1, 0}}}),
    [](const testing::TestParamInfo<DpCase>& info) { return std::string(info.param.name); });

// An object that answers S_OK at every index it is asked: the walk gives up on an
// adapter after 256 indexes and goes on with the next one.
TEST_F(CuiTest, TheDpWalkEndsAnAdapterThatAnswersAtEveryIndex) {
  // Adapter 1 answers S_OK with type 2 and status 0 at indexes 0 to 999. Such a reply is never
  // chosen, so only the 256-index limit ends that adapter. Adapter 2 index 0 then gives 0x30,
  // which makes 256 + 1 = 257 calls.
  host.displayDevices = {{kA1, 0}, {kA2, 0}};
  SimCui_ClearDisplays();
  for (uint32_t index = 0; index < 1000; ++index) SimCui_SetDisplay(kA1, index, 0x20 + index, 2, 0, S_OK);
  SimCui_SetDisplay(kA2, 0, 0x30, 3, 0, S_OK);
  EXPECT_EQ(IntelCardInitial_DP(), 1);
  EXPECT_EQ(Cui_Display_Uid, 0x30u);
  const std::vector<EnumCall> calls = EnumCalls();
  ASSERT_EQ(calls.size(), 257u);
  for (size_t i = 0; i < 256; ++i) {
    EXPECT_EQ(calls[i].device, kA1);
    EXPECT_EQ(calls[i].index, static_cast<int64_t>(i));
  }
  EXPECT_EQ(calls[256].device, kA2);
  EXPECT_EQ(calls[256].index, 0);
}

// ---- creation -------------------------------------------------------------------------

TEST_F(CuiTest, ARefusedObjectLeadsToTheControlLibrary) {
  // When object creation is refused, EDP initialisation still returns 1 through the control
  // library. Card_Type is set, but Card_Found stays 0, no enumeration happens, ctlInit runs once
  // and no object stays alive.
  SimCui_SetAvailable(0);
  EXPECT_EQ(IntelCardInitial_EDP(), 1);
  EXPECT_EQ(Intel_Mode, kIntelModeIgcl);
  EXPECT_EQ(Card_Type, INTEL_EDP);
  EXPECT_EQ(Card_Found, 0);
  EXPECT_FALSE(cui::HasObject());
  EXPECT_TRUE(SimLogEntries("CuiEnumAttachable").empty());
  EXPECT_EQ(SimLogEntries("ctlInit").size(), 1u);
  EXPECT_EQ(SimCui_LiveObjects(), 0);
}

TEST_F(CuiTest, AnObjectThatChoosesNothingKeepsTheEarlierSelection) {
  // The second walk runs on an empty display list, so it chooses nothing. Card_Type is set to AMD
  // first, to show that the failed walk leaves it and Intel_Mode as they were.
  OpenEdp();
  SimCui_ClearDisplays();
  Card_Type = AMD;
  EXPECT_EQ(IntelCardInitial_EDP(), 0);
  EXPECT_EQ(Card_Type, AMD);
  EXPECT_EQ(Intel_Mode, kIntelModeCui);
  EXPECT_EQ(Card_Found, 0);
  EXPECT_TRUE(cui::HasObject());
  EXPECT_EQ(SimCui_LiveObjects(), 1) << "the earlier object was released";
  EXPECT_FALSE(LogHasControlLibraryCalls());
}

}  // namespace
