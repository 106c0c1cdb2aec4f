// The simulated Intel control library's model: devices and outputs, AUX access to
// the shared panel, and the PSR and DPST power settings.
#include <algorithm>
#include <cstring>
#include <vector>

#include "sim_igcl.h"
#include "sim_igcl_driver.h"
#include "sim_log_call.h"

namespace {

// Record sizes and field offsets as the library's callers fill them.
constexpr uint32_t kInitSize = 36;
// Expected values of each record's size field at offset 0. An AUX record also carries a data
// length at offset 36 that may not exceed kAuxDataCapacity, and its data starts at offset 40.
constexpr uint32_t kAuxSize = 176;
constexpr uint32_t kPropertiesSize = 200;
constexpr uint32_t kCapsSize = 12;
constexpr uint32_t kSettingsSize = 44;
constexpr uint32_t kAuxDataCapacity = 132;

// flags is what GetDisplayProperties writes at offset 48. nullHandle makes the output enumerate as
// 0 and makes FindOutput reject its real handle.
struct Output {
  uint32_t flags = 2;
  bool nullHandle = false;
};

struct Device {
  std::vector<Output> outputs;
};

// All simulated state, replaced whole by Defaults on each machine reset. supported 6 sets both the
// PSR (2) and DPST (4) bits.
struct Model {
  std::vector<Device> devices;
  uint32_t countGrowth = 0;
  uint32_t supported = 6;
  int8_t maxLevels = 6;
  int8_t level = 3;
  uint8_t epsm = 0;
  bool open = false;
  uint64_t handle = 0;
  // Counts Init calls, so each successful Init puts a new value in the handle's low 32 bits.
  uint32_t generation = 0;
  // Bus address of the I2C transaction left open, or -1 when there is none. Init, Close and an
  // unanswered I2C request clear it.
  int32_t openTransaction = -1;
  int64_t auxFailureIn = -1;  // AUX requests to go before the injected failure
  uint32_t auxFailureCode = 0;
  bool replyOverrun = false;
};

Model model;

// Replaces the model with fresh defaults, then adds one device with two attached outputs.
void Defaults() {
  model = Model{};
  model.devices.push_back(Device{{Output{}, Output{}}});
}

struct RegisterDefaults {
  // Registers Defaults with the machine's reset hooks during static initialisation.
  RegisterDefaults() { SimMachine_AddResetHook(Defaults); }
} registerDefaults;

constexpr uint64_t kDeviceBase = 0xDE70000;
constexpr uint64_t kOutputBase = 0xD1500000;

// Device handles are base + index + 1, so device 0 is 0xDE70001 and no valid handle equals the
// base.
uint64_t DeviceHandle(size_t d) { return kDeviceBase + d + 1; }
// The device index sits above the low 8 bits and output index + 1 in them: device 1 output 2 is
// 0xD1500000 + 0x100 + 3 = 0xD1500103.
uint64_t OutputHandle(size_t d, size_t o) { return kOutputBase + (d << 8) + o + 1; }

Device* FindDevice(uint64_t handle) {
  // Rejects every handle while the library is closed. Otherwise the valid range runs from base+1
  // through base+device count.
  if (!model.open || handle <= kDeviceBase || handle > kDeviceBase + model.devices.size()) return nullptr;
  return &model.devices[handle - kDeviceBase - 1];
}

Output* FindOutput(uint64_t handle) {
  if (!model.open || handle <= kOutputBase) return nullptr;
  // Reverses OutputHandle: 0xD1500103 - base - 1 = 0x102 gives device 1 and output 2. A
  // null-handle output is refused even though its index is valid.
  const uint64_t d = (handle - kOutputBase - 1) >> 8;
  const uint64_t o = (handle - kOutputBase - 1) & 0xFF;
  if (d >= model.devices.size() || o >= model.devices[d].outputs.size()) return nullptr;
  Output* output = &model.devices[d].outputs[o];
  return output->nullHandle ? nullptr : output;
}

uint32_t Get32(const void* record, size_t offset) {
  uint32_t value;
  memcpy(&value, static_cast<const uint8_t*>(record) + offset, sizeof value);
  return value;
}

void Put32(void* record, size_t offset, uint32_t value) {
  memcpy(static_cast<uint8_t*>(record) + offset, &value, sizeof value);
}

// Logs the call with the request record as received; a record whose size field is
// wrong is logged with the expected number of bytes all the same.
SimLogCall RecordCall(const char* function, uint64_t handle, const void* record, uint32_t size) {
  SimLogCall call(function);
  // A null record is logged with no bytes rather than read.
  call.Arg(static_cast<int64_t>(handle)).Bytes(record, record ? size : 0);
  return call;
}

uint32_t Enumerate(SimLogCall& call, const char* function, const char* listFailure, uint32_t* count,
                   uint64_t* list, const std::vector<uint64_t>& handles) {
  int64_t code = 0;
  // Injected failures come first. The list-only name is checked only for the call that passes an
  // array, so the counting call can succeed while the filling call fails.
  if (SimFail_Take(function, &code) || (list && SimFail_Take(listFailure, &code)))
    return call.Result(static_cast<uint32_t>(code));
  if (!count) return call.Result(kSimIgclInvalidArgument);
  const uint32_t available = static_cast<uint32_t>(handles.size());
  if (list) {
    // Copies no more handles than the caller's count, then reports the real count plus
    // countGrowth. For example, 2 handles, count 1 and growth 3 copy one handle and set count to
    // 5.
    std::copy_n(handles.begin(), std::min(*count, available), list);
    *count = available + model.countGrowth;
  } else {
    *count = available;
  }
  return call.Result(0u);
}

uint32_t I2cAccess(uint32_t operation, uint32_t flags, uint32_t address, uint8_t* data, uint32_t size) {
  // Bus addresses above 0xFF have no device. The panel device is address >> 1, so 0xA0 reaches
  // device 0x50.
  if (address > 0xFF) return kSimIgclNoReply;
  // A different address is refused while a transaction is open, but the same address may continue
  // it.
  if (model.openTransaction >= 0 && static_cast<uint32_t>(model.openTransaction) != address)
    return kSimIgclBusBusy;
  const uint8_t device = static_cast<uint8_t>(address >> 1);
  int answered = 0;
  if (operation == 2) {
    answered = SimPanel_I2cWrite(device, data, size);
  } else if (operation == 1) {
    answered = SimPanel_I2cRead(device, data, size);
  } else {
    return kSimIgclInvalidArgument;
  }
  // No answer ends any open transaction.
  if (!answered) {
    model.openTransaction = -1;
    return kSimIgclNoReply;
  }
  // flags 4 leaves this address's transaction open, and flags 2 closes it.
  model.openTransaction = flags == 4 ? static_cast<int32_t>(address) : -1;
  return 0;
}

uint32_t AuxTransfer(uint32_t operation, uint32_t flags, uint32_t address, uint8_t* data, uint32_t size) {
  // flags 1 is native AUX to DPCD, 2 and 4 are I2C over AUX, and any other value is refused. In
  // both paths operation 1 reads and 2 writes.
  if (flags == 1) {
    int done = 0;
    if (operation == 1) {
      done = SimPanel_DpcdRead(address, size, data);
    } else if (operation == 2) {
      done = SimPanel_DpcdWrite(address, size, data);
    } else {
      return kSimIgclInvalidArgument;
    }
    return done ? 0u : kSimIgclNoReply;
  }
  if (flags == 2 || flags == 4) return I2cAccess(operation, flags, address, data, size);
  return kSimIgclInvalidArgument;
}

}  // namespace

