// The shipped Tarnlink6.dll on the AMD card type, in child processes that each have
// their own set of driver files; its boxes are real windows (under Xvfb).
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <windows.h>

#include <sstream>

#include "bind_export.h"
#include "card_interface.h"
#include "child_process.h"
#include "sim_machine.h"

namespace {

using testing::ElementsAre;
using testing::HasSubstr;

// Keeps, in order, the text after each "BOX: " prefix in the child's output. The trailing '\r' of
// a CRLF line is dropped first, so the texts compare exactly. rfind with position 0 works as a
// prefix test.
std::vector<std::string> BoxLines(const std::string& output) {
  std::vector<std::string> boxes;
  std::istringstream lines(output);
  std::string line;
  while (std::getline(lines, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.rfind("BOX: ", 0) == 0) boxes.push_back(line.substr(5));
  }
  return boxes;
}

// Returns 2 when the backend cannot be loaded, which the parent's exit-code check reports.
// Card_Type is printed as two hex digits. The loaded line names whichever of the two library names
// are loaded, so an empty value means neither.
CHILD_PROGRAM(amd_open) {
  HMODULE backend = LoadLibraryA("Tarnlink6.dll");
  if (!backend) return 2;
  auto init = BindExport<InitFn>(backend, "Init");
  auto cardType = BindExport<const uint8_t*>(backend, "Card_Type");
  const int32_t opened = init(AMD);
  printf("Init=%d Card_Type=%02X\n", opened, *cardType);
  printf("loaded=%s%s\n", GetModuleHandleA("atiadlxx.dll") ? "atiadlxx" : "",
         GetModuleHandleA("atiadlxy.dll") ? "atiadlxy" : "");
  return 0;
}

struct LibraryFiles {
  const char* name;
  std::vector<std::string> copies;
  const char* result;
  const char* loaded;
  std::vector<std::string> boxes;
};

class ShippedAmdLibraryFiles : public testing::TestWithParam<LibraryFiles> {};

// Tarnlink6.dll is added to every row's folder. The loaded line is matched together with its
// "\r\n", so "atiadlxx" cannot match as the prefix of a longer value and an empty value matches
// only when no library is loaded.
TEST_P(ShippedAmdLibraryFiles, DecideWhetherTheAmdPathOpens) {
  const LibraryFiles& c = GetParam();
  std::vector<std::string> copies = c.copies;
  copies.push_back("Tarnlink6.dll");
  const ChildResult child = RunChild({"amd_open", {}, copies});
  ASSERT_EQ(child.exitCode, 0) << child.output;
  EXPECT_THAT(child.output, HasSubstr(c.result));
  EXPECT_THAT(child.output, HasSubstr(std::string("loaded=") + c.loaded + "\r\n"));
  EXPECT_EQ(BoxLines(child.output), c.boxes) << child.output;
}

// Puts a library built without the named function under the first name and a full library under
// the second name. Card_Type FF with atiadlxx still loaded shows that the failed init leaves that
// library loaded.
LibraryFiles Lacking(const char* function, const char* box) {
  return {function, {std::string("adl_without_") + function + ".dll=>atiadlxx.dll", "atiadlxy.dll"},
          "Init=0 Card_Type=FF", "atiadlxx", {box}};
}

// A library lacking a function is not passed over for the second name.
const LibraryFiles kLibraryFiles[] = {
    {"FirstName", {"atiadlxx.dll", "atiadlxy.dll"}, "Init=1 Card_Type=02", "atiadlxx", {}},
    {"SecondNameWhenTheFirstIsAbsent", {"atiadlxy.dll"}, "Init=1 Card_Type=02", "atiadlxy", {}},
    {"NeitherName", {}, "Init=0 Card_Type=FF", "", {}},
    Lacking("ADL_Main_Control_Create", "ADL's API is missing!"),
    Lacking("ADL_Main_Control_Destroy", "ADL's API is missing!"),
    Lacking("ADL_Adapter_NumberOfAdapters_Get", "ADL's API is missing!"),
    Lacking("ADL_Adapter_AdapterInfo_Get", "ADL's API is missing!"),
    Lacking("ADL_Display_DisplayInfo_Get", "ADL's API is missing!"),
    Lacking("ADL_Display_DDCBlockAccess_Get", "ADL's API is missing!"),
    Lacking("ADL_Display_NativeAUXChannel_Access", "ADL_Display_NativeAUXChannel_Access API is missing!"),
    Lacking("ADL_Display_WriteAndReadI2C", "ADL_Display_WriteAndReadI2C API is missing!"),
};

INSTANTIATE_TEST_SUITE_P(Folders, ShippedAmdLibraryFiles, testing::ValuesIn(kLibraryFiles),
                         [](const testing::TestParamInfo<LibraryFiles>& info) { return info.param.name; });

// Each step sets one failure and clears it again with SimFail_Set(name, 0, 0) before the next
// step, so later calls succeed. Durations come from SimClock_NowMs. The last step makes the
// context destroy fail inside FreeLib, then tries a read. Returns 3 if Init fails.
CHILD_PROGRAM(amd_failures_and_pauses) {
  HMODULE backend = LoadLibraryA("Tarnlink6.dll");
  if (!backend) return 2;
  auto init = BindExport<InitFn>(backend, "Init");
  auto readDpcd = BindExport<ReadDPCDFn>(backend, "ReadDPCD");
  auto iicRead = BindExport<IICReadFn>(backend, "IICRead");
  auto iicWrite = BindExport<IICWriteFn>(backend, "IICWrite");
  auto iicWriteS = BindExport<IICWrite_SFn>(backend, "IICWrite_S");
  auto freeLib = BindExport<void (*)()>(backend, "FreeLib");
  if (init(AMD) != 1) return 3;
  uint8_t buffer[256] = {};
  const char* aux = "ADL_Display_NativeAUXChannel_Access";
  const char* ddc = "ADL_Display_DDCBlockAccess_Get";

  SimFail_Set(aux, -1, -1);
  double start = SimClock_NowMs();
  const uint8_t dpcd = readDpcd(0, 4, buffer);
  printf("ReadDPCD=%u ms=%.1f\n", dpcd, SimClock_NowMs() - start);
  SimFail_Set(aux, 0, 0);

  SimFail_Set(ddc, -1, -3);
  printf("IICRead=%d\n", iicRead(0x50, 0, 8, buffer));
  SimFail_Set(ddc, 0, 0);

  start = SimClock_NowMs();
  const int32_t written = iicWrite(0x50, 0, 256, buffer);
  printf("IICWrite256=%d ms=%.1f\n", written, SimClock_NowMs() - start);
  start = SimClock_NowMs();
  const int32_t single = iicWriteS(0x50, 1);
  printf("IICWrite_S=%d ms=%.1f\n", single, SimClock_NowMs() - start);

  SimFail_Set("ADL_Main_Control_Destroy", 1, -1);
  freeLib();
  printf("after FreeLib ReadDPCD=%u\n", readDpcd(0, 4, buffer));
  return 0;
}

// Finds the label, then the first "ms=" after it, and parses the number that follows. Returns -1
// if either is missing, which makes the EXPECT_GE checks fail.
double Milliseconds(const std::string& output, const std::string& label) {
  const size_t at = output.find(label);
  if (at == std::string::npos) return -1;
  const size_t ms = output.find("ms=", at);
  return ms == std::string::npos ? -1 : atof(output.c_str() + ms + 3);
}

// The three boxes appear in this order: the AUX read failure, the DDC failure with code -3, and
// the destroy failure from FreeLib. A read after FreeLib returns 255, so the AMD path no longer
// works.
TEST(ShippedAmd, ShowsItsFailuresInRealBoxesAndTakesItsPauses) {
  const ChildResult child = RunChild({"amd_failures_and_pauses", {}, {"Tarnlink6.dll", "atiadlxx.dll"}});
  ASSERT_EQ(child.exitCode, 0) << child.output;
  EXPECT_THAT(BoxLines(child.output), ElementsAre("DPCD read error! ADL error code: -1",
                                                  "I2C Read error! ADL error code: -3", "ADL error code: -1"))
      << child.output;
  EXPECT_THAT(child.output, HasSubstr("ReadDPCD=255"));
  EXPECT_THAT(child.output, HasSubstr("IICRead=0"));
  EXPECT_THAT(child.output, HasSubstr("IICWrite256=1"));
  EXPECT_THAT(child.output, HasSubstr("IICWrite_S=1"));
  EXPECT_THAT(child.output, HasSubstr("after FreeLib ReadDPCD=255"));
  // Ten retry pauses of 10 ms; sixteen chunks with 50 ms after each; 80 ms first.
  EXPECT_GE(Milliseconds(child.output, "ReadDPCD="), 100.0) << child.output;
  // 256 bytes in sixteen chunks means 16-byte chunks, so the write takes at least 16 × 50 = 800
  // ms.
  EXPECT_GE(Milliseconds(child.output, "IICWrite256="), 800.0) << child.output;
  EXPECT_GE(Milliseconds(child.output, "IICWrite_S="), 80.0) << child.output;
}

}  // namespace
