// Our own narrow layer in place of NVIDIA's interface library: it loads the driver
// library "nvapi64.dll" at run time and reaches each function that the back-end
// uses by its interface identifier, through the library's one export.
#pragma once

#include <cstdint>

using NvStatus = int32_t;
using NvPhysicalGpuHandle = struct NvPhysicalGpu*;
using NvDisplayHandle = struct NvDisplay*;

constexpr NvStatus kNvOk = 0;
constexpr NvStatus kNvError = -1;
constexpr NvStatus kNvLibraryNotFound = -2;
constexpr NvStatus kNvNoImplementation = -3;  // the driver does not know the identifier
constexpr NvStatus kNvEndEnumeration = -7;

constexpr int kNvMaxPhysicalGpus = 64;
constexpr int kNvMaxDisplayHandles = 128;
constexpr int kNvErrorTextSize = 64;

struct NvDpInfoRecord;
struct NvDisplayIdEntry;

// Loads the driver library on first use and binds every identifier afresh;
// kNvLibraryNotFound when the library or its export is missing.
NvStatus NvAPI_Initialize();
NvStatus NvAPI_GetErrorMessage(NvStatus status, char text[kNvErrorTextSize]);
NvStatus NvAPI_EnumPhysicalGPUs(NvPhysicalGpuHandle handles[kNvMaxPhysicalGpus], uint32_t* count);
NvStatus NvAPI_EnumNvidiaDisplayHandle(uint32_t index, NvDisplayHandle* handle);
NvStatus NvAPI_GPU_GetConnectedDisplayIds(NvPhysicalGpuHandle gpu, NvDisplayIdEntry* ids, uint32_t* count,
                                          uint32_t flags);
NvStatus NvAPI_GetAssociatedDisplayOutputId(NvDisplayHandle display, uint32_t* outputId);
NvStatus NvAPI_GetDisplayPortInfo(NvDisplayHandle display, uint32_t outputId, NvDpInfoRecord* info);
NvStatus NvAPI_Disp_DpAuxChannelControl(NvDisplayHandle display, void* request, uint32_t size);