// ---- the library's calls --------------------------------------------------------------

SIM_API uint32_t SimIgclDriver_Init(void* record, uint64_t* handle) {
  SimLogCall call = RecordCall("ctlInit", 0, record, kInitSize);
  int64_t code = 0;
  if (SimFail_Take("ctlInit", &code)) return call.Result(static_cast<uint32_t>(code));
  if (!record || !handle) return call.Result(kSimIgclInvalidArgument);
  // The size field at offset 0 must equal 36 before the library opens.
  if (Get32(record, 0) != kInitSize) return call.Result(kSimIgclInvalidSize);
  model.open = true;
  // The upper 32 bits are fixed and the lower bits hold the Init count, so a handle kept from an
  // earlier Init no longer matches.
  model.handle = (0x1C7ull << 32) | ++model.generation;
  model.openTransaction = -1;
  *handle = model.handle;
  return call.Result(0u);
}

SIM_API uint32_t SimIgclDriver_Close(uint64_t handle) {
  SimLogCall call = RecordCall("ctlClose", handle, nullptr, 0);
  int64_t code = 0;
  if (SimFail_Take("ctlClose", &code)) return call.Result(static_cast<uint32_t>(code));
  // Only the current handle closes the library, and closing ends any open I2C transaction.
  if (!model.open || handle != model.handle) return call.Result(kSimIgclInvalidHandle);
  model.open = false;
  model.openTransaction = -1;
  return call.Result(0u);
}

