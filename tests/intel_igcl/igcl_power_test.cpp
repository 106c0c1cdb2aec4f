// PSR and DPST over the control library: records, lines in their order, failures.
#include <gmock/gmock.h>

#include <functional>

#include "igcl_fixture.h"

using testing::ElementsAre;

namespace {

const char kCapsPsr[] = "ctlGetPowerOptimizationCaps(PSR) returned success\n";
const char kSupportedPsr[] = "GetPowerOptimizationCaps.SupportedFeature = CTL_POWER_OPTIMIZATION_FLAG_PSR \n";

// Builds the 44-byte settings record the simulation is expected to log. Byte 0 holds the size, the
// feature goes in bytes 12 to 15 in host byte order, and enable, level and EPSM go in bytes 16, 26
// and 28. Every other byte stays zero, so a comparison also proves that nothing else was sent. The
// PSR tests pass feature 2 and the DPST tests pass 4.
std::vector<uint8_t> SettingsRecord(uint32_t feature, uint8_t enable, int8_t level, uint8_t epsm) {
  std::vector<uint8_t> record(44, 0);
  record[0] = 44;
  memcpy(&record[12], &feature, 4);
  record[16] = enable;
  // The signed level is stored as its two's-complement byte, so a level of -3 would land here as
  // 0xFD.
  record[26] = static_cast<uint8_t>(level);
  record[28] = epsm;
  return record;
}

// Get_PSR makes two calls in a fixed order: the capability query first, then the setting read.
// Each call prints its success line before the enable value appears.
TEST_F(IgclTest, GetPsrAsksTheCapabilitiesThenTheSettingAndPrintsFourLines) {
  ChooseEdp();
  SimPanel_SetPsr(1);
  EXPECT_EQ(Get_PSR(), 1);
  EXPECT_EQ(host.output, std::string(kCapsPsr) + kSupportedPsr +
                             "ctlGetPowerOptimizationSetting returned success(PSR)\n"
                             "GetPowerSettings.Enable = 1\n");
  EXPECT_THAT(LoggedFunctions(), ElementsAre("ctlGetPowerOptimizationCaps", "ctlGetPowerOptimizationSetting"));
  const std::vector<SimLogEntry> log = SimLogEntries();
  // The capability query addresses output 0 of device 0, which is the output ChooseEdp leaves
  // chosen.
  EXPECT_EQ(static_cast<uint64_t>(log[0].args[0]), SimIgcl_OutputHandle(0, 0));
  // The capability request goes out as a 12-byte record with only its size byte set.
  EXPECT_THAT(EntryBytes(log[0]), ElementsAre(12, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0));
  // The read sends feature 2 with enable 0, so the printed Enable value must come from the panel's
  // reply and not from the request.
  EXPECT_EQ(EntryBytes(log[1]), SettingsRecord(2, 0, 0, 0));
  SimPanel_SetPsr(0);
  // The output is cleared so that only the second read's lines are checked against the panel now
  // switched off.
  host.output.clear();
  EXPECT_EQ(Get_PSR(), 0);
  EXPECT_THAT(host.output, testing::EndsWith("GetPowerSettings.Enable = 0\n"));
}

// The DPST read prints no capability lines at all. The five lines are the settings reply.
TEST_F(IgclTest, GetDpstPrintsTheSettingsFiveLines) {
  ChooseEdp();
  // The expected output shows which printed field each argument feeds: MaxLevels 6, Level -3,
  // IsEPSMEnabled 1.
  SimIgcl_SetDpstFields(6, -3, 1);
  EXPECT_EQ(Get_DPST(), 1);
  EXPECT_EQ(host.output,
            "ctlGetPowerOptimizationSetting returned success(DPST)\n"
            "GetPowerSettings.Enable = 1\n"
            "GetPowerSettings.MaxLevels = 6\n"
            "GetPowerSettings.Level = -3\n"
            "GetPowerSettings.IsEPSMEnabled = 1\n");
  // The request carries only feature 4, so the level and EPSM values printed above were filled in
  // by the reply.
  EXPECT_EQ(EntryBytes(SimLogEntries("ctlGetPowerOptimizationSetting")[0]), SettingsRecord(4, 0, 0, 0));
}

// Describes one switch: the function to call, the record it must send, what it prints, and the
// panel state it must leave.
struct SwitchCase {
  const char* name;
  void (*call)();
  std::vector<uint8_t> record;
  std::string output;
  int psr, dpst;  // the panel's features afterwards, both on before
  // Makes googletest show only the case name in its messages.
  friend void PrintTo(const SwitchCase& c, std::ostream* os) { *os << c.name; }
};

class IgclPowerSwitch : public IgclTest, public testing::WithParamInterface<SwitchCase> {};

// Both features are on before the call. Each case can therefore show that switching one feature
// leaves the other untouched and that no setting read comes before the write.
TEST_P(IgclPowerSwitch, SendsTheSettingWithoutReadingItFirst) {
  ChooseEdp();
  SimPanel_SetPsr(1);
  SimPanel_SetDpst(1);
  const SwitchCase& c = GetParam();
  c.call();
  EXPECT_THAT(LoggedFunctions(), ElementsAre("ctlGetPowerOptimizationCaps", "ctlSetPowerOptimizationSetting"));
  EXPECT_EQ(EntryBytes(SimLogEntries("ctlSetPowerOptimizationSetting")[0]), c.record);
  EXPECT_EQ(host.output, c.output);
  EXPECT_EQ(SimPanel_GetPsr(), c.psr);
  EXPECT_EQ(SimPanel_GetDpst(), c.dpst);
  EXPECT_TRUE(host.boxes.empty());
}

// Both PSR switches print this same text. The DPST switches are also logged calling the capability
// query, yet they print only their set line.
const std::string kPsrSwitched =
    std::string(kCapsPsr) + kSupportedPsr + "ctlSetPowerOptimizationSetting returned success\n";

// The DPST records carry level 4 and EPSM 1 whether enabling or disabling, while the PSR records
// leave both at zero. The lambda turns each case name into the test name, so names must stay
// unique.
INSTANTIATE_TEST_SUITE_P(
    Switches, IgclPowerSwitch,
    testing::Values(
        SwitchCase{"PsrDisable", PSR_Disable, SettingsRecord(2, 0, 0, 0), kPsrSwitched, 0, 1},
        SwitchCase{"PsrEnable", PSR_Enable, SettingsRecord(2, 1, 0, 0), kPsrSwitched, 1, 1},
        SwitchCase{"DpstDisable", DPST_Disable, SettingsRecord(4, 0, 4, 1),
                   "ctlSetPowerOptimizationSetting returned success(DPST)\n", 1, 0},
        SwitchCase{"DpstEnable", DPST_Enable, SettingsRecord(4, 1, 4, 1),
                   "ctlSetPowerOptimizationSetting returned success(DPST)\n", 1, 1}),
    [](const testing::TestParamInfo<SwitchCase>& info) { return std::string(info.param.name); });

// A round trip through the simulated panel: whatever the switches write is what the next reads
// report.
TEST_F(IgclTest, SwitchingOffAndOnIsSeenByTheNextRead) {
  ChooseEdp();
  PSR_Disable();
  DPST_Disable();
  EXPECT_EQ(Get_PSR(), 0);
  EXPECT_EQ(Get_DPST(), 0);
  PSR_Enable();
  DPST_Enable();
  EXPECT_EQ(Get_PSR(), 1);
  EXPECT_EQ(Get_DPST(), 1);
}

// What each of the six prints when one call fails or the feature is not listed.
struct PowerFailure {
  const char* name;
  std::function<void()> arrange;
  // Returns int32_t so that both getters and void switches fit. The switches are wrapped by Run.
  std::function<int32_t()> call;
  std::string output;
  friend void PrintTo(const PowerFailure& c, std::ostream* os) { *os << c.name; }
};

// Adapts a void switch to the int32_t signature. It always returns 0, so for switches the result
// check in the test says nothing and only the output and panel checks matter.
int32_t Run(void (*f)()) {
  f();
  return 0;
}

class IgclPowerFailure : public IgclTest, public testing::WithParamInterface<PowerFailure> {};

// In every case the output stops at the failure line, and no set call succeeds: either none was
// made or the one made returned nonzero. The panel keeps both features on, and no message box
// appears.
TEST_P(IgclPowerFailure, PrintsItsLineAndStops) {
  ChooseEdp();
  const PowerFailure& c = GetParam();
  c.arrange();
  EXPECT_EQ(c.call(), 0);
  EXPECT_EQ(host.output, c.output);
  EXPECT_TRUE(SimLogEntries("ctlSetPowerOptimizationSetting").empty() ||
              SimLogEntries("ctlSetPowerOptimizationSetting")[0].result != 0);
  EXPECT_TRUE(host.boxes.empty());
  EXPECT_EQ(SimPanel_GetPsr(), 1);
  EXPECT_EQ(SimPanel_GetDpst(), 1);
}

// Each helper makes the named call fail with its own code, and the expected lines print that code
// in hex.
auto CapsFail = [] { SimFail_Set("ctlGetPowerOptimizationCaps", 1, 0x42); };
auto GetFail = [] { SimFail_Set("ctlGetPowerOptimizationSetting", 1, 0x43); };
auto SetFail = [] { SimFail_Set("ctlSetPowerOptimizationSetting", 1, 0x44); };
// Advertises only feature 4, so PSR is not listed. NoDpst advertises only feature 2.
auto NoPsr = [] { SimIgcl_SetPowerCaps(4); };
auto NoDpst = [] { SimIgcl_SetPowerCaps(2); };
// A failed capability query prints this same untagged line whichever of the six functions hit it.
const char kCapsFailed[] = "ctlGetPowerOptimizationCaps returned failure code: 0x42\n";

// Across these cases, PSR failure lines carry "(PSR)" after the function name and DPST ones do
// not. An unlisted PSR prints only the capability success line, without the SupportedFeature line.
// An unlisted DPST prints nothing at all.
INSTANTIATE_TEST_SUITE_P(
    Calls, IgclPowerFailure,
    testing::Values(
        PowerFailure{"GetPsrCaps", CapsFail, Get_PSR, kCapsFailed},
        PowerFailure{"GetDpstCaps", CapsFail, Get_DPST, kCapsFailed},
        PowerFailure{"PsrEnableCaps", CapsFail, [] { return Run(PSR_Enable); }, kCapsFailed},
        PowerFailure{"PsrDisableCaps", CapsFail, [] { return Run(PSR_Disable); }, kCapsFailed},
        PowerFailure{"DpstEnableCaps", CapsFail, [] { return Run(DPST_Enable); }, kCapsFailed},
        PowerFailure{"DpstDisableCaps", CapsFail, [] { return Run(DPST_Disable); }, kCapsFailed},
        PowerFailure{"GetPsrSetting", GetFail, Get_PSR,
                     std::string(kCapsPsr) + kSupportedPsr +
                         "ctlGetPowerOptimizationSetting(PSR) returned failure code: 0x43\n"},
        PowerFailure{"GetDpstSetting", GetFail, Get_DPST,
                     "ctlGetPowerOptimizationSetting returned failure code: 0x43\n"},
        PowerFailure{"PsrDisableSet", SetFail, [] { return Run(PSR_Disable); },
                     std::string(kCapsPsr) + kSupportedPsr +
                         "ctlSetPowerOptimizationSetting(PSR) returned failure code: 0x44\n"},
        PowerFailure{"DpstDisableSet", SetFail, [] { return Run(DPST_Disable); },
                     "ctlSetPowerOptimizationSetting returned failure code: 0x44\n"},
        PowerFailure{"GetPsrUnsupported", NoPsr, Get_PSR, kCapsPsr},
        PowerFailure{"PsrDisableUnsupported", NoPsr, [] { return Run(PSR_Disable); }, kCapsPsr},
        PowerFailure{"GetDpstUnsupported", NoDpst, Get_DPST, ""},
        PowerFailure{"DpstDisableUnsupported", NoDpst, [] { return Run(DPST_Disable); }, ""}),
    [](const testing::TestParamInfo<PowerFailure>& info) { return std::string(info.param.name); });

// With Intel_Mode set to none, every power function does nothing, including the ones called
// directly in the igcl namespace. Nothing is logged or printed, and the panel stays as it was.
TEST_F(IgclTest, WithoutALiveControlLibraryThePowerFunctionsDoNothing) {
  ChooseEdp();
  Intel_Mode = kIntelModeNone;
  EXPECT_EQ(Get_PSR(), 0);
  EXPECT_EQ(Get_DPST(), 0);
  PSR_Disable();
  DPST_Disable();
  EXPECT_EQ(igcl::Get_PSR(), 0);
  igcl::DPST_Disable();
  EXPECT_EQ(SimLog_Count(), 0);
  EXPECT_EQ(host.output, "");
  EXPECT_EQ(SimPanel_GetPsr(), 1);
  EXPECT_EQ(SimPanel_GetDpst(), 1);
}

TEST_F(IgclTest, ALaterInitOfAnotherCardTypeStillUsesTheControlLibrary) {
  ChooseEdp();
  // Dispatch follows Intel_Mode, not Card_Type, so a changed card type does not stop the read from
  // reaching the library.
  Card_Type = AMD;  // as a successful AMD initialisation leaves it
  EXPECT_EQ(Get_PSR(), 1);
  EXPECT_EQ(SimLogEntries("ctlGetPowerOptimizationSetting").size(), 1u);
}

// With no Intel choice made, the power functions return 0, call nothing, and leave the control
// library unloaded.
TEST_F(IgclTest, APowerFunctionBeforeAnyIntelChoiceCallsNothing) {
  EXPECT_EQ(Get_PSR(), 0);
  EXPECT_EQ(Get_DPST(), 0);
  PSR_Enable();
  DPST_Enable();
  EXPECT_EQ(SimLog_Count(), 0);
  EXPECT_EQ(host.output, "");
  EXPECT_FALSE(ControlLibLoaded());
}

}  // namespace
