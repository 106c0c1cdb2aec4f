// Control of the simulated NVIDIA driver, the model behind nvapi64.dll: GPUs, display
// handles and their outputs, failures per GPU, per display and per AUX request, the
// count field the driver writes back, and its status texts. SimMachine_Reset brings
// back the defaults: one GPU with one connected DisplayPort display (handle slot 0,
// output id 0x100), every request acknowledged, the count written back as the number
// of bytes moved.
#pragma once

#include <cstdint>

#include "sim_machine.h"

// Statuses the model returns.
constexpr int32_t kSimNvOk = 0;
constexpr int32_t kSimNvError = -1;
constexpr int32_t kSimNvNoImplementation = -3;
constexpr int32_t kSimNvNotInitialised = -4;
constexpr int32_t kSimNvInvalidArgument = -5;
constexpr int32_t kSimNvNoDevice = -6;
constexpr int32_t kSimNvEndEnumeration = -7;
constexpr int32_t kSimNvInvalidHandle = -8;
constexpr int32_t kSimNvIncompatibleVersion = -9;

// Reply field values of an AUX request.
constexpr uint32_t kSimNvReplyAck = 0;
constexpr uint32_t kSimNvReplyNotFound = 1;
constexpr uint32_t kSimNvReplyDefer = 2;
constexpr uint32_t kSimNvReplyTimeout = 0xFF;  // with a failing status

// Interface identifiers the model answers.
constexpr uint32_t kSimNvIdInitialize = 0x0150E828;
constexpr uint32_t kSimNvIdGetErrorMessage = 0x6C2D048C;
constexpr uint32_t kSimNvIdEnumPhysicalGpus = 0xE5AC921F;
constexpr uint32_t kSimNvIdEnumNvidiaDisplayHandle = 0x9ABDD40D;
constexpr uint32_t kSimNvIdGetConnectedDisplayIds = 0x0078DBA2;
constexpr uint32_t kSimNvIdGetAssociatedDisplayOutputId = 0xD995937E;
constexpr uint32_t kSimNvIdGetDisplayPortInfo = 0xC64FF367;
constexpr uint32_t kSimNvIdDpAuxChannelControl = 0x8EB56969;

constexpr uint32_t kSimNvMaxGpus = 64;
constexpr uint32_t kSimNvMaxDisplays = 128;

// What nvapi64.dll's nvapi_QueryInterface returns: the function, or null.
SIM_API void* SimNv_QueryInterface(uint32_t id);
// From now on the driver does not know this identifier.
SIM_API void SimNv_HideInterface(uint32_t id);

// ---- topology ----------------------------------------------------------------------

SIM_API void SimNv_SetGpuCount(uint32_t count);  // at most kSimNvMaxGpus
SIM_API void SimNv_SetConnectedDisplays(uint32_t gpu, uint32_t count);
// The count that the list query (with an entry array) reports; by default the
// connected count. Never more entries are written than the caller's count allows.
SIM_API void SimNv_SetListedDisplays(uint32_t gpu, uint32_t count);
// Statuses of the count query (no array) and the list query of one GPU.
SIM_API void SimNv_FailConnectedDisplayIds(uint32_t gpu, int32_t countQueryStatus, int32_t listQueryStatus);

// Display handles the enumeration gives before it ends (at most kSimNvMaxDisplays),
// and each one's output id and whether that output is DisplayPort.
SIM_API void SimNv_SetDisplayCount(uint32_t count);
SIM_API void SimNv_SetDisplay(uint32_t index, uint32_t outputId, int isDisplayPort);
// One of "NvAPI_EnumNvidiaDisplayHandle", "NvAPI_GetAssociatedDisplayOutputId" or
// "NvAPI_GetDisplayPortInfo" fails with `status` for the display of `index`.
SIM_API void SimNv_FailDisplay(const char* function, uint32_t index, int32_t status);

SIM_API void* SimNv_GpuHandle(uint32_t gpu);
SIM_API void* SimNv_DisplayHandle(uint32_t index);
// The slot of a display handle, or -1.
SIM_API int32_t SimNv_DisplayIndex(const void* handle);

// ---- AUX channel ---------------------------------------------------------------------

// The AUX request that comes `after` requests from now gets this status and reply
// and moves nothing.
SIM_API void SimNv_FailAuxRequest(uint32_t after, int32_t status, uint32_t reply);

// What the driver writes into the count field after a request it carried out.
enum SimNvCountReply : int32_t {
  kSimNvCountBytesMoved = 0,  // the number of data bytes moved
  kSimNvCountAsSent = 1,      // the field is left as the caller set it
  kSimNvCountFixed = 2,       // always `value`
};
SIM_API void SimNv_SetCountReply(int32_t mode, uint32_t value);

// The text NvAPI_GetErrorMessage gives for a status (null: none; it then fails).
SIM_API void SimNv_SetErrorText(int32_t status, const char* text);