SIM_API uint32_t SimIgclDriver_EnumerateDevices(uint64_t handle, uint32_t* count, uint64_t* devices) {
  SimLogCall call("ctlEnumerateDevices");
  call.Arg(static_cast<int64_t>(handle)).Arg(count ? *count : -1).Arg(devices != nullptr);
  // Unlike most calls, a wrong handle is reported here before any injected failure is taken.
  if (!model.open || handle != model.handle) return call.Result(kSimIgclInvalidHandle);
  std::vector<uint64_t> handles;
  for (size_t d = 0; d < model.devices.size(); ++d) handles.push_back(DeviceHandle(d));
  return Enumerate(call, "ctlEnumerateDevices", kSimIgclFailDeviceList, count, devices, handles);
}

SIM_API uint32_t SimIgclDriver_EnumerateDisplayOutputs(uint64_t device, uint32_t* count, uint64_t* outputs) {
  SimLogCall call("ctlEnumerateDisplayOutputs");
  call.Arg(static_cast<int64_t>(device)).Arg(count ? *count : -1).Arg(outputs != nullptr);
  const Device* found = FindDevice(device);
  if (!found) return call.Result(kSimIgclInvalidHandle);
  const size_t d = static_cast<size_t>(device - kDeviceBase - 1);
  std::vector<uint64_t> handles;
  for (size_t o = 0; o < found->outputs.size(); ++o)
    handles.push_back(found->outputs[o].nullHandle ? 0 : OutputHandle(d, o));
  return Enumerate(call, "ctlEnumerateDisplayOutputs", kSimIgclFailOutputList, count, outputs, handles);
}

SIM_API uint32_t SimIgclDriver_GetDisplayProperties(uint64_t output, void* record) {
  SimLogCall call = RecordCall("ctlGetDisplayProperties", output, record, kPropertiesSize);
  int64_t code = 0;
  if (SimFail_Take("ctlGetDisplayProperties", &code)) return call.Result(static_cast<uint32_t>(code));
  const Output* found = FindOutput(output);
  if (!found) return call.Result(kSimIgclInvalidHandle);
  if (!record) return call.Result(kSimIgclInvalidArgument);
  if (Get32(record, 0) != kPropertiesSize) return call.Result(kSimIgclInvalidSize);
  // Writes only the output's flags at offset 48 and leaves the rest of the record as sent.
  Put32(record, 48, found->flags);
  return call.Result(0u);
}

