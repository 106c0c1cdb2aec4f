// The display library's DLL: its functions under their own names, forwarded to the
// model in simmachine.dll. A build may leave one function out (ADL_WITHOUT_<name>)
// to stand for an older or broken driver.
#include <cstdint>

#include "adl_model.h"

// extern "C" removes C++ name mangling, and dllexport puts each function in this DLL's export
// table so that callers can look it up by the library's name.
#define ADL_EXPORT extern "C" __declspec(dllexport)

#ifndef ADL_WITHOUT_ADL_Main_Control_Create
// The model keeps alloc and later calls it to allocate the display list that
// ADL_Display_DisplayInfo_Get hands back, so a null alloc is refused.
ADL_EXPORT int32_t __stdcall ADL_Main_Control_Create(SimAdlAllocFn alloc, int32_t connectedOnly) {
  return SimAdlModel_Main_Control_Create(alloc, connectedOnly);
}
#endif

#ifndef ADL_WITHOUT_ADL_Main_Control_Destroy
// Decrements the model's context count. With no context open, the call is refused as not
// initialised.
ADL_EXPORT int32_t __stdcall ADL_Main_Control_Destroy() { return SimAdlModel_Main_Control_Destroy(); }
#endif

#ifndef ADL_WITHOUT_ADL_Adapter_NumberOfAdapters_Get
ADL_EXPORT int32_t __stdcall ADL_Adapter_NumberOfAdapters_Get(int32_t* count) {
  return SimAdlModel_Adapter_NumberOfAdapters_Get(count);
}
#endif

#ifndef ADL_WITHOUT_ADL_Adapter_AdapterInfo_Get
// The model fills only as many whole records as sizeInBytes holds, each with its size and adapter
// index.
ADL_EXPORT int32_t __stdcall ADL_Adapter_AdapterInfo_Get(void* records, int32_t sizeInBytes) {
  return SimAdlModel_Adapter_AdapterInfo_Get(records, sizeInBytes);
}
#endif

#ifndef ADL_WITHOUT_ADL_Display_DisplayInfo_Get
// On success *list is a block from the alloc given to ADL_Main_Control_Create, or null when the
// adapter lists no display.
ADL_EXPORT int32_t __stdcall ADL_Display_DisplayInfo_Get(int32_t adapterIndex, int32_t* count, void** list,
                                                         int32_t forceDetect) {
  return SimAdlModel_Display_DisplayInfo_Get(adapterIndex, count, list, forceDetect);
}
#endif

#ifndef ADL_WITHOUT_ADL_Display_DDCBlockAccess_Get
// The first byte of sendMessage is the 8-bit bus address. receiveLength must point to a count of 0
// or more.
ADL_EXPORT int32_t __stdcall ADL_Display_DDCBlockAccess_Get(int32_t adapterIndex, int32_t displayIndex,
                                                            int32_t option, int32_t commandIndex,
                                                            int32_t sendLength, char* sendMessage,
                                                            int32_t* receiveLength, char* receiveBuffer) {
  return SimAdlModel_Display_DDCBlockAccess_Get(adapterIndex, displayIndex, option, commandIndex, sendLength,
                                                sendMessage, receiveLength, receiveBuffer);
}
#endif

#ifndef ADL_WITHOUT_ADL_Display_NativeAUXChannel_Access
// record must be the model's 36-byte AUX record with its size field set to 36.
ADL_EXPORT int32_t __stdcall ADL_Display_NativeAUXChannel_Access(int32_t adapterIndex, int32_t displayIndex,
                                                                 void* record) {
  return SimAdlModel_Display_NativeAUXChannel_Access(adapterIndex, displayIndex, record);
}
#endif

#ifndef ADL_WITHOUT_ADL_Display_WriteAndReadI2C
// Unless a failure is injected or no context exists, the model answers this as not supported.
ADL_EXPORT int32_t __stdcall ADL_Display_WriteAndReadI2C(int32_t adapterIndex, void* record) {
  return SimAdlModel_Display_WriteAndReadI2C(adapterIndex, record);
}
#endif
