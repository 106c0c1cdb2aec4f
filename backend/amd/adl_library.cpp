/*
 * Holds the AMD path's one library instance, binds its functions by name in a fixed order or
 * forgets them all, and supplies the allocation callback the library calls for its blocks together
 * with the matching release.
 */
#include "adl_library.h"

#include <cstdlib>

#include "bind_export.h"

// Written by display selection and passed by every AMD DPCD and I2C transfer, so a transfer goes
// to the last display that selection chose.
int32_t Adl_Adapter_Index = 0;
int32_t Adl_Display_Index = 0;

AdlLibrary& Adl() {
  static AdlLibrary library;
  return library;
}

AdlBinding BindAdlFunctions() {
  AdlLibrary& adl = Adl();
// Each use assigns the looked-up pointer and yields it, so the || chain below stops at the first
// null and leaves later functions unbound.
#define BIND_ADL(name) (adl.name = BindExport<decltype(adl.name)>(adl.Adl_Module, #name))
  if (!BIND_ADL(ADL_Main_Control_Create) || !BIND_ADL(ADL_Main_Control_Destroy) ||
      !BIND_ADL(ADL_Adapter_NumberOfAdapters_Get) || !BIND_ADL(ADL_Adapter_AdapterInfo_Get) ||
      !BIND_ADL(ADL_Display_DisplayInfo_Get) || !BIND_ADL(ADL_Display_DDCBlockAccess_Get)) {
    return AdlBinding::BaseFunctionMissing;
  }
  if (!BIND_ADL(ADL_Display_NativeAUXChannel_Access)) return AdlBinding::NativeAuxMissing;
  if (!BIND_ADL(ADL_Display_WriteAndReadI2C)) return AdlBinding::WriteAndReadI2CMissing;
#undef BIND_ADL
  return AdlBinding::Complete;
}

void ClearAdlLibrary() { Adl() = AdlLibrary{}; }

void* ADL_CALL AdlAlloc(int32_t size) {
  // A size of 0 or less gets null without calling malloc.
  return size > 0 ? malloc(static_cast<size_t>(size)) : nullptr;
}

void FreeAndClear(void** block) {
  if (*block) {
    free(*block);
    *block = nullptr;
  }
}
