// Our NVAPI layer and the shipped back-end on the simulated NVIDIA driver: the
// driver library is found at run time by its file name and reached only through
// its one export.
#include <gmock/gmock.h>

#include <windows.h>

#include <algorithm>
#include <cstdio>

#include "bind_export.h"
#include "card_interface.h"
#include "child_process.h"
#include "nvidia_fixture.h"
#include "pe_exports.h"
#include "pe_imports.h"
#include "sim_log.h"

namespace {

using testing::ElementsAre;
using testing::HasSubstr;
using testing::Not;

// Child output with the console's CR LF line ends as plain LF.
std::string Output(const ChildResult& child) {
  std::string text;
  for (char c : child.output)
    if (c != '\r') text.push_back(c);
  return text;
}

// Reads both import tables of the shipped back-end. The list must be non-empty, because
// ImportedLibraries returns an empty list when the DLL fails to load, and an empty list would pass
// the loop. Each name is lower-cased first so that the substring checks ignore case.
TEST(NvidiaLibraries, ShippedBackEndImportsNoNvidiaLibrary) {
  const std::vector<std::string> imports = ImportedLibraries(OutDir() + "\\Tarnlink6.dll");
  ASSERT_FALSE(imports.empty());
  for (std::string name : imports) {
    std::transform(name.begin(), name.end(), name.begin(), [](char c) { return static_cast<char>(tolower(c)); });
    EXPECT_EQ(name.find("nvapi"), std::string::npos) << name;
    EXPECT_EQ(name.find("simmachine"), std::string::npos) << name;
  }
}

// The count is asserted before entries[0] is read, so the name check always has an entry to look
// at.
TEST(NvidiaLibraries, SimulatedDriverExportsOnlyTheQueryFunction) {
  const ExportTable table = ReadExports(OutDir() + "\\nvapi64.dll");
  ASSERT_TRUE(table.loaded);
  ASSERT_EQ(table.entries.size(), 1u);
  EXPECT_EQ(table.entries[0].name, "nvapi_QueryInterface");
}

// NVCardInitial in a process whose folder may lack the driver library.
CHILD_PROGRAM(nvidia_without_driver) {
  HostRecorder host;
  printf("first call=%d\n", NvAPI_EnumPhysicalGPUs(Nv_Gpu_Handles, &Nv_Gpu_Count));
  printf("NvAPI_Initialize=%d\n", NvAPI_Initialize());
  Card_Found = 1;
  const int32_t opened = NVCardInitial();
  printf("NVCardInitial=%d Card_Found=%d Card_Type=%02X boxes=%zu\n", opened, Card_Found, Card_Type,
         host.boxes.size());
  return 0;
}

// No copies are listed, so the child's folder has no nvapi64.dll. Both NvAPI calls give -2,
// NVCardInitial gives 0 with Card_Type FF, and no box is shown.
TEST(NvidiaLibraries, MissingDriverLibraryIsReportedAsNotFound) {
  const ChildResult child = RunChild({"nvidia_without_driver", {}, {}});
  EXPECT_EQ(child.exitCode, 0) << child.output;
  EXPECT_THAT(Output(child), HasSubstr("first call=-2\n"));
  EXPECT_THAT(Output(child), HasSubstr("NvAPI_Initialize=-2\n"));
  EXPECT_THAT(Output(child), HasSubstr("NVCardInitial=0 Card_Found=0 Card_Type=FF boxes=0"));
}

// "=>" stages simmachine.dll under the driver's file name. The library then loads but lacks the
// query export, and the result is still -2, the same as a missing file.
TEST(NvidiaLibraries, DriverLibraryWithoutTheQueryExportIsNotFound) {
  // A DLL of that name that lacks nvapi_QueryInterface.
  const ChildResult child = RunChild({"nvidia_without_driver", {}, {"simmachine.dll=>nvapi64.dll"}});
  EXPECT_EQ(child.exitCode, 0) << child.output;
  EXPECT_THAT(Output(child), HasSubstr("NvAPI_Initialize=-2\n"));
  EXPECT_THAT(Output(child), HasSubstr("NVCardInitial=0"));
}

// With the AUX identifier hidden, ReadDPCD_NV fails with a "No implementation" box and no AUX
// request reaches the driver. Hiding Initialize's identifier after Open makes NvAPI_Initialize
// return -3, not the -2 given for a missing library.
TEST_F(NvidiaTest, UnknownIdentifierReportsNoImplementation) {
  SimNv_HideInterface(kSimNvIdDpAuxChannelControl);
  Open();
  uint8_t buffer[1];
  EXPECT_EQ(ReadDPCD_NV(0, 1, buffer), 0);
  EXPECT_THAT(host.BoxTexts(),
              ElementsAre("ReadDPCD NvAPI_Disp_DpAuxChannelControl(displayId: 100) read failed: No implementation\n"));
  EXPECT_TRUE(SentAuxRequests().empty());
  SimNv_HideInterface(kSimNvIdInitialize);
  EXPECT_EQ(NvAPI_Initialize(), -3);
}

// With no status-text function, the box still appears, but the text after "read failed: " is
// empty.
TEST_F(NvidiaTest, DriverWithoutStatusTextsGivesAnEmptyText) {
  SimNv_HideInterface(kSimNvIdGetErrorMessage);
  Open();
  SimNv_FailAuxRequest(0, kSimNvError, 0);
  EXPECT_EQ(IICWrite_S_NV(0x50, 1), 0);
  EXPECT_THAT(host.BoxTexts(), ElementsAre("NvAPI_Disp_DpAuxChannelControl(displayId: 100) read failed: \n"));
}

// The shipped back-end as the tool loads it, on the simulated NVIDIA machine.
CHILD_PROGRAM(shipped_nvidia) {
  HMODULE backend = LoadLibraryA("Tarnlink6.dll");
  if (!backend) return 2;
  auto init = BindExport<InitFn>(backend, "Init");
  auto readDpcd = BindExport<ReadDPCDFn>(backend, "ReadDPCD");
  auto readDpcdNv = BindExport<ReadDPCDFn>(backend, "ReadDPCD_NV");
  auto writeDpcd = BindExport<WriteDPCDFn>(backend, "WriteDPCD");
  auto iicRead = BindExport<IICReadFn>(backend, "IICRead");
  auto iicWrite = BindExport<IICWriteFn>(backend, "IICWrite");
  // Card_Type is a data export, so it is bound as a pointer and read after Init has set it.
  auto cardType = BindExport<const uint8_t*>(backend, "Card_Type");
  const int32_t opened = init(NVIDIA);
  printf("Init(3)=%d Card_Type=%02X\n", opened, *cardType);
  if (!opened) return 0;
  uint8_t capability[16] = {};
  printf("ReadDPCD=%u", readDpcd(0, 16, capability));
  for (uint8_t byte : capability) printf(" %02X", byte);
  printf("\n");
  uint8_t edid[128] = {};
  uint8_t expected[128];
  // The EDID is compared with the simulated panel's default, not with literal bytes.
  SimPanel_DefaultEdid(expected);
  const int32_t read = iicRead(0x50, 0, 128, edid);
  printf("IICRead=%d edid=%s\n", read, memcmp(edid, expected, 128) ? "wrong" : "right");
  uint8_t block[16];
  // The pattern is 0xC0..0xCF. It is read back with SimPanel_Peek straight from the panel, so the
  // write check does not depend on IICRead.
  for (int i = 0; i < 16; ++i) block[i] = static_cast<uint8_t>(0xC0 + i);
  uint8_t stored[16] = {};
  const int32_t written = iicWrite(0x50, 0xA0, 16, block);
  SimPanel_Peek(0x50, 0xA0, stored, 16);
  printf("IICWrite=%d stored=%s\n", written, memcmp(block, stored, 16) ? "wrong" : "right");
  // The next AUX request succeeds at the driver but the sink defers. The test expects a "Defer
  // received" box and a result of 0.
  SimNv_FailAuxRequest(0, kSimNvOk, kSimNvReplyDefer);
  printf("deferred ReadDPCD=%u\n", readDpcd(0, 1, capability));
  // The next AUX request fails with a generic error, so WriteDPCD shows the error text in a box
  // and returns 0.
  SimNv_FailAuxRequest(0, kSimNvError, 0);
  printf("failed WriteDPCD=%u\n", writeDpcd(0x100, 1, capability));
  // 17 is one more than the 16-byte limit. The test expects a box and a result of 255, not the 0
  // used for driver failures.
  printf("ReadDPCD_NV(17)=%u\n", readDpcdNv(0, 17, capability));
  fflush(stdout);
  return 0;
}

// Message boxes reach the output as lines prefixed "BOX: ". The WriteDPCD box text ends in its own
// newline, so its line ends in two.
TEST(ShippedNvidia, OpensTheSimulatedDriverAndShowsRealBoxes) {
  const ChildResult child = RunChild({"shipped_nvidia", {}, {"Tarnlink6.dll", "nvapi64.dll"}});
  EXPECT_EQ(child.exitCode, 0) << child.output;
  EXPECT_THAT(Output(child), HasSubstr("Init(3)=1 Card_Type=03\n"));
  EXPECT_THAT(Output(child), HasSubstr("ReadDPCD=1 14 1E C4 81 01 01 01 80 02 00 06 00 00 00 84 00\n"));
  EXPECT_THAT(Output(child), HasSubstr("IICRead=1 edid=right\n"));
  EXPECT_THAT(Output(child), HasSubstr("IICWrite=1 stored=right\n"));
  EXPECT_THAT(Output(child), HasSubstr("BOX: ReadDPCD Defer received\n"));
  EXPECT_THAT(Output(child), HasSubstr("deferred ReadDPCD=0\n"));
  EXPECT_THAT(Output(child),
              HasSubstr("BOX: WriteDPCD NvAPI_Disp_DpAuxChannelControl(displayId: 100) read failed: Generic error\n\n"));
  EXPECT_THAT(Output(child), HasSubstr("failed WriteDPCD=0\n"));
  EXPECT_THAT(Output(child), HasSubstr("BOX: The max data length is 16!\n"));
  EXPECT_THAT(Output(child), HasSubstr("ReadDPCD_NV(17)=255\n"));
}

// Copying only the back-end leaves out the driver, so Init returns 0, Card_Type stays FF and no
// box line appears.
TEST(ShippedNvidia, WithoutTheDriverLibraryInitFailsSilently) {
  const ChildResult child = RunChild({"shipped_nvidia", {}, {"Tarnlink6.dll"}});
  EXPECT_EQ(child.exitCode, 0) << child.output;
  EXPECT_THAT(Output(child), HasSubstr("Init(3)=0 Card_Type=FF\n"));
  EXPECT_THAT(Output(child), Not(HasSubstr("BOX: ")));
}

}  // namespace
