// The shipped Tarnlink6.dll on the simulated control library, each case in a fresh
// process whose folder holds the DLLs it needs, loaded by bare name from there.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>

#include "bind_export.h"
#include "card_interface.h"
#include "child_process.h"
#include "sim_igcl.h"

using testing::HasSubstr;

namespace {

// Loads the back-end by bare name from the child's folder, then binds each export. The module
// member is declared first, so it is loaded before any binding. The children check only init and
// return 2 when it is missing.
struct Backend {
  HMODULE module = LoadLibraryA("Tarnlink6.dll");
  InitFn init = BindExport<InitFn>(module, "Init");
  ReadDPCDFn readDpcd = BindExport<ReadDPCDFn>(module, "ReadDPCD");
  IICReadFn iicRead = BindExport<IICReadFn>(module, "IICRead");
  IICWriteFn iicWrite = BindExport<IICWriteFn>(module, "IICWrite");
  IICWriteWordFn iicWriteWord = BindExport<IICWriteWordFn>(module, "IICWriteWord");
  Get_PSRFn getPsr = BindExport<Get_PSRFn>(module, "Get_PSR");
  PSR_DisableFn psrDisable = BindExport<PSR_DisableFn>(module, "PSR_Disable");
  PSR_EnableFn psrEnable = BindExport<PSR_EnableFn>(module, "PSR_Enable");
  void (*freeLib)() = BindExport<void (*)()>(module, "FreeLib");
  // Card_Type is a data export, read through this pointer after each Init.
  const uint8_t* cardType = BindExport<const uint8_t*>(module, "Card_Type");
};

// The back-end writes through its own C run-time: flush ours after each line.
void Say(const char* format, ...) {
  va_list args;
  va_start(args, format);
  vprintf(format, args);
  va_end(args);
  fflush(stdout);
}

// Reports whether ControlLib.dll is already in the process, without loading it.
bool ControlLibLoaded() { return GetModuleHandleA("ControlLib.dll") != nullptr; }

// Strips carriage returns so the expectations can be written with bare newlines.
std::string WithoutCarriageReturns(std::string text) {
  text.erase(std::remove(text.begin(), text.end(), '\r'), text.end());
  return text;
}

const char kCapsPsr[] = "ctlGetPowerOptimizationCaps(PSR) returned success\n";
const char kSupportedPsr[] = "GetPowerOptimizationCaps.SupportedFeature = CTL_POWER_OPTIMIZATION_FLAG_PSR \n";

// Runs one whole session: choose EDP, read DPCD, read I2C address 0x50, then get, disable and
// enable PSR, then FreeLib and one more read. The bracketed markers split the back-end's printed
// lines by step.
CHILD_PROGRAM(igcl_session) {
  Backend backend;
  if (!backend.init) return 2;
  const int32_t chosen = backend.init(INTEL_EDP);
  // INTEL_EDP prints as Init(0), and the test expects Card_Type 00 after it.
  Say("Init(0)=%d Card_Type=%02X loaded=%d\n", chosen, *backend.cardType, ControlLibLoaded());
  uint8_t dpcd[16] = {};
  const int read = backend.readDpcd(0, 16, dpcd);
  Say("ReadDPCD=%d revision=%02X\n", read, dpcd[0]);
  uint8_t edid[16] = {};
  const int32_t i2c = backend.iicRead(0x50, 0, 16, edid);
  Say("IICRead=%d header=%02X%02X\n", i2c, edid[0], edid[1]);
  Say("[get]\n");
  Say("Get_PSR=%d\n", backend.getPsr());
  Say("[disable]\n");
  backend.psrDisable();
  Say("panel=%d\n", SimPanel_GetPsr());
  Say("Get_PSR=%d\n", backend.getPsr());
  Say("[enable]\n");
  backend.psrEnable();
  Say("panel=%d\n", SimPanel_GetPsr());
  Say("[freelib]\n");
  backend.freeLib();
  const bool loaded = ControlLibLoaded();
  // The library state is captured before this read, so the printed loaded flag reflects FreeLib
  // alone.
  const int afterFree = backend.readDpcd(0, 16, dpcd);
  Say("loaded=%d ReadDPCD=%d\n", loaded, afterFree);
  return 0;
}

TEST(IgclShipped, OpensTheControlLibraryReadsDpcdAndSwitchesPsr) {
  // Each case names the child program, its arguments, and the DLLs placed in its folder.
  const ChildResult child = RunChild({"igcl_session", {}, {"Tarnlink6.dll", "ControlLib.dll"}});
  ASSERT_EQ(child.exitCode, 0) << child.output;
  const std::string out = WithoutCarriageReturns(child.output);
  EXPECT_THAT(out, HasSubstr("Init(0)=1 Card_Type=00 loaded=1\n"));
  // The revision byte and the two header bytes are the values the simulated library returns.
  EXPECT_THAT(out, HasSubstr("ReadDPCD=1 revision=14\n"));
  EXPECT_THAT(out, HasSubstr("IICRead=1 header=00FF\n"));
  EXPECT_THAT(out, HasSubstr(std::string("[get]\n") + kCapsPsr + kSupportedPsr +
                             "ctlGetPowerOptimizationSetting returned success(PSR)\n"
                             "GetPowerSettings.Enable = 1\nGet_PSR=1\n"));
  EXPECT_THAT(out, HasSubstr(std::string("[disable]\n") + kCapsPsr + kSupportedPsr +
                             "ctlSetPowerOptimizationSetting returned success\npanel=0\n"));
  EXPECT_THAT(out, HasSubstr("GetPowerSettings.Enable = 0\nGet_PSR=0\n"));
  EXPECT_THAT(out, HasSubstr(std::string("[enable]\n") + kCapsPsr + kSupportedPsr +
                             "ctlSetPowerOptimizationSetting returned success\npanel=1\n"));
  // After FreeLib the library is unloaded and a transfer fails without reaching it.
  // The box first, then the line.
  EXPECT_THAT(out, HasSubstr("BOX: DPCD read error code: 40000001\n"
                             "ctlAUXAccess for Native Aux DPCD Read returned failure code: 0x40000001\n"
                             "loaded=0 ReadDPCD=255\n"));
}

// Tries EDP and then DP in the same process, printing the outcome after each attempt.
CHILD_PROGRAM(igcl_init_only) {
  Backend backend;
  if (!backend.init) return 2;
  for (uint32_t type : {INTEL_EDP, INTEL_DP}) {
    const int32_t chosen = backend.init(type);
    Say("Init(%u)=%d Card_Type=%02X loaded=%d\n", type, chosen, *backend.cardType, ControlLibLoaded());
  }
  return 0;
}

// Without ControlLib.dll, each attempt prints a failed device enumeration with 0x40000001 and
// leaves Card_Type reading FF.
TEST(IgclShipped, WithoutTheLibraryTheDeviceEnumerationReportsIt) {
  const ChildResult child = RunChild({"igcl_init_only", {}, {"Tarnlink6.dll"}});
  ASSERT_EQ(child.exitCode, 0) << child.output;
  EXPECT_EQ(WithoutCarriageReturns(child.output),
            "ctlEnumerateDevices returned failure code: 0x40000001\n"
            "Init(0)=0 Card_Type=FF loaded=0\n"
            "ctlEnumerateDevices returned failure code: 0x40000001\n"
            "Init(1)=0 Card_Type=FF loaded=0\n");
}

// Shows that Init still succeeds on the reduced library while the DPCD read fails, leaving the
// 0xA5 pattern in the buffer. The PSR disable is checked against the panel afterwards.
CHILD_PROGRAM(igcl_missing_functions) {
  Backend backend;
  if (!backend.init) return 2;
  Say("Init(0)=%d\n", backend.init(INTEL_EDP));
  uint8_t dpcd[4] = {0xA5, 0xA5, 0xA5, 0xA5};
  const int read = backend.readDpcd(0, 4, dpcd);
  Say("ReadDPCD=%d kept=%02X\n", read, dpcd[0]);
  Say("[disable]\n");
  backend.psrDisable();
  Say("panel=%d\n", SimPanel_GetPsr());
  return 0;
}

TEST(IgclShipped, ALibraryWithoutAFunctionFailsThatCallOnly) {
  const ChildResult child =
      RunChild({"igcl_missing_functions", {}, {"Tarnlink6.dll", "ControlLib_noaux.dll=>ControlLib.dll"}});
  ASSERT_EQ(child.exitCode, 0) << child.output;
  const std::string out = WithoutCarriageReturns(child.output);
  EXPECT_THAT(out, HasSubstr("Init(0)=1\n"));
  EXPECT_THAT(out, HasSubstr("BOX: DPCD read error code: 40000001\n"
                             "ctlAUXAccess for Native Aux DPCD Read returned failure code: 0x40000001\n"
                             "ReadDPCD=255 kept=A5\n"));
  // The PSR disable's set call also fails with 0x40000001 after a successful capability query, so
  // the panel stays on.
  EXPECT_THAT(out, HasSubstr(std::string("[disable]\n") + kCapsPsr + kSupportedPsr +
                             "ctlSetPowerOptimizationSetting(PSR) returned failure code: 0x40000001\npanel=1\n"));
}

// The pause after each chunk of a write follows "delaytime" of ./tarnlink.ini; as
// real sleeps, only lower bounds are asserted.
CHILD_PROGRAM(igcl_timed_write) {
  Backend backend;
  // Exit code 2 marks a missing Init export or a failed choice, and the parent then stops at its
  // exit-code assertion.
  if (!backend.init || backend.init(INTEL_EDP) != 1) return 2;
  // argv[0] gives the write length. An argv[1] starting with 'w' selects the word write to address
  // 0x3C, and anything else selects the byte write to 0x50.
  const int32_t length = atoi(argv[0]);
  uint8_t data[64] = {};
  const double start = SimClock_NowMs();
  const int32_t result = argv[1][0] == 'w' ? backend.iicWriteWord(0x3C, 0, length, data)
                                           : backend.iicWrite(0x50, 0, length, data);
  Say("result=%d elapsed=%.0f\n", result, SimClock_NowMs() - start);
  return 0;
}

struct TimedWrite {
  const char* delaytime;
  const char* length;
  const char* member;  // "b": IICWrite, "w": IICWriteWord
  double atLeastMs;
  friend void PrintTo(const TimedWrite& c, std::ostream* os) { *os << "delaytime " << c.delaytime; }
};

class IgclShippedPause : public testing::TestWithParam<TimedWrite> {};

TEST_P(IgclShippedPause, LastsAtLeastItsPauses) {
  const TimedWrite& c = GetParam();
  // The ini file is written into the child's folder with Windows line endings.
  ChildSpec spec{"igcl_timed_write", {c.length, c.member}, {"Tarnlink6.dll", "ControlLib.dll"}};
  spec.files = {{"tarnlink.ini", std::string("[tarnlink]\r\ndelaytime=") + c.delaytime + "\r\n"}};
  const ChildResult child = RunChild(spec);
  ASSERT_EQ(child.exitCode, 0) << child.output;
  double elapsed = -1;
  // The search requires result 1. The 17 skipped characters are the length of "result=1 elapsed=".
  const size_t at = child.output.find("result=1 elapsed=");
  ASSERT_NE(at, std::string::npos) << child.output;
  elapsed = atof(child.output.c_str() + at + 17);
  EXPECT_GE(elapsed, c.atLeastMs);
}

// Each bound sits one millisecond under the total it checks. For example, two chunks with 250 ms
// pauses give 500 ms, checked against 499, and 70000 kept in 16 bits becomes 4464, checked against
// 4463.
INSTANTIATE_TEST_SUITE_P(Settings, IgclShippedPause,
                         testing::Values(TimedWrite{"250", "16", "b", 499},          // two chunks
                                         TimedWrite{"70000", "8", "b", 4463},        // kept in 16 bits: 4464
                                         TimedWrite{"1000", "16", "w", 39}));        // the word write's own 20 ms

}  // namespace
