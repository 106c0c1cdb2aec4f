// The shipped selector's forwarders: every call reaches the chosen build under its own
// name with its arguments at their full widths, and its result comes back unchanged;
// with no build to reach, each gives its failure value and loads nothing.
#include "selector_probes.h"
#include "selector_run_case.h"

namespace {

// probe is the step name given to the selector script. exportName is the export the selector is
// expected to look up. printed is the line the probe writes to output.
struct ForwardCase {
  std::string probe;
  std::string exportName;
  std::string received;  // what build 7 logs
  std::string printed;
};

std::ostream& operator<<(std::ostream& out, const ForwardCase& c) { return out << c.probe; }

class Forwarding : public testing::TestWithParam<ForwardCase> {};

// Builds 5 and 6 return 0 from Init and build 7 returns 1, so build 7 is chosen. The call step
// must log a load of build 7, a lookup under the export's own name, and build 7's record of the
// arguments.
TEST_P(Forwarding, ReachesTheChosenBuildWithTheArgumentsUnchanged) {
  const ForwardCase& c = GetParam();
  const ChildResult child = RunChild(SelectorScript("5:0 6:0 7:1", {"init:2", "call:" + c.probe}));
  ASSERT_EQ(child.exitCode, 0) << child.output;
  EXPECT_EQ(StepLog(child, "call:" + c.probe),
            (std::vector<std::string>{"- load Tarnlink7.dll", "- lookup " + c.exportName, "7 " + c.received}));
  EXPECT_EQ(OutputLines(child.output), (std::vector<std::string>{"Init(0x2)=1", c.printed}));
}

// The buffer bytes 70 71 72 73 come from build 7's fill. Values wider than 8 or 16 bits, such as
// 0x1A5, 0xF0000, 0xFFFF and 0xFFABCDEF, arrive intact, which shows no parameter was narrowed on
// the way.
INSTANTIATE_TEST_SUITE_P(
    EveryForwarder, Forwarding,
    testing::Values(
        ForwardCase{"ReadDPCD", "ReadDPCD", "ReadDPCD(0x102,4)", "ReadDPCD=0x1 buffer=70717273"},
        ForwardCase{"ReadDPCDLong", "ReadDPCD", "ReadDPCD(0xF0000,20)",
                    "ReadDPCD=0x1 buffer=707172737475767778797A7B7C7D7E7F80818283"},
        ForwardCase{"WriteDPCD", "WriteDPCD", "WriteDPCD(0x600,2,0102)", "WriteDPCD=0x1"},
        ForwardCase{"IICWrite", "IICWrite", "IICWrite(0x50,0x1234,3,A1A2A3)", "IICWrite=1"},
        ForwardCase{"IICWrite_S", "IICWrite_S", "IICWrite_S(0x3C,0x5A)", "IICWrite_S=1"},
        ForwardCase{"IICRead", "IICRead", "IICRead(0x1A5,0x12345678,4,buffer)", "IICRead=1 buffer=70717273"},
        ForwardCase{"IICReadNull", "IICRead", "IICRead(0x50,0x0,-1,null)", "IICRead=1"},
        ForwardCase{"IICRead_S", "IICRead_S", "IICRead_S(0xD0,buffer)", "IICRead_S=1 buffer=7000"},
        ForwardCase{"IICWriteWord", "IICWriteWord", "IICWriteWord(0x3C,0xBEEF,2,0102)", "IICWriteWord=1"},
        ForwardCase{"IICReadWord", "IICReadWord", "IICReadWord(0x13C,0xCAFE,4,buffer)",
                    "IICReadWord=1 buffer=70717273"},
        ForwardCase{"IICWriteInt", "IICWriteInt", "IICWriteInt(0x58,0xFFABCDEF,3,A1A2A3)", "IICWriteInt=1"},
        ForwardCase{"IICReadInt", "IICReadInt", "IICReadInt(0xFFFF,0x89ABCDEF,4,buffer)",
                    "IICReadInt=1 buffer=70717273"},
        ForwardCase{"PSR_Enable", "PSR_Enable", "PSR_Enable()", "PSR_Enable done"},
        ForwardCase{"PSR_Disable", "PSR_Disable", "PSR_Disable()", "PSR_Disable done"},
        ForwardCase{"Get_PSR", "Get_PSR", "Get_PSR()", "Get_PSR=1"},
        ForwardCase{"DPST_Enable", "DPST_Enable", "DPST_Enable()", "DPST_Enable done"},
        ForwardCase{"DPST_Disable", "DPST_Disable", "DPST_Disable()", "DPST_Disable done"},
        ForwardCase{"Get_DPST", "Get_DPST", "Get_DPST()", "Get_DPST=1"}),
    [](const testing::TestParamInfo<ForwardCase>& info) { return info.param.probe; });

// setting is written into build 5's section as Function=value before the call.
struct ResultCase {
  std::string name;
  std::string probe;
  std::string setting;  // Function=value of build 5
  std::string printed;
};

std::ostream& operator<<(std::ostream& out, const ResultCase& c) { return out << c.name; }

class ForwardedResult : public testing::TestWithParam<ResultCase> {};

// Only build 5 exists and its Init succeeds. The read buffers come back as 50 51 52 53, which is
// build 5's fill.
TEST_P(ForwardedResult, ArrivesAsTheBuildGaveIt) {
  const ResultCase& c = GetParam();
  const ChildResult child = RunChild(SelectorScript("5:1", {"init:2", "set:5:" + c.setting, "call:" + c.probe}));
  ASSERT_EQ(child.exitCode, 0) << child.output;
  EXPECT_EQ(OutputLines(child.output), (std::vector<std::string>{"Init(0x2)=1", c.printed}));
}

// The DPCD results are bytes, so 255 prints as 0xFF. The integer results keep their full range,
// for example 0x12345678 arriving as 305419896, and INT_MIN arriving unchanged.
INSTANTIATE_TEST_SUITE_P(
    Widths, ForwardedResult,
    testing::Values(ResultCase{"ReadDpcdFailure", "ReadDPCD", "ReadDPCD=255", "ReadDPCD=0xFF buffer=50515253"},
                    ResultCase{"ReadDpcdZero", "ReadDPCD", "ReadDPCD=0", "ReadDPCD=0x0 buffer=50515253"},
                    ResultCase{"WriteDpcdFailure", "WriteDPCD", "WriteDPCD=255", "WriteDPCD=0xFF"},
                    ResultCase{"WriteDpcdZero", "WriteDPCD", "WriteDPCD=0", "WriteDPCD=0x0"},
                    ResultCase{"IicReadFailure", "IICRead", "IICRead=0", "IICRead=0 buffer=50515253"},
                    ResultCase{"IicReadNegative", "IICRead", "IICRead=-1", "IICRead=-1 buffer=50515253"},
                    ResultCase{"IicWriteIntFullWidth", "IICWriteInt", "IICWriteInt=0x12345678",
                               "IICWriteInt=305419896"},
                    ResultCase{"IicWriteSIntelClosed", "IICWrite_S", "IICWrite_S=255", "IICWrite_S=255"},
                    ResultCase{"IicReadWordLowest", "IICReadWord", "IICReadWord=-2147483648",
                               "IICReadWord=-2147483648 buffer=50515253"},
                    ResultCase{"PsrOff", "Get_PSR", "Get_PSR=0", "Get_PSR=0"},
                    ResultCase{"DpstOff", "Get_DPST", "Get_DPST=0", "Get_DPST=0"},
                    ResultCase{"DpstOddValue", "Get_DPST", "Get_DPST=7", "Get_DPST=7"}),
    [](const testing::TestParamInfo<ResultCase>& info) { return info.param.name; });

// Two probes are variants that reach an existing export: ReadDPCDLong reaches ReadDPCD and
// IICReadNull reaches IICRead.
std::string ExportOf(const std::string& probe) {
  if (probe == "ReadDPCDLong") return "ReadDPCD";
  if (probe == "IICReadNull") return "IICRead";
  return probe;
}

// The output of call:all when no build answers. The DPCD calls give 0xFF, the integer calls give
// 0, the void calls just report done, and read buffers stay all zero.
const std::vector<std::string> kFailureValues = {
    "ReadDPCD=0xFF buffer=00000000", "ReadDPCD=0xFF buffer=0000000000000000000000000000000000000000",
    "WriteDPCD=0xFF", "IICWrite=0", "IICWrite_S=0", "IICRead=0 buffer=00000000", "IICRead=0",
    "IICRead_S=0 buffer=0000", "IICWriteWord=0", "IICReadWord=0 buffer=00000000", "IICWriteInt=0",
    "IICReadInt=0 buffer=00000000", "PSR_Enable done", "PSR_Disable done", "Get_PSR=0", "DPST_Enable done",
    "DPST_Disable done", "Get_DPST=0"};

// Each probe adds one load line and one lookup line, so every forwarder call loads the chosen
// build and looks up its export again.
std::vector<std::string> LookupsOfEveryProbe(const std::string& build) {
  std::vector<std::string> lines;
  for (int i = 0; i < kProbeCount; ++i) {
    lines.push_back("- load " + build);
    lines.push_back("- lookup " + ExportOf(kProbeNames[i]));
  }
  return lines;
}

std::vector<std::string> With(std::vector<std::string> first, const std::vector<std::string>& rest) {
  first.insert(first.end(), rest.begin(), rest.end());
  return first;
}

class NoBuildToReach : public testing::TestWithParam<SelectorRunCase> {};

TEST_P(NoBuildToReach, EveryForwarderGivesItsFailureValue) { CheckSelectorRun(GetParam()); }

// Before Init, or after every build fails it, the call step logs nothing, so nothing was loaded.
// An init-only build is loaded and searched for every export, and each call still gives its
// failure value.
INSTANTIATE_TEST_SUITE_P(
    Forwarders, NoBuildToReach,
    testing::Values(
        SelectorRunCase{"BeforeAnyInit", "5:1 6:1 7:1 8:1 9:1", {"call:all"}, kFailureValues, {{"call:all", {}}}},
        SelectorRunCase{"AfterTotalFailure", "5:0 6:0 7:0 8:0 9:0", {"init:2", "call:all"},
                        With({"Init(0x2)=0"}, kFailureValues), {{"call:all", {}}}},
        SelectorRunCase{"ChosenBuildLacksTheExports", "5:initonly=1", {"init:2", "call:all"},
                        With({"Init(0x2)=1"}, kFailureValues),
                        {{"call:all", LookupsOfEveryProbe("Tarnlink5.dll")}}}),
    CaseName);

}  // namespace
