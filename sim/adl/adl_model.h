// The simulated display library's functions as simmachine.dll carries them; the
// driver DLLs (atiadlxx.dll and its variants) export them under the library's names.
#pragma once

#include <cstdint>

#include "sim_machine.h"

using SimAdlAllocFn = void*(__stdcall*)(int32_t size);

// Each function logs its call and returns 0 or a kSimAdl* code from sim_adl.h. Every one except
// ADL_Display_WriteAndReadI2C refuses with not-initialised while no context is open.
SIM_API int32_t SimAdlModel_Main_Control_Create(SimAdlAllocFn alloc, int32_t connectedOnly);
SIM_API int32_t SimAdlModel_Main_Control_Destroy();
SIM_API int32_t SimAdlModel_Adapter_NumberOfAdapters_Get(int32_t* count);
SIM_API int32_t SimAdlModel_Adapter_AdapterInfo_Get(void* records, int32_t sizeInBytes);
// The list is allocated with the callback given to create and is null when the adapter lists no
// display.
SIM_API int32_t SimAdlModel_Display_DisplayInfo_Get(int32_t adapterIndex, int32_t* count, void** list,
                                                    int32_t forceDetect);
// sendMessage starts with the bus address. A receiveLength of 0 means write only.
SIM_API int32_t SimAdlModel_Display_DDCBlockAccess_Get(int32_t adapterIndex, int32_t displayIndex, int32_t option,
                                                       int32_t commandIndex, int32_t sendLength, char* sendMessage,
                                                       int32_t* receiveLength, char* receiveBuffer);
SIM_API int32_t SimAdlModel_Display_NativeAUXChannel_Access(int32_t adapterIndex, int32_t displayIndex,
                                                            void* record);
// Unless refused earlier, the result is kSimAdlNotSupported.
SIM_API int32_t SimAdlModel_Display_WriteAndReadI2C(int32_t adapterIndex, void* record);