SIM_API uint32_t SimIgclDriver_AuxAccess(uint64_t output, void* record) {
  SimLogCall call = RecordCall("ctlAUXAccess", output, record, kAuxSize);
  int64_t code = 0;
  if (SimFail_Take("ctlAUXAccess", &code)) return call.Result(static_cast<uint32_t>(code));
  // Counts down only the calls that pass the SimFail check, before the handle is checked. Index 2
  // lets two calls through and fails the third, after which the counter stays at -1 and injects
  // nothing more.
  if (model.auxFailureIn >= 0 && model.auxFailureIn-- == 0) return call.Result(model.auxFailureCode);
  if (!FindOutput(output)) return call.Result(kSimIgclInvalidHandle);
  if (!record) return call.Result(kSimIgclInvalidArgument);
  const uint32_t size = Get32(record, 36);
  // A record size of 176 and a data length of at most 132 keep the data area (offsets 40 to 171)
  // inside the record.
  if (Get32(record, 0) != kAuxSize || size > kAuxDataCapacity) return call.Result(kSimIgclInvalidSize);
  const uint32_t operation = Get32(record, 8);
  const uint32_t flags = Get32(record, 12);
  const uint32_t address = Get32(record, 16);
  uint8_t* data = static_cast<uint8_t*>(record) + 40;
  const uint32_t result = AuxTransfer(operation, flags, address, data, size);
  // Only successful reads overrun. With 16 bytes read, the other 116 data bytes become 0xEE and
  // the length field becomes 132.
  if (result == 0 && operation == 1 && model.replyOverrun) {
    memset(data + size, 0xEE, kAuxDataCapacity - size);
    Put32(record, 36, kAuxDataCapacity);
  }
  return call.Result(result);
}

SIM_API uint32_t SimIgclDriver_GetPowerCaps(uint64_t output, void* record) {
  SimLogCall call = RecordCall("ctlGetPowerOptimizationCaps", output, record, kCapsSize);
  int64_t code = 0;
  if (SimFail_Take("ctlGetPowerOptimizationCaps", &code)) return call.Result(static_cast<uint32_t>(code));
  if (!FindOutput(output)) return call.Result(kSimIgclInvalidHandle);
  if (!record) return call.Result(kSimIgclInvalidArgument);
  if (Get32(record, 0) != kCapsSize) return call.Result(kSimIgclInvalidSize);
  Put32(record, 8, model.supported);
  return call.Result(0u);
}

SIM_API uint32_t SimIgclDriver_GetPowerSetting(uint64_t output, void* record) {
  SimLogCall call = RecordCall("ctlGetPowerOptimizationSetting", output, record, kSettingsSize);
  int64_t code = 0;
  if (SimFail_Take("ctlGetPowerOptimizationSetting", &code)) return call.Result(static_cast<uint32_t>(code));
  if (!FindOutput(output)) return call.Result(kSimIgclInvalidHandle);
  if (!record) return call.Result(kSimIgclInvalidArgument);
  if (Get32(record, 0) != kSettingsSize) return call.Result(kSimIgclInvalidSize);
  uint8_t* bytes = static_cast<uint8_t*>(record);
  const uint32_t feature = Get32(record, 12);
  // Feature 2 is PSR and 4 is DPST. A feature outside the supported mask is reported as
  // unsupported rather than invalid.
  if (feature != 2 && feature != 4) return call.Result(kSimIgclInvalidArgument);
  if (!(model.supported & feature)) return call.Result(kSimIgclUnsupported);
  if (feature == 2) {
    // The enable byte at offset 16 comes from the shared panel, not from the model.
    bytes[16] = static_cast<uint8_t>(SimPanel_GetPsr());
  } else {
    bytes[16] = static_cast<uint8_t>(SimPanel_GetDpst());
    // DPST replies also carry max levels at offset 25, the level at 26 and the EPSM flag at 28.
    bytes[25] = static_cast<uint8_t>(model.maxLevels);
    bytes[26] = static_cast<uint8_t>(model.level);
    bytes[28] = model.epsm;
  }
  return call.Result(0u);
}

