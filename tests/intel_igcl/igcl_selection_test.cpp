// The control-library branch of the Intel initialisers, its clean-up and FreeLib.
#include <gmock/gmock.h>

#include <functional>

#include "igcl_fixture.h"

using testing::ElementsAre;
using testing::ElementsAreArray;

namespace {

// The calls a successful choice makes, in order. The device and output enumerations each run
// twice: once for the count, then once for the list.
const std::vector<std::string> kFullWalk = {"ctlInit",
                                            "ctlEnumerateDevices",
                                            "ctlEnumerateDevices",
                                            "ctlEnumerateDisplayOutputs",
                                            "ctlEnumerateDisplayOutputs",
                                            "ctlGetDisplayProperties"};

// The card type to initialise, and the index of the output on device 0 that it is expected to
// pick.
struct Choice {
  uint32_t cardType;
  uint32_t output;
  friend void PrintTo(const Choice& c, std::ostream* os) { *os << "card type " << c.cardType; }
};

class IgclChoice : public IgclTest, public testing::WithParamInterface<Choice> {};

// Two devices are set up, but the walk enumerates outputs of device 0 only. The test checks that
// the choice leaves the library loaded and open, prints nothing, and leaves Card_Found at 0.
TEST_P(IgclChoice, ChoosesItsOutputOfTheFirstDeviceAndKeepsTheLibraryOpen) {
  SimIgcl_SetDeviceCount(2);
  SimIgcl_SetOutputCount(1, 2);
  const Choice choice = GetParam();
  EXPECT_EQ(Init(choice.cardType), 1);
  EXPECT_EQ(Card_Type, choice.cardType);
  EXPECT_EQ(Intel_Mode, kIntelModeIgcl);
  EXPECT_EQ(Card_Found, 0);
  EXPECT_TRUE(ControlLibLoaded());
  EXPECT_EQ(SimIgcl_IsOpen(), 1);
  EXPECT_EQ(host.output, "");
  EXPECT_THAT(LoggedFunctions(), ElementsAreArray(kFullWalk));

  const std::vector<SimLogEntry> log = SimLogEntries();
  std::vector<uint8_t> init(36, 0);
  init[0] = 36;
  init[10] = 1;  // application version 1.0
  EXPECT_EQ(EntryBytes(log[0]), init);
  // Count query without an array, then the array as long as the count.
  EXPECT_THAT(std::vector<int64_t>(log[1].args + 1, log[1].args + 3), ElementsAre(0, 0));
  // Once the count of 2 is known, the list call passes that count, and the simulation logs 1 in
  // the second recorded argument.
  EXPECT_THAT(std::vector<int64_t>(log[2].args + 1, log[2].args + 3), ElementsAre(2, 1));
  EXPECT_EQ(static_cast<uint64_t>(log[3].args[0]), SimIgcl_DeviceHandle(0));
  EXPECT_THAT(std::vector<int64_t>(log[4].args + 1, log[4].args + 3), ElementsAre(2, 1));
  EXPECT_EQ(static_cast<uint64_t>(log[5].args[0]), SimIgcl_OutputHandle(0, choice.output));
  const std::vector<uint8_t> properties = EntryBytes(log[5]);
  // The properties request is a 200-byte record with only its size set. The next line confirms
  // that all 196 remaining bytes are zero.
  EXPECT_EQ(Field32(properties, 0), 200u);
  EXPECT_EQ(std::count(properties.begin() + 4, properties.end(), 0), 196);

  // Every transfer addresses the chosen output.
  uint8_t buffer[4];
  EXPECT_EQ(ReadDPCD(0, 4, buffer), 1);
  ASSERT_EQ(AuxRequests().size(), 1u);
  EXPECT_EQ(AuxRequests()[0].display, SimIgcl_OutputHandle(0, choice.output));
}

// EDP takes output 0 and DP takes output 1.
INSTANTIATE_TEST_SUITE_P(EdpAndDp, IgclChoice, testing::Values(Choice{INTEL_EDP, 0}, Choice{INTEL_DP, 1}));

// A failed branch: clean-up (Intel_Mode 0xFF, the library closed and unloaded), its
// line, and the card type left as it was.
struct Failure {
  const char* name;
  uint32_t cardType;
  std::function<void()> arrange;
  std::string output;
  std::vector<std::string> calls;  // before the closing ctlClose
  friend void PrintTo(const Failure& f, std::ostream* os) { *os << f.name; }
};

// Returns the first steps names of the full walk. For example, Walk(3) gives ctlInit and both
// device enumerations.
std::vector<std::string> Walk(size_t steps) { return {kFullWalk.begin(), kFullWalk.begin() + steps}; }

class IgclFailedChoice : public IgclTest, public testing::WithParamInterface<Failure> {};

// Card_Type is preset to AMD to prove that a failed branch does not overwrite it. ctlClose is
// appended because every failure, even a failing ctlInit, ends with a close.
TEST_P(IgclFailedChoice, CleansUpAndLeavesTheCardType) {
  const Failure& failure = GetParam();
  failure.arrange();
  Card_Type = AMD;
  EXPECT_EQ(Init(failure.cardType), 0);
  EXPECT_EQ(Card_Type, AMD);
  EXPECT_EQ(Intel_Mode, kIntelModeNone);
  EXPECT_EQ(host.output, failure.output);
  EXPECT_TRUE(host.boxes.empty());
  EXPECT_FALSE(ControlLibLoaded());
  EXPECT_EQ(SimIgcl_IsOpen(), 0);
  std::vector<std::string> calls = failure.calls;
  calls.push_back("ctlClose");
  EXPECT_THAT(LoggedFunctions(), ElementsAreArray(calls));
}

// A failing ctlInit, an empty device or output list, and a failed properties call print nothing.
// Enumeration codes are printed in uppercase hex, so 0xabc appears as 0xABC. DP needs a second
// output, so one output fails, even when a later count has grown by four, because the list is read
// only up to the first count. An output the code finds not attached is named by its index.
INSTANTIATE_TEST_SUITE_P(
    Steps, IgclFailedChoice,
    testing::Values(
        Failure{"InitFails", INTEL_EDP, [] { SimFail_Set("ctlInit", 1, 0x40000010); }, "", Walk(1)},
        Failure{"DeviceCountFails", INTEL_EDP, [] { SimFail_Set("ctlEnumerateDevices", 1, 0x1234); },
                "ctlEnumerateDevices returned failure code: 0x1234\n", Walk(2)},
        Failure{"DeviceListFails", INTEL_DP, [] { SimFail_Set(kSimIgclFailDeviceList, 1, 0xabc); },
                "ctlEnumerateDevices returned failure code: 0xABC\n", Walk(3)},
        Failure{"NoDevice", INTEL_EDP, [] { SimIgcl_SetDeviceCount(0); }, "", Walk(3)},
        Failure{"OutputCountFails", INTEL_EDP, [] { SimFail_Set("ctlEnumerateDisplayOutputs", 1, 0x77); },
                "ctlEnumerateDisplayOutputs returned failure code: 0x77\n", Walk(4)},
        Failure{"OutputListFails", INTEL_DP, [] { SimFail_Set(kSimIgclFailOutputList, 1, 0xFFFFFFFF); },
                "ctlEnumerateDisplayOutputs returned failure code: 0xFFFFFFFF\n", Walk(5)},
        Failure{"NoOutput", INTEL_EDP, [] { SimIgcl_SetOutputCount(0, 0); }, "", Walk(5)},
        Failure{"DpWithOneOutput", INTEL_DP, [] { SimIgcl_SetOutputCount(0, 1); }, "", Walk(5)},
        Failure{"GrownCountReadsNoFurtherThanTheList", INTEL_DP,
                [] {
                  SimIgcl_SetOutputCount(0, 1);
                  SimIgcl_SetCountGrowth(4);
                },
                "", Walk(5)},
        Failure{"NullOutputHandle", INTEL_DP, [] { SimIgcl_SetOutputNull(0, 1, 1); }, "", Walk(5)},
        Failure{"PropertiesFail", INTEL_EDP, [] { SimFail_Set("ctlGetDisplayProperties", 1, 0x99); }, "",
                Walk(6)},
        Failure{"EdpNotAttached", INTEL_EDP, [] { SimIgcl_SetOutputFlags(0, 0, 0x5); },
                "Display 0 is not attached, skipping the call for this display\n", Walk(6)},
        Failure{"DpNotAttached", INTEL_DP, [] { SimIgcl_SetOutputFlags(0, 1, 0); },
                "Display 1 is not attached, skipping the call for this display\n", Walk(6)}),
    [](const testing::TestParamInfo<Failure>& info) { return std::string(info.param.name); });

// With a single output, DP fails for lack of index 1, and EDP then succeeds on output 0.
TEST_F(IgclTest, EdpChoosesTheOnlyOutputThatDpCannotUse) {
  SimIgcl_SetOutputCount(0, 1);
  EXPECT_EQ(Init(INTEL_DP), 0);
  EXPECT_EQ(Init(INTEL_EDP), 1);
  EXPECT_EQ(Card_Type, INTEL_EDP);
}

// Select rejects indices below zero and at or past the list's end without asking for properties.
// Each rejection leaves no Intel interface and unloads the library.
TEST_F(IgclTest, AnOutputIndexOutsideTheListChoosesNothing) {
  for (int index : {-1, 2, INT32_MIN}) {
    EXPECT_EQ(igcl::Select(index), 0) << index;
    EXPECT_EQ(Intel_Mode, kIntelModeNone);
    EXPECT_FALSE(ControlLibLoaded());
  }
  EXPECT_TRUE(SimLogEntries("ctlGetDisplayProperties").empty());
}

// A failed DP branch after a successful EDP choice keeps Card_Type at INTEL_EDP but drops the
// Intel mode. Afterwards the transfers return 0xFF, Get_PSR returns 0, the buffer is untouched,
// and the simulation logs no call.
TEST_F(IgclTest, AFailedBranchAfterAChoiceLeavesNoIntelInterface) {
  ChooseEdp();
  SimIgcl_SetOutputFlags(0, 1, 0);
  EXPECT_EQ(Init(INTEL_DP), 0);
  EXPECT_EQ(Card_Type, INTEL_EDP);
  EXPECT_EQ(Intel_Mode, kIntelModeNone);
  EXPECT_FALSE(ControlLibLoaded());
  SimLog_Clear();
  uint8_t buffer[4] = {0xA5, 0xA5, 0xA5, 0xA5};
  EXPECT_EQ(ReadDPCD(0, 4, buffer), 0xFF);
  EXPECT_EQ(WriteDPCD(0, 4, buffer), 0xFF);
  EXPECT_EQ(IICRead(0x50, 0, 4, buffer), 0xFF);
  EXPECT_EQ(Get_PSR(), 0);
  EXPECT_EQ(buffer[0], 0xA5);
  EXPECT_EQ(SimLog_Count(), 0);
  EXPECT_TRUE(host.boxes.empty());
}

// A new initialisation first closes what the earlier choice left, then starts afresh.
TEST_F(IgclTest, ASecondInitialisationClosesTheEarlierChoiceFirst) {
  ChooseEdp();
  EXPECT_EQ(Init(INTEL_DP), 1);
  // The earlier choice is closed before the new walk's ctlInit.
  std::vector<std::string> calls = {"ctlClose"};
  calls.insert(calls.end(), kFullWalk.begin(), kFullWalk.end());
  EXPECT_THAT(LoggedFunctions(), ElementsAreArray(calls));
  EXPECT_EQ(SimLogEntries("ctlClose")[0].result, 0);  // the earlier handle, still valid
  EXPECT_EQ(Card_Type, INTEL_DP);
  EXPECT_EQ(Intel_Mode, kIntelModeIgcl);
  EXPECT_EQ(SimIgcl_IsOpen(), 1);
  SimLog_Clear();
  uint8_t buffer[4];
  EXPECT_EQ(ReadDPCD(0, 4, buffer), 1);
  // Transfers now address output 1, the DP choice, rather than the earlier EDP output.
  EXPECT_EQ(AuxRequests()[0].display, SimIgcl_OutputHandle(0, 1));
}

// FreeLib closes and unloads the library but leaves Intel_Mode and Card_Type set. Later calls
// therefore fail with 0x40000001 without reaching the simulation.
TEST_F(IgclTest, FreeLibClosesTheLibraryAndLaterCallsNeverReachIt) {
  ChooseEdp();
  FreeLib();
  EXPECT_THAT(LoggedFunctions(), ElementsAre("ctlClose"));
  EXPECT_EQ(SimLogEntries("ctlClose")[0].result, 0);
  EXPECT_FALSE(ControlLibLoaded());
  EXPECT_EQ(Intel_Mode, kIntelModeIgcl);
  EXPECT_EQ(Card_Type, INTEL_EDP);
  SimLog_Clear();

  uint8_t buffer[4] = {0xA5, 0xA5, 0xA5, 0xA5};
  EXPECT_EQ(ReadDPCD(0, 4, buffer), 0xFF);
  // Unlike ReadDPCD's 0xFF, the failed I2C read returns 0. Only the DPCD read raises a message
  // box.
  EXPECT_EQ(IICRead(0x50, 0, 4, buffer), 0);
  EXPECT_EQ(Get_PSR(), 0);
  // A second FreeLib calls nothing.
  FreeLib();
  EXPECT_EQ(SimLog_Count(), 0);
  EXPECT_EQ(buffer[0], 0xA5);
  EXPECT_THAT(host.BoxTexts(), ElementsAre("DPCD read error code: 40000001"));
  EXPECT_EQ(host.output,
            "ctlAUXAccess for Native Aux DPCD Read returned failure code: 0x40000001\n"
            "ctlAUXAccess for I2C write returned failure code: 0x40000001\n"
            "ctlGetPowerOptimizationCaps returned failure code: 0x40000001\n");

  // A new initialisation opens the library again.
  EXPECT_EQ(Init(INTEL_EDP), 1);
  EXPECT_TRUE(ControlLibLoaded());
  EXPECT_EQ(ReadDPCD(0, 4, buffer), 1);
}

}  // namespace
