// The shipped Tarnlink6.dll on the simulated CUI server, in child processes that
// enable the server through their environment; real boxes under Xvfb.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <windows.h>

#include <cstdio>

#include "bind_export.h"
#include "card_interface.h"
#include "child_process.h"
#include "intel/cui_object.h"
#include "sim_cui.h"
#include "sim_log.h"

namespace {

// Members initialise in declaration order, so module is loaded before any export is bound. The
// macro turns each card-interface entry into a member of type name##Fn, bound to the export of the
// same name.
struct Backend {
  HMODULE module = LoadLibraryA("Tarnlink6.dll");
#define BACKEND_FUNCTION(name, result, params, args) name##Fn name = BindExport<name##Fn>(module, #name);
  CARD_INTERFACE_FUNCTIONS(BACKEND_FUNCTION)
#undef BACKEND_FUNCTION
  void (*FreeLib)() = BindExport<void (*)()>(module, "FreeLib");
  // Card_Type is read through the exported variable's address, so the child sees the back-end's
  // own copy.
  const uint8_t* cardType = BindExport<const uint8_t*>(module, "Card_Type");
};

// Keeps the first four bytes of the last CuiGetData entry for the aux block. If there is none, the
// uid is 0.
uint32_t LastAuxUid() {
  uint32_t uid = 0;
  for (const SimLogEntry& entry : SimLogEntries("CuiGetData")) {
    if (entry.args[0] != kSimCuiAuxBlock) continue;
    memcpy(&uid, entry.bytes, 4);
  }
  return uid;
}

// Whether this process reached the display, so that its boxes are real windows.
bool HasDisplay() {
  // A 1x1 popup window is created and destroyed at once. Creating it succeeds only when the
  // process has a display.
  HWND probe = CreateWindowExA(0, "STATIC", "probe", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
  if (probe) DestroyWindow(probe);
  return probe != nullptr;
}

// argv[0] is the card type. The child returns 2 when the back-end or FreeLib cannot be bound, so
// the parent's exit-code check fails.
CHILD_PROGRAM(shipped_cui_session) {
  printf("display=%d\n", HasDisplay() ? 1 : 0);
  Backend backend;
  if (!backend.module || !backend.FreeLib) return 2;
  const uint32_t cardType = static_cast<uint32_t>(atoi(argv[0]));
  const int32_t init = backend.Init(cardType);
  printf("Init=%d Card_Type=%u\n", init, *backend.cardType);
  uint8_t dpcd[4] = {};
  const uint8_t read = backend.ReadDPCD(0, 4, dpcd);
  printf("ReadDPCD=%u bytes=%02X %02X %02X %02X uid=%X\n", read, dpcd[0], dpcd[1], dpcd[2], dpcd[3],
         LastAuxUid());
  auto features = [&](const char* label) {
    const int32_t psr = backend.Get_PSR();
    const int32_t dpst = backend.Get_DPST();
    // panel prints the simulated panel's PSR and DPST flags side by side, so "11" means both are
    // on.
    printf("%sGet_PSR=%d Get_DPST=%d panel=%d%d\n", label, psr, dpst, SimPanel_GetPsr(), SimPanel_GetDpst());
  };
  features("");
  backend.PSR_Disable();
  backend.DPST_Disable();
  features("off: ");
  backend.PSR_Enable();
  backend.DPST_Enable();
  features("on: ");
  uint8_t big[17] = {};
  // 17 bytes is one more than the 16 the CUI path takes, so the expected result is 255 with a box.
  printf("WriteDPCD(17)=%u\n", backend.WriteDPCD(0, 17, big));
  // Makes CuiSetData fail, so the following IICWrite returns 0 and shows the box the parent
  // expects.
  SimCui_FailData("CuiSetData", 0, 1, S_OK, 70);
  printf("IICWrite=%d\n", backend.IICWrite(0x50, 0, 8, big));
  // The lines printed so far are flushed to the parent before FreeLib runs.
  fflush(stdout);
  backend.FreeLib();
  const uint8_t after = backend.ReadDPCD(0, 4, dpcd);
  printf("after FreeLib: objects=%d ReadDPCD=%u\n", SimCui_LiveObjects(), after);
  return 0;
}

// A later initialisation that cannot create the object, with no control library
// beside the back-end: no Intel interface is left, the card type stays.
CHILD_PROGRAM(shipped_cui_reinit) {
  // The first Init opens the object. Creation is then refused, so the DP Init fails, and every
  // transfer is checked afterwards.
  Backend backend;
  if (!backend.module) return 2;
  const int32_t first = backend.Init(INTEL_EDP);
  SimCui_SetAvailable(0);
  const int32_t second = backend.Init(INTEL_DP);
  uint8_t dpcd[4] = {};
  const uint8_t read = backend.ReadDPCD(0, 4, dpcd);
  const int32_t iic = backend.IICRead(0x50, 0, 4, dpcd);
  const int32_t iicInt = backend.IICReadInt(0x50, 0, 4, dpcd);
  printf("first=%d second=%d Card_Type=%u objects=%d ReadDPCD=%u IICRead=%d IICReadInt=%d Get_PSR=%d\n", first,
         second, *backend.cardType, SimCui_LiveObjects(), read, iic, iicInt, backend.Get_PSR());
  return 0;
}

class ShippedCui : public testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(SimCui_Register(nullptr), 1); }
  // The child gets the scenario, the card type as its argument and the back-end. The enable
  // variable is set to "1" or "0". Carriage returns are stripped so the expected lines match on
  // '\n' alone.
  ChildResult Run(const char* cardType, const char* enable, const char* scenario = "shipped_cui_session") {
    ChildSpec spec{scenario, {cardType}, {"Tarnlink6.dll"}};
    spec.environment = {{Widen(kSimCuiEnableVariable), Widen(enable)}};
    ChildResult child = RunChild(spec);
    std::string lines;
    for (char c : child.output)
      if (c != '\r') lines += c;
    child.output = lines;
    return child;
  }
};

