// Card types 0 and 1: open the CUI object when it can be created, else the control
// library, and send every Intel call to the interface that Intel_Mode names.
#include <windows.h>
#include <objbase.h>

#include "card_state.h"
#include "intel_branches.h"
#include "vendor_entries.h"

uint8_t Intel_Mode = kIntelModeNone;
uint16_t Delay_Time = 20;

namespace {

// Kept in 16 bits: 70000 becomes 4464.
void ReadDelaySetting() {
  Delay_Time = static_cast<uint16_t>(GetPrivateProfileIntA("tarnlink", "delaytime", 20, "./tarnlink.ini"));
}

// What an earlier initialisation left is released as soon as it can no longer be
// reached: an earlier object before a new one is looked for, an earlier control
// library once the object chose a display or before the library is opened anew. A
// CUI branch that chooses nothing leaves an earlier control library in force.
int32_t IntelInitialise(CardType cardType, int32_t (*cuiSelect)(), int outputIndex) {
  ReadDelaySetting();
  Card_Found = 0;
  cui::Release();
  CoInitialize(nullptr);
  if (cui::CreateObject()) {
    if (!cuiSelect()) return 0;
    igcl::Release();
    Card_Found = 1;
    Card_Type = cardType;
    Intel_Mode = kIntelModeCui;
    return 1;
  }
  igcl::Release();
  // The control-library branch records its own choice, and its clean-up leaves no
  // Intel interface named.
  return igcl::Select(outputIndex);
}

// The CUI object counts only while it is held: after FreeLib, Intel_Mode 0 names
// no live interface.
bool CuiLive() { return Intel_Mode == kIntelModeCui && cui::HasObject(); }
bool IgclLive() { return Intel_Mode == kIntelModeIgcl; }

}  // namespace

extern "C" {

int32_t IntelCardInitial_EDP() { return IntelInitialise(INTEL_EDP, cui::SelectEdp, 0); }
int32_t IntelCardInitial_DP() { return IntelInitialise(INTEL_DP, cui::SelectDp, 1); }

// Without a live Intel interface every transfer returns 0xFF.
#define INTEL_ENTRY(name, result, params, args)       \
  result name##_INTEL params {                        \
    if (CuiLive()) return cui::name args;             \
    if (IgclLive()) return igcl::name args;           \
    return result(0xFF);                              \
  }
INTEL_ENTRY(WriteDPCD, uint8_t, (uint32_t dpcdAddress, uint32_t length, const uint8_t* buffer),
            (dpcdAddress, length, buffer))
INTEL_ENTRY(ReadDPCD, uint8_t, (uint32_t dpcdAddress, uint32_t length, uint8_t* buffer),
            (dpcdAddress, length, buffer))
INTEL_ENTRY(IICWrite, int32_t, (uint8_t slaveAddress, uint16_t offset, int32_t length, const uint8_t* buffer),
            (slaveAddress, offset, length, buffer))
INTEL_ENTRY(IICWrite_S, int32_t, (uint8_t slaveAddress, uint8_t value), (slaveAddress, value))
INTEL_ENTRY(IICRead, int32_t, (uint16_t slaveAddress, uint32_t offset, int32_t length, uint8_t* buffer),
            (slaveAddress, offset, length, buffer))
INTEL_ENTRY(IICRead_S, int32_t, (uint8_t slaveAddress, uint8_t* buffer), (slaveAddress, buffer))
INTEL_ENTRY(IICWriteWord, int32_t, (uint8_t slaveAddress, uint16_t offset, int32_t length, const uint8_t* buffer),
            (slaveAddress, offset, length, buffer))
INTEL_ENTRY(IICReadWord, int32_t, (uint16_t slaveAddress, uint16_t offset, int32_t length, uint8_t* buffer),
            (slaveAddress, offset, length, buffer))
#undef INTEL_ENTRY

// The 24-bit offset forms make no transfer on the Intel card types.
int32_t IICWriteInt_INTEL(uint8_t, uint32_t, int32_t, const uint8_t*) { return 1; }
int32_t IICReadInt_INTEL(uint16_t, uint32_t, int32_t, uint8_t*) { return 1; }

}  // extern "C"

// Neither Card_Type nor Intel_Mode changes.
void IntelFreeLib() {
  if (cui::HasObject()) {
    cui::Release();
  } else {
    igcl::Release();
  }
}
