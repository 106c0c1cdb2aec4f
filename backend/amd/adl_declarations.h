// Our own declarations of the few display-library calls and records the AMD path
// uses. Only the fields we fill or read are named; the rest is opaque padding.
#pragma once

#include <cstddef>
#include <cstdint>

// Every function-pointer type below and the allocation callback use this convention, so each call
// made through them must match how the library's exports take their arguments.
#define ADL_CALL __stdcall

// The library hands every block it allocates for us back through this callback.
using AdlAllocFn = void*(ADL_CALL*)(int32_t size);

using ADL_Main_Control_Create_Fn = int32_t(ADL_CALL*)(AdlAllocFn alloc, int32_t connectedAdaptersOnly);
using ADL_Main_Control_Destroy_Fn = int32_t(ADL_CALL*)();
using ADL_Adapter_NumberOfAdapters_Get_Fn = int32_t(ADL_CALL*)(int32_t* count);
using ADL_Adapter_AdapterInfo_Get_Fn = int32_t(ADL_CALL*)(void* records, int32_t sizeInBytes);
using ADL_Display_DisplayInfo_Get_Fn = int32_t(ADL_CALL*)(int32_t adapterIndex, int32_t* count,
                                                          void** list, int32_t forceDetect);
using ADL_Display_DDCBlockAccess_Get_Fn = int32_t(ADL_CALL*)(int32_t adapterIndex, int32_t displayIndex,
                                                             int32_t option, int32_t commandIndex,
                                                             int32_t sendLength, char* sendMessage,
                                                             int32_t* receiveLength, char* receiveBuffer);
// Declared ahead so the AUX access type can name the record before its full layout is given
// further down.
struct AdlAuxRecord;
using ADL_Display_NativeAUXChannel_Access_Fn = int32_t(ADL_CALL*)(int32_t adapterIndex, int32_t displayIndex,
                                                                  AdlAuxRecord* record);
// Bound only to prove the driver is recent enough; never called.
using ADL_Display_WriteAndReadI2C_Fn = int32_t(ADL_CALL*)(int32_t adapterIndex, void* record);

// Every ADL call is judged against this value; callers treat any other result as a failure.
constexpr int32_t kAdlOk = 0;
// Passed as connectedAdaptersOnly when the context is created.
constexpr int32_t kAdlEnumerateConnectedAdapters = 1;
// Passed as forceDetect when a display list is asked for.
constexpr int32_t kAdlNoForcedDetection = 0;

// Read as one element of an array the library fills; 4 + 4 + 1564 bytes give a stride of 1572, and
// the asserts below pin that stride and the index at byte 4.
struct AdlAdapterRecord {
  uint8_t filledByLibrary[4];
  int32_t adapterIndex;
  uint8_t rest[1564];
};
static_assert(sizeof(AdlAdapterRecord) == 1572, "adapter record size");
static_assert(offsetof(AdlAdapterRecord, adapterIndex) == 4, "adapter index offset");

// The two connector types a display may have and still be chosen.
constexpr int32_t kAdlConnectorDisplayPort = 15;
constexpr int32_t kAdlConnectorEmbeddedDisplayPort = 16;
// Bit flags in displayInfoValue; selection wants both set at once.
constexpr int32_t kAdlDisplayConnected = 0x1;
constexpr int32_t kAdlDisplayMapped = 0x2;

// One element of the display list the library allocates. Fields sit at 0, 8, 540 and 548, and 552
// bytes in all: 4 + 4 + 4 + 528 + 4 + 4 + 4.
struct AdlDisplayRecord {
  int32_t displayIndex;
  uint8_t unread1[4];
  int32_t logicalAdapterIndex;
  uint8_t unread2[528];
  int32_t connectorType;
  uint8_t unread3[4];
  int32_t displayInfoValue;
};
static_assert(sizeof(AdlDisplayRecord) == 552, "display record size");
static_assert(offsetof(AdlDisplayRecord, logicalAdapterIndex) == 8, "logical adapter offset");
static_assert(offsetof(AdlDisplayRecord, connectorType) == 540, "connector type offset");
static_assert(offsetof(AdlDisplayRecord, displayInfoValue) == 548, "information value offset");

// Values of the AUX record's direction field.
constexpr int32_t kAdlAuxWrite = 1;
constexpr int32_t kAdlAuxRead = 0;
// Capacity of the record's data array; both DPCD paths refuse a longer request before making any
// call.
constexpr uint32_t kAdlAuxMaxBytes = 16;

// size carries the record's own byte count, 36. The fields sit at 0, 4, 8, 12 and 16, and data
// fills bytes 20 to 35.
struct AdlAuxRecord {
  int32_t size;
  int32_t reserved;
  int32_t direction;
  uint32_t address;
  uint32_t byteCount;
  uint8_t data[kAdlAuxMaxBytes];
};
static_assert(sizeof(AdlAuxRecord) == 36, "AUX record size");
static_assert(offsetof(AdlAuxRecord, direction) == 8, "AUX direction offset");
static_assert(offsetof(AdlAuxRecord, address) == 12, "AUX address offset");
static_assert(offsetof(AdlAuxRecord, byteCount) == 16, "AUX byte count offset");
static_assert(offsetof(AdlAuxRecord, data) == 20, "AUX data offset");