TEST_F(ShippedCui, OpensTheCuiObjectOnTheEdpPanelAndSwitchesThePowerFeatures) {
  // Card type "0" is EDP, whose default display has uid 1001.
  const ChildResult child = Run("0", "1");
  ASSERT_EQ(child.exitCode, 0) << child.output;
  // Wine's desktop must have started under the virtual display (scripts/test).
  ASSERT_THAT(child.output, testing::HasSubstr("display=1\n")) << "the boxes need a display";
  EXPECT_THAT(child.output, testing::HasSubstr("Init=1 Card_Type=0\n"));
  EXPECT_THAT(child.output, testing::HasSubstr("ReadDPCD=1 bytes=14 1E C4 81 uid=1001\n"));
  // The leading newline ties the match to a line start, so the "off: " and "on: " lines cannot
  // satisfy it.
  EXPECT_THAT(child.output, testing::HasSubstr("\nGet_PSR=1 Get_DPST=1 panel=11\n"));
  EXPECT_THAT(child.output, testing::HasSubstr("off: Get_PSR=0 Get_DPST=0 panel=00\n"));
  EXPECT_THAT(child.output, testing::HasSubstr("on: Get_PSR=1 Get_DPST=1 panel=11\n"));
  EXPECT_THAT(child.output, testing::HasSubstr("WriteDPCD(17)=255\n"));
  EXPECT_THAT(child.output, testing::HasSubstr("BOX: The max data length is 16!\n"));
  EXPECT_THAT(child.output, testing::HasSubstr("IICWrite=0\n"));
  EXPECT_THAT(child.output, testing::HasSubstr("BOX: AUX defer\n"));
  EXPECT_THAT(child.output, testing::HasSubstr("after FreeLib: objects=0 ReadDPCD=255\n"));
}

TEST_F(ShippedCui, TheDpWalkFindsTheDisplayPortDisplayOnTheMachinesAdapter) {
  const ChildResult child = Run("1", "1");
  ASSERT_EQ(child.exitCode, 0) << child.output;
  EXPECT_THAT(child.output, testing::HasSubstr("Init=1 Card_Type=1\n"));
  EXPECT_THAT(child.output, testing::HasSubstr("uid=1002\n"));
}

TEST_F(ShippedCui, WithoutTheServerEnabledNoIntelInterfaceOpens) {
  const ChildResult child = Run("0", "0");
  ASSERT_EQ(child.exitCode, 0) << child.output;
  // Without the server, Init returns 0 and Card_Type stays 255. The panel still reads 11 because
  // no switch reached it.
  EXPECT_THAT(child.output, testing::HasSubstr("Init=0 Card_Type=255\n"));
  EXPECT_THAT(child.output, testing::HasSubstr("ReadDPCD=255"));
  EXPECT_THAT(child.output, testing::HasSubstr("\nGet_PSR=0 Get_DPST=0 panel=11\n"));
  EXPECT_THAT(child.output, testing::Not(testing::HasSubstr("BOX:")));
}

TEST_F(ShippedCui, AFailedLaterInitialisationLeavesNoIntelInterface) {
  const ChildResult child = Run("0", "1", "shipped_cui_reinit");
  ASSERT_EQ(child.exitCode, 0) << child.output;
  // The second, failed Init leaves the first card type (0) but no object. Byte transfers return
  // 255, the Int form returns 1 and Get_PSR returns 0.
  EXPECT_THAT(child.output, testing::HasSubstr(
                                "first=1 second=0 Card_Type=0 objects=0 ReadDPCD=255 IICRead=255 IICReadInt=1 Get_PSR=0\n"));
  EXPECT_THAT(child.output, testing::Not(testing::HasSubstr("BOX:")));
}

}  // namespace
