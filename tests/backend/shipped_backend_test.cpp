// The shipped Tarnlink6.dll, loaded as a host loads it.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>

#include "bind_export.h"
#include "card_interface.h"
#include "child_process.h"
#include "pe_exports.h"

namespace {

// ReadExports parses the export table of the built DLL in OutDir. The names must match this set
// exactly, in any order, including the data exports Card_Type and Run_Mode.
TEST(ShippedBackend, ExportsTheCardInterfaceAndTheBackEndsFurtherFunctions) {
  const ExportTable table = ReadExports(OutDir() + "\\Tarnlink6.dll");
  ASSERT_TRUE(table.loaded);
  EXPECT_EQ(table.dllName, "Tarnlink6.dll");
  std::vector<std::string> names;
  for (const auto& entry : table.entries) names.push_back(entry.name);
  EXPECT_THAT(names, testing::UnorderedElementsAre(
                         "Init", "WriteDPCD", "ReadDPCD", "IICWrite", "IICWrite_S", "IICRead", "IICRead_S",
                         "IICWriteWord", "IICReadWord", "IICWriteInt", "IICReadInt", "PSR_Enable",
                         "PSR_Disable", "Get_PSR", "DPST_Enable", "DPST_Disable", "Get_DPST", "AMDCardInitial",
                         "NVCardInitial", "IntelCardInitial_EDP", "IntelCardInitial_DP", "QuorinInitial",
                         "ReadDPCD_AMD", "WriteDPCD_AMD", "ReadDPCD_NV", "WriteDPCD_NV", "ReadDPCD_INTEL",
                         "WriteDPCD_INTEL", "ReadDPCD_QUORIN", "WriteDPCD_QUORIN", "EnumCard", "GetCardInfo",
                         "SelectPort", "GetPortNum", "FreeLib", "Card_Type", "Run_Mode"));
}

// Loads the backend without running anything first and prints its initial data exports and the
// card-name table. Init(4) is the QUORIN entry, and 9 is outside the table.
CHILD_PROGRAM(fresh_backend) {
  HMODULE backend = LoadLibraryA("Tarnlink6.dll");
  if (!backend) return 2;
  auto cardType = BindExport<const uint8_t*>(backend, "Card_Type");
  auto runMode = BindExport<const uint8_t*>(backend, "Run_Mode");
  auto init = BindExport<InitFn>(backend, "Init");
  auto enumCard = BindExport<const char* const* (*)()>(backend, "EnumCard");
  printf("Card_Type=%02X Run_Mode=%u\n", *cardType, *runMode);
  printf("names=%s,%s,%s,%s,%s\n", enumCard()[0], enumCard()[1], enumCard()[2], enumCard()[3], enumCard()[4]);
  printf("Init(4)=%d Card_Type=%02X Init(9)=%d\n", init(4), *cardType, init(9));
  return 0;
}

// FF in Card_Type means no card is selected at load. Init(4) returns 1 and still leaves FF,
// because the placeholder init does not select itself. Init(9) returns 0.
TEST(ShippedBackend, StartsWithNoCardSelected) {
  const ChildResult child = RunChild({"fresh_backend", {}, {"Tarnlink6.dll"}});
  EXPECT_EQ(child.exitCode, 0) << child.output;
  EXPECT_THAT(child.output, testing::HasSubstr("Card_Type=FF Run_Mode=0"));
  EXPECT_THAT(child.output, testing::HasSubstr("names=INTEL_EDP,INTEL_DP,AMD,NVIDIA,QUORIN"));
  EXPECT_THAT(child.output, testing::HasSubstr("Init(4)=1 Card_Type=FF Init(9)=0"));
}

}  // namespace
