// The stand-in tool program, started as the launcher starts it: from its package
// folder, with that folder as working directory, binding the shipped selector.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "child_process.h"
#include "sim_machine.h"

namespace {

// Splits text into lines and drops the CR of CRLF endings. Unlike OutputLines it keeps empty
// lines, so comparing against a whole file also checks its blank lines.
std::vector<std::string> TextLines(const std::string& content) {
  std::vector<std::string> lines;
  std::istringstream text(content);
  std::string line;
  while (std::getline(text, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

// A file that cannot be opened reads as empty and so gives no lines.
std::vector<std::string> FileLines(const std::string& path) { return TextLines(ReadFileBytes(path)); }

// Runs the tool from its own folder with that folder as working directory. The env entries are
// added to, or replace, the inherited environment.
ProgramResult RunTool(const std::string& folder, const std::vector<std::pair<std::wstring, std::wstring>>& env = {}) {
  ProgramSpec spec;
  spec.program = Widen(folder + "\\standin_tool.exe");
  spec.workingDirectory = Widen(folder);
  spec.environment = env;
  return RunProgram(spec);
}

struct ToolCase {
  std::string name;
  std::string configIni;   // empty: no settings file
  std::string build5;    // settings of the stand-in build 5 (the only build)
  int exitCode;
  std::vector<std::string> calls;  // what build 5 received, in order
  // Whether edid_backup.bin must exist after the run.
  bool backup;
  // Each of these lines must appear both in tool.log and in the tool's printed output, anywhere
  // and in any order.
  std::vector<std::string> reported;  // lines the tool must report
};

std::ostream& operator<<(std::ostream& out, const ToolCase& c) { return out << c.name; }

class StandinTool : public testing::TestWithParam<ToolCase> {};

TEST_P(StandinTool, DoesWhatThePackagedToolDoes) {
  const ToolCase& c = GetParam();
  const std::string folder = NewFolder("standin_tool");
  ASSERT_TRUE(CopyOutFile("standin_tool.exe", folder + "\\standin_tool.exe"));
  ASSERT_TRUE(CopyOutFile("Tarnlink.dll", folder + "\\Tarnlink.dll"));
  // Only build 5 gets a sub-folder, so the selector has no other build to move on to.
  ASSERT_TRUE(CopyOutFile("selector_fake_build.dll", folder + "\\tarnlink5\\Tarnlink5.dll"));
  WriteFileBytes(folder + "\\tarnlink5\\ControlLib.dll", "control 5");
  WriteFileBytes(folder + "\\builds.ini", "[build5]\r\n" + c.build5);
  if (!c.configIni.empty()) WriteFileBytes(folder + "\\config.ini", c.configIni);

  const ProgramResult run = RunTool(folder);
  EXPECT_EQ(run.exitCode, c.exitCode) << run.output;
  // calls.log is compared in full and in order, so an extra or missing call to build 5 fails the
  // case.
  EXPECT_EQ(FileLines(folder + "\\calls.log"), c.calls);
  EXPECT_EQ(FileExists(folder + "\\edid_backup.bin"), c.backup);
  const std::vector<std::string> log = FileLines(folder + "\\tool.log");
  for (const auto& line : c.reported) {
    EXPECT_THAT(log, testing::Contains(line));
    EXPECT_THAT(TextLines(run.output), testing::Contains(line));
  }
}

// Init, Get_PSR and Get_DPST all return 1, so both features read as on.
const char kAllOk[] = "Init=1\r\nGet_PSR=1\r\nGet_DPST=1\r\n";

// The cases show several behaviours. A feature is switched off before the transfers, and on again
// after them, only when its Get_ function returns exactly 1; a 2 is left alone. The card type
// comes from [config] cardtype in config.ini and is 2 without that file. A failed Init ends the
// run with no further call. Features come back even when both reads fail, and then no backup is
// written. Every case expects exit code 1.
INSTANTIATE_TEST_SUITE_P(
    Runs, StandinTool,
    testing::Values(
        ToolCase{"SwitchesFeaturesOffAroundItsTransfers", "", kAllOk, 1,
                 {"5 Init(0x2) ControlLib=control 5", "5 Get_PSR()", "5 PSR_Disable()", "5 Get_DPST()",
                  "5 DPST_Disable()", "5 ReadDPCD(0x0,16)", "5 IICRead(0x50,0x0,128,buffer)", "5 PSR_Enable()",
                  "5 DPST_Enable()"},
                 true,
                 {"Init(2) = 1", "PSR was on: switched off", "DPST was on: switched off",
                  "ReadDPCD(0x00000, 16) = 0x01: 50 51 52 53 54 55 56 57 58 59 5A 5B 5C 5D 5E 5F",
                  "EDID backed up to \"edid_backup.bin\"", "EDID checksum: invalid (sum 0xC0)",
                  "PSR switched on again", "DPST switched on again"}},
        ToolCase{"LeavesFeaturesThatAreOffAlone", "", "Init=1\r\nGet_PSR=0\r\nGet_DPST=0\r\n", 1,
                 {"5 Init(0x2) ControlLib=control 5", "5 Get_PSR()", "5 Get_DPST()", "5 ReadDPCD(0x0,16)",
                  "5 IICRead(0x50,0x0,128,buffer)"},
                 true,
                 {"PSR is off", "DPST is off"}},
        ToolCase{"SwitchesOnlyWhatReadsOne", "", "Init=1\r\nGet_PSR=0\r\nGet_DPST=2\r\n", 1,
                 {"5 Init(0x2) ControlLib=control 5", "5 Get_PSR()", "5 Get_DPST()", "5 ReadDPCD(0x0,16)",
                  "5 IICRead(0x50,0x0,128,buffer)"},
                 true,
                 {}},
        ToolCase{"TakesItsCardTypeFromItsSettings", "[config]\r\ncardtype=3\r\n", "Init=1\r\nGet_PSR=0\r\nGet_DPST=1\r\n", 1,
                 {"5 Init(0x3) ControlLib=control 5", "5 Get_PSR()", "5 Get_DPST()", "5 DPST_Disable()",
                  "5 ReadDPCD(0x0,16)", "5 IICRead(0x50,0x0,128,buffer)", "5 DPST_Enable()"},
                 true,
                 {"Init(3) = 1"}},
        ToolCase{"EndsWhenInitFails", "", "Init=0\r\n", 1, {"5 Init(0x2) ControlLib=control 5"}, false,
                 {"Init(2) = 0", "no back-end build opened card type 2; ending"}},
        ToolCase{"FailedReadsWriteNoBackupAndTheFeaturesComeBack", "",
                 "Init=1\r\nGet_PSR=1\r\nGet_DPST=0\r\nReadDPCD=255\r\nIICRead=0\r\n", 1,
                 {"5 Init(0x2) ControlLib=control 5", "5 Get_PSR()", "5 PSR_Disable()", "5 Get_DPST()",
                  "5 ReadDPCD(0x0,16)", "5 IICRead(0x50,0x0,128,buffer)", "5 PSR_Enable()"},
                 false,
                 {"ReadDPCD(0x00000, 16) = 0xFF: receiver capability not read",
                  "IICRead(0x50, 0, 128) = 0: EDID not read, no backup written", "PSR switched on again"}}),
    [](const testing::TestParamInfo<ToolCase>& info) { return info.param.name; });

// Only build 7 exists and only its Init result is set, so the backup holds whatever build 7's
// IICRead returned.
TEST(StandinTool, BacksUpExactlyTheBytesItRead) {
  const std::string folder = NewFolder("standin_tool");
  ASSERT_TRUE(CopyOutFile("standin_tool.exe", folder + "\\standin_tool.exe"));
  ASSERT_TRUE(CopyOutFile("Tarnlink.dll", folder + "\\Tarnlink.dll"));
  ASSERT_TRUE(CopyOutFile("selector_fake_build.dll", folder + "\\tarnlink7\\Tarnlink7.dll"));
  WriteFileBytes(folder + "\\builds.ini", "[build7]\r\nInit=1\r\n");
  // The exit code is not checked here, only the backup's bytes.
  RunTool(folder);
  std::string expected;
  // The expected bytes are 0x70, 0x71 ... 0xEF. Their sum is 22464 = 87 * 256 + 0xC0, so the
  // checksum byte sum is 0xC0, not 0. The same is true of any 128 consecutive values starting at a
  // multiple of 0x10, which matches the "invalid (sum 0xC0)" line of the first case.
  for (int i = 0; i < 128; ++i) expected.push_back(static_cast<char>(0x70 + i));
  EXPECT_EQ(ReadFileBytes(folder + "\\edid_backup.bin"), expected);
}

// The whole chain on the simulated AMD machine: the tool, the selector and the real
// back-end builds in a package folder, the simulated drivers on the search path
// outside it, where Windows would find the real ones.
TEST(ToolChain, BacksUpThePanelsEdidThroughTheRealBuilds) {
  const std::string package = NewFolder("tool_chain");
  // The drivers go into a sibling folder outside the package, so they can only be found through
  // PATH.
  const std::string drivers = package + "-drivers";
  ASSERT_TRUE(CopyOutFile("standin_tool.exe", package + "\\standin_tool.exe"));
  ASSERT_TRUE(CopyOutFile("Tarnlink.dll", package + "\\Tarnlink.dll"));
  for (int n = 5; n <= 9; ++n) {
    const std::string build = "Tarnlink" + std::to_string(n) + ".dll";
    const std::string folder = package + "\\tarnlink" + std::to_string(n);
    ASSERT_TRUE(CopyOutFile(build, folder + "\\" + build));
    // ControlLib.dll is copied into each build folder only when the output folder has one; its
    // absence does not fail the test.
    if (FileExists(OutDir() + "\\ControlLib.dll")) CopyOutFile("ControlLib.dll", folder + "\\ControlLib.dll");
  }
  WriteFileBytes(package + "\\tarnlink.ini", "[tarnlink]\r\ndelaytime=10\r\n");
  for (const char* driver : {"atiadlxx.dll", "simmachine.dll"}) ASSERT_TRUE(CopyOutFile(driver, drivers + "\\" + driver));
  // nvapi64.dll is copied if present, with no assertion, unlike the two drivers above.
  for (const char* driver : {"nvapi64.dll"}) CopyOutFile(driver, drivers + "\\" + driver);

  // 32768 wide characters is the largest size of an environment variable, so the whole PATH fits.
  wchar_t path[32768] = {};
  GetEnvironmentVariableW(L"PATH", path, 32768);
  // The drivers folder is put first on PATH, so it is searched before every folder of the
  // inherited path.
  const ProgramResult run = RunTool(package, {{L"PATH", Widen(drivers) + L";" + path}});
  EXPECT_EQ(run.exitCode, 0) << run.output;
  EXPECT_THAT(TextLines(run.output), testing::Contains("Init(2) = 1"));
  EXPECT_THAT(TextLines(run.output), testing::Contains("EDID checksum: valid"));
  uint8_t edid[128];
  // The backup must equal, byte for byte, the 128-byte EDID that SimPanel_DefaultEdid gives for
  // the simulated panel.
  SimPanel_DefaultEdid(edid);
  EXPECT_EQ(ReadFileBytes(package + "\\edid_backup.bin"), std::string(reinterpret_cast<char*>(edid), sizeof edid));
  // The driver must not end up in the package folder; only the drivers folder held it.
  EXPECT_FALSE(FileExists(package + "\\atiadlxx.dll"));
}

}  // namespace