SIM_API uint32_t SimIgclDriver_SetPowerSetting(uint64_t output, void* record) {
  SimLogCall call = RecordCall("ctlSetPowerOptimizationSetting", output, record, kSettingsSize);
  int64_t code = 0;
  if (SimFail_Take("ctlSetPowerOptimizationSetting", &code)) return call.Result(static_cast<uint32_t>(code));
  if (!FindOutput(output)) return call.Result(kSimIgclInvalidHandle);
  if (!record) return call.Result(kSimIgclInvalidArgument);
  if (Get32(record, 0) != kSettingsSize) return call.Result(kSimIgclInvalidSize);
  const uint8_t* bytes = static_cast<const uint8_t*>(record);
  const uint32_t feature = Get32(record, 12);
  if (feature != 2 && feature != 4) return call.Result(kSimIgclInvalidArgument);
  if (!(model.supported & feature)) return call.Result(kSimIgclUnsupported);
  if (feature == 2) {
    // The enable byte goes to the panel, so GetPowerSetting and SimPanel_GetPsr read it back.
    SimPanel_SetPsr(bytes[16]);
  } else {
    SimPanel_SetDpst(bytes[16]);
    // Only the level and EPSM are taken from the record. maxLevels changes only through
    // SimIgcl_SetDpstFields.
    model.level = static_cast<int8_t>(bytes[26]);
    model.epsm = bytes[28];
  }
  return call.Result(0u);
}

// ---- control API ----------------------------------------------------------------------

SIM_API void SimIgcl_SetDeviceCount(uint32_t count) { model.devices.resize(std::min<uint32_t>(count, 0xFFFF)); }

SIM_API void SimIgcl_SetOutputCount(uint32_t device, uint32_t count) {
  // Capped at 255 so that output index + 1 still fits the handle's low 8 bits. An unknown device
  // is ignored.
  if (device < model.devices.size()) model.devices[device].outputs.resize(std::min<uint32_t>(count, 0xFF));
}

SIM_API void SimIgcl_SetOutputFlags(uint32_t device, uint32_t output, uint32_t flags) {
  if (device < model.devices.size() && output < model.devices[device].outputs.size())
    model.devices[device].outputs[output].flags = flags;
}

SIM_API void SimIgcl_SetOutputNull(uint32_t device, uint32_t output, int isNull) {
  if (device < model.devices.size() && output < model.devices[device].outputs.size())
    model.devices[device].outputs[output].nullHandle = isNull != 0;
}

SIM_API uint64_t SimIgcl_DeviceHandle(uint32_t device) {
  return device < model.devices.size() ? DeviceHandle(device) : 0;
}

SIM_API uint64_t SimIgcl_OutputHandle(uint32_t device, uint32_t output) {
  if (device >= model.devices.size() || output >= model.devices[device].outputs.size()) return 0;
  return model.devices[device].outputs[output].nullHandle ? 0 : OutputHandle(device, output);
}

SIM_API void SimIgcl_FailAuxRequest(uint32_t index, uint32_t code) {
  // Index 0 fails the next AUX call; the countdown itself runs in SimIgclDriver_AuxAccess.
  model.auxFailureIn = index;
  model.auxFailureCode = code;
}

SIM_API void SimIgcl_SetReplyOverrun(int on) { model.replyOverrun = on != 0; }

SIM_API void SimIgcl_SetCountGrowth(uint32_t extra) { model.countGrowth = extra; }
SIM_API void SimIgcl_SetPowerCaps(uint32_t supported) { model.supported = supported; }

SIM_API void SimIgcl_SetDpstFields(int8_t maxLevels, int8_t level, uint8_t epsmEnabled) {
  model.maxLevels = maxLevels;
  model.level = level;
  model.epsm = epsmEnabled;
}

SIM_API void SimIgcl_GetDpstFields(int8_t* maxLevels, int8_t* level, uint8_t* epsmEnabled) {
  *maxLevels = model.maxLevels;
  *level = model.level;
  *epsmEnabled = model.epsm;
}

SIM_API int SimIgcl_IsOpen() { return model.open ? 1 : 0; }
SIM_API int32_t SimIgcl_OpenTransaction() { return model.openTransaction; }
