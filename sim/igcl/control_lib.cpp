// ControlLib.dll: the simulated Intel control library, a thin front-end over the
// model in simmachine.dll.
#include <cstdint>

#include "sim_igcl_driver.h"

// The .def file of each build names the exports.
#define CONTROL_LIB_EXPORT extern "C"

// Each export passes its arguments unchanged to the SimIgclDriver_ call of the same role in
// simmachine.dll and returns that call's code, 0 on success.
CONTROL_LIB_EXPORT uint32_t ctlInit(void* record, uint64_t* handle) { return SimIgclDriver_Init(record, handle); }
CONTROL_LIB_EXPORT uint32_t ctlClose(uint64_t handle) { return SimIgclDriver_Close(handle); }
// Called first with a null array to get the count, then with an array of that many entries to
// fill.
CONTROL_LIB_EXPORT uint32_t ctlEnumerateDevices(uint64_t handle, uint32_t* count, uint64_t* devices) {
  return SimIgclDriver_EnumerateDevices(handle, count, devices);
}
CONTROL_LIB_EXPORT uint32_t ctlEnumerateDisplayOutputs(uint64_t device, uint32_t* count, uint64_t* outputs) {
  return SimIgclDriver_EnumerateDisplayOutputs(device, count, outputs);
}
CONTROL_LIB_EXPORT uint32_t ctlGetDisplayProperties(uint64_t output, void* record) {
  return SimIgclDriver_GetDisplayProperties(output, record);
}
// The record carries the request and receives read data in place.
CONTROL_LIB_EXPORT uint32_t ctlAUXAccess(uint64_t output, void* record) {
  return SimIgclDriver_AuxAccess(output, record);
}
CONTROL_LIB_EXPORT uint32_t ctlGetPowerOptimizationCaps(uint64_t output, void* record) {
  return SimIgclDriver_GetPowerCaps(output, record);
}
CONTROL_LIB_EXPORT uint32_t ctlGetPowerOptimizationSetting(uint64_t output, void* record) {
  return SimIgclDriver_GetPowerSetting(output, record);
}
// The record's enable byte reaches the shared panel's PSR or DPST state.
CONTROL_LIB_EXPORT uint32_t ctlSetPowerOptimizationSetting(uint64_t output, void* record) {
  return SimIgclDriver_SetPowerSetting(output, record);
}
