// The AMD path's module state: the loaded display library, its bound functions and
// the chosen display. Shared by selection, DPCD and I2C.
#pragma once

#include <windows.h>

#include <cstdint>

#include "adl_declarations.h"

// Every function is bound in BindAdlFunctions and cleared in ClearAdlLibrary, so a
// released library leaves no pointer behind that a later call could follow.
struct AdlLibrary {
  HMODULE Adl_Module = nullptr;
  ADL_Main_Control_Create_Fn ADL_Main_Control_Create = nullptr;
  ADL_Main_Control_Destroy_Fn ADL_Main_Control_Destroy = nullptr;
  ADL_Adapter_NumberOfAdapters_Get_Fn ADL_Adapter_NumberOfAdapters_Get = nullptr;
  ADL_Adapter_AdapterInfo_Get_Fn ADL_Adapter_AdapterInfo_Get = nullptr;
  ADL_Display_DisplayInfo_Get_Fn ADL_Display_DisplayInfo_Get = nullptr;
  ADL_Display_DDCBlockAccess_Get_Fn ADL_Display_DDCBlockAccess_Get = nullptr;
  ADL_Display_NativeAUXChannel_Access_Fn ADL_Display_NativeAUXChannel_Access = nullptr;
  ADL_Display_WriteAndReadI2C_Fn ADL_Display_WriteAndReadI2C = nullptr;
};

AdlLibrary& Adl();

// What binding found missing first, in lookup order.
enum class AdlBinding { Complete, BaseFunctionMissing, NativeAuxMissing, WriteAndReadI2CMissing };

// Looks the functions up in Adl().Adl_Module in their fixed order and stops at the
// first one missing; the functions found so far stay bound.
AdlBinding BindAdlFunctions();

// Releases nothing itself: forgets the module and every bound function.
void ClearAdlLibrary();

extern int32_t Adl_Adapter_Index;
extern int32_t Adl_Display_Index;

// The allocation callback handed to the library, and its release.
void* ADL_CALL AdlAlloc(int32_t size);
void FreeAndClear(void** block);
