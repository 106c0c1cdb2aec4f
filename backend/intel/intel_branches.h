// The two Intel interfaces behind card types 0 and 1: the driver's CUI COM object
// and the Graphics Control Library. Each branch implements the whole set of Intel
// operations with the card interface's arguments and results; intel_card.cpp opens
// one of them and sends every call to the one that Intel_Mode names.
#pragma once

#include <cstdint>

#include "card_interface.h"

// Intel state shared by both branches.
constexpr uint8_t kIntelModeCui = 0;
constexpr uint8_t kIntelModeIgcl = 1;
constexpr uint8_t kIntelModeNone = 0xFF;
extern uint8_t Intel_Mode;    // the live Intel interface
extern uint16_t Delay_Time;   // ms after each chunk of some I2C writes; from ./tarnlink.ini

#define DECLARE_INTEL_BRANCH_OPERATION(name, result, params, args) result name params;

namespace cui {
// Creates the CUI object (after CoInitialize on this thread); true when it exists.
bool CreateObject();
bool HasObject();
int32_t SelectEdp();  // the EDP walk over the device names; 1 when a display was chosen
int32_t SelectDp();   // the DP walk over the display adapters and the reply table
void Release();       // releases the object and clears the reference
CARD_TRANSFER_FUNCTIONS(DECLARE_INTEL_BRANCH_OPERATION)
CARD_POWER_FUNCTIONS(DECLARE_INTEL_BRANCH_OPERATION)
}  // namespace cui

namespace igcl {
// The control-library branch; outputIndex 0 for EDP, 1 for DP. 1 when chosen.
int32_t Select(int outputIndex);
void Release();  // frees the device list and closes (unloads) the library
CARD_TRANSFER_FUNCTIONS(DECLARE_INTEL_BRANCH_OPERATION)
CARD_POWER_FUNCTIONS(DECLARE_INTEL_BRANCH_OPERATION)
}  // namespace igcl

#undef DECLARE_INTEL_BRANCH_OPERATION
