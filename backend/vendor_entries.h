// Every vendor implementation that the card table's rows point at, and the release
// hooks that FreeLib calls. Each vendor folder defines its own entries.
#pragma once

#include <cstdint>

#include "card_interface.h"

#define DECLARE_VENDOR_ENTRIES(name, result, params, args) \
  result name##_INTEL params;                              \
  result name##_AMD params;                                \
  result name##_NV params;                                 \
  result name##_QUORIN params;

extern "C" {
int32_t IntelCardInitial_EDP();
int32_t IntelCardInitial_DP();
int32_t AMDCardInitial();
int32_t NVCardInitial();
int32_t QuorinInitial();

// The placeholder has no IICWrite_S and IICRead_S entries; declaring them is harmless.
CARD_TRANSFER_FUNCTIONS(DECLARE_VENDOR_ENTRIES)
}

#undef DECLARE_VENDOR_ENTRIES

// FreeLib's work per vendor. Each clears every reference it releases.
void IntelFreeLib();          // CUI object, else control library device list and handle
void AmdFreeLib();            // ADL_Main_Control_Destroy (reported when it fails), then the module
void AmdReleaseModuleOnly();  // the module alone, without destroying the context
