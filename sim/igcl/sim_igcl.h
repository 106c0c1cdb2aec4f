// Control API of the simulated Intel control library (the model lives in
// simmachine.dll; ControlLib.dll forwards to it). Defaults: one device with two
// attached outputs, PSR and DPST supported, the library closed.
//
// AUX requests reach the shared panel: native AUX reads and writes DPCD; I2C over
// AUX writes and reads the device at address >> 1. A request with the "leave open"
// flag keeps its device's transaction open; a request with the plain I2C flag ends
// it. While a transaction is open, an I2C request to another device is refused with
// kSimIgclBusBusy. Every call is logged with its handles and its request record as
// received, and can be made to fail with SimFail_Set under its own name; the second
// call of an enumeration (the one with an array) can also fail alone under the names
// below.
#pragma once

#include <cstdint>

#include "sim_machine.h"

// Result codes of the simulated library (0 is success).
constexpr uint32_t kSimIgclInvalidHandle = 0x40000003;
constexpr uint32_t kSimIgclInvalidSize = 0x40000004;  // size field or data size wrong
constexpr uint32_t kSimIgclInvalidArgument = 0x40000005;
constexpr uint32_t kSimIgclUnsupported = 0x40000006;  // power feature not listed
constexpr uint32_t kSimIgclNoReply = 0x40000050;      // no device answered, DPCD out of range
constexpr uint32_t kSimIgclBusBusy = 0x40000051;

constexpr char kSimIgclFailDeviceList[] = "ctlEnumerateDevices:list";
constexpr char kSimIgclFailOutputList[] = "ctlEnumerateDisplayOutputs:list";

// Topology. Devices beyond the count are dropped; new ones have no outputs. New
// outputs are attached (display-properties flags 2).
SIM_API void SimIgcl_SetDeviceCount(uint32_t count);
SIM_API void SimIgcl_SetOutputCount(uint32_t device, uint32_t count);
SIM_API void SimIgcl_SetOutputFlags(uint32_t device, uint32_t output, uint32_t flags);
// The output is listed with a null handle.
SIM_API void SimIgcl_SetOutputNull(uint32_t device, uint32_t output, int isNull);
// The handles that the enumerations list (0 when there is none).
SIM_API uint64_t SimIgcl_DeviceHandle(uint32_t device);
SIM_API uint64_t SimIgcl_OutputHandle(uint32_t device, uint32_t output);
// An enumeration with an array reports this many more entries than exist (it
// fills no more than the array holds).
SIM_API void SimIgcl_SetCountGrowth(uint32_t extra);

// The AUX request `index` calls from now (0: the next one) fails once with `code`.
SIM_API void SimIgcl_FailAuxRequest(uint32_t index, uint32_t code);

// Replies to reads claim the whole data field: the data size becomes 132 and the
// bytes beyond the request are 0xEE.
SIM_API void SimIgcl_SetReplyOverrun(int on);

// Power: the SupportedFeature mask (2 PSR, 4 DPST) and the DPST fields of a reply.
// The Enable states are the panel's (SimPanel_GetPsr, SimPanel_GetDpst).
SIM_API void SimIgcl_SetPowerCaps(uint32_t supported);
SIM_API void SimIgcl_SetDpstFields(int8_t maxLevels, int8_t level, uint8_t epsmEnabled);
SIM_API void SimIgcl_GetDpstFields(int8_t* maxLevels, int8_t* level, uint8_t* epsmEnabled);

// 1 while a library handle is open (ctlInit without ctlClose).
SIM_API int SimIgcl_IsOpen();
// Bus address of the I2C transaction left open, or -1.
SIM_API int32_t SimIgcl_OpenTransaction();
