// The simulated control library's calls, in the model; ControlLib.dll forwards its
// exports here unchanged.
#pragma once

#include <cstdint>

#include "sim_machine.h"

// Init opens the library and writes the handle that Close and EnumerateDevices then require. Every
// call other than Init fails while the library is closed.
SIM_API uint32_t SimIgclDriver_Init(void* record, uint64_t* handle);
SIM_API uint32_t SimIgclDriver_Close(uint64_t handle);
SIM_API uint32_t SimIgclDriver_EnumerateDevices(uint64_t handle, uint32_t* count, uint64_t* devices);
SIM_API uint32_t SimIgclDriver_EnumerateDisplayOutputs(uint64_t device, uint32_t* count, uint64_t* outputs);
SIM_API uint32_t SimIgclDriver_GetDisplayProperties(uint64_t output, void* record);
// The record is read and written in place, and its size field must match what the model expects.
SIM_API uint32_t SimIgclDriver_AuxAccess(uint64_t output, void* record);
SIM_API uint32_t SimIgclDriver_GetPowerCaps(uint64_t output, void* record);
SIM_API uint32_t SimIgclDriver_GetPowerSetting(uint64_t output, void* record);
SIM_API uint32_t SimIgclDriver_SetPowerSetting(uint64_t output, void* record);
