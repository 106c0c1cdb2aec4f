// The simulated NVIDIA driver: interface identifiers, GPUs, display handles and
// their outputs, status texts, and the control API of the tests.
#include "nvapi_model.h"

#include <algorithm>
#include <cstring>

#include "sim_log_call.h"

namespace {

// Handle values are the model's own; they only have to be distinct and not null.
constexpr uintptr_t kGpuHandleBase = 0x6A000000;
// Each handle is its base plus 0x100 times (index + 1), so no handle equals a base and GPU and
// display handles stay apart.
constexpr uintptr_t kDisplayHandleBase = 0x7E000000;
constexpr uintptr_t kHandleStep = 0x100;

// Callers put these versions in the first field of their records. A mismatch returns
// kSimNvIncompatibleVersion.
constexpr uint32_t kDpInfoVersion = 0x1002C;
constexpr uint32_t kDpInfoSize = 44;
// Byte 40 of the 44-byte DisplayPort info record carries the flag that says whether the output is
// DisplayPort.
constexpr uint32_t kDpInfoFlagsOffset = 40;
constexpr uint32_t kDisplayIdVersion = 0x10010;

struct DisplayIdEntry {
  uint32_t version;
  uint32_t connector;
  uint32_t id;
  uint32_t flags;
};
static_assert(sizeof(DisplayIdEntry) == 16, "display id entry");

// GPU 0 is 0x6A000100 and display slot 2 is 0x7E000300.
void* GpuHandle(uint32_t gpu) { return reinterpret_cast<void*>(kGpuHandleBase + kHandleStep * (gpu + 1)); }
void* DisplayHandle(uint32_t slot) {
  return reinterpret_cast<void*>(kDisplayHandleBase + kHandleStep * (slot + 1));
}

// Only GPUs below gpuCount are recognised, so lowering the count turns the higher handles into
// invalid ones.
int32_t GpuSlot(const void* handle) {
  const SimNvModel& model = TheNvModel();
  for (uint32_t gpu = 0; gpu < model.gpuCount; ++gpu)
    if (GpuHandle(gpu) == handle) return static_cast<int32_t>(gpu);
  return -1;
}

// The model is assigned a fresh SimNvModel, so every field, including initialised, returns to its
// default. Only then is one display marked connected on GPU 0.
void Defaults() {
  SimNvModel& model = TheNvModel();
  model = SimNvModel();
  model.gpus[0].connected = 1;
  // Each output id is the single bit 0x100 shifted by the slot, wrapping after 24 slots. Slot 2
  // gets 0x400 and slot 24 gets 0x100 again.
  for (uint32_t slot = 0; slot < kSimNvMaxDisplays; ++slot) model.displays[slot].outputId = 0x100u << (slot % 24);
  // GetErrorMessage serves these texts. SimNv_SetErrorText changes them until the next reset.
  model.errorTexts = {{kSimNvError, "Generic error"},
                      {-2, "Library not found"},
                      {kSimNvNoImplementation, "No implementation"},
                      {kSimNvNotInitialised, "Not initialised"},
                      {kSimNvInvalidArgument, "Invalid argument"},
                      {kSimNvNoDevice, "No NVIDIA device"},
                      {kSimNvEndEnumeration, "End of enumeration"},
                      {kSimNvInvalidHandle, "Invalid handle"},
                      {kSimNvIncompatibleVersion, "Incompatible record version"}};
}

// This object registers the hook during static initialisation. SimMachine_AddResetHook runs
// Defaults once at that point and again on every reset.
struct RegisterDefaults {
  RegisterDefaults() { SimMachine_AddResetHook(Defaults); }
} registerDefaults;

// Each entry point checks for an injected failure before the initialised test, so a test can make
// calls fail even before NvAPI_Initialize.
bool Injected(const char* function, SimNvStatus* status) {
  int64_t code = 0;
  if (!SimFail_Take(function, &code)) return false;
  *status = static_cast<SimNvStatus>(code);
  return true;
}

SimNvStatus __cdecl Initialize() {
  SimLogCall call("NvAPI_Initialize");
  SimNvStatus status;
  if (Injected("NvAPI_Initialize", &status)) return call.Result(status);
  // Only this call sets initialised, and only a reset clears it again.
  TheNvModel().initialised = true;
  return call.Result(kSimNvOk);
}

SimNvStatus __cdecl GetErrorMessage(SimNvStatus status, char* text) {
  SimLogCall call("NvAPI_GetErrorMessage");
  call.Arg(status);
  SimNvStatus failure;
  if (Injected("NvAPI_GetErrorMessage", &failure)) return call.Result(failure);
  if (!text) return call.Result(kSimNvInvalidArgument);
  const auto& texts = TheNvModel().errorTexts;
  auto it = texts.find(status);
  if (it == texts.end()) return call.Result(kSimNvInvalidArgument);
  // Texts are cut to 63 characters plus the terminator, so the caller's buffer must hold 64 bytes.
  const size_t length = std::min<size_t>(it->second.size(), 63);
  memcpy(text, it->second.data(), length);
  text[length] = '\0';
  return call.Result(kSimNvOk);
}

SimNvStatus __cdecl EnumPhysicalGpus(void** handles, uint32_t* count) {
  SimLogCall call("NvAPI_EnumPhysicalGPUs");
  const SimNvModel& model = TheNvModel();
  SimNvStatus status;
  if (Injected("NvAPI_EnumPhysicalGPUs", &status)) return call.Result(status);
  if (!model.initialised) return call.Result(kSimNvNotInitialised);
  if (!handles || !count) return call.Result(kSimNvInvalidArgument);
  // No capacity is passed, so the caller's array must hold gpuCount handles.
  for (uint32_t gpu = 0; gpu < model.gpuCount; ++gpu) handles[gpu] = GpuHandle(gpu);
  *count = model.gpuCount;
  // With zero GPUs, count is still written as 0, but the call returns kSimNvNoDevice.
  return call.Result(model.gpuCount ? kSimNvOk : kSimNvNoDevice);
}

SimNvStatus __cdecl EnumNvidiaDisplayHandle(uint32_t index, void** handle) {
  SimLogCall call("NvAPI_EnumNvidiaDisplayHandle");
  call.Arg(index);
  const SimNvModel& model = TheNvModel();
  SimNvStatus status;
  if (Injected("NvAPI_EnumNvidiaDisplayHandle", &status)) return call.Result(status);
  if (!model.initialised) return call.Result(kSimNvNotInitialised);
  if (!handle) return call.Result(kSimNvInvalidArgument);
  // Indices at or past displayCount end the enumeration. A per-display failure is consulted only
  // for indices inside the count.
  if (index >= model.displayCount) return call.Result(kSimNvEndEnumeration);
  status = SimNvDisplayFailure(index, "NvAPI_EnumNvidiaDisplayHandle");
  if (status != kSimNvOk) return call.Result(status);
  *handle = DisplayHandle(index);
  return call.Result(kSimNvOk);
}

SimNvStatus __cdecl GetConnectedDisplayIds(void* gpuHandle, DisplayIdEntry* ids, uint32_t* count, uint32_t flags) {
  SimLogCall call("NvAPI_GPU_GetConnectedDisplayIds");
  // The log records whether a list was passed and the caller's count, or -1 when there is no count
  // pointer.
  call.Arg(reinterpret_cast<intptr_t>(gpuHandle)).Arg(ids ? 1 : 0).Arg(count ? *count : -1).Arg(flags);
  const SimNvModel& model = TheNvModel();
  SimNvStatus status;
  if (Injected("NvAPI_GPU_GetConnectedDisplayIds", &status)) return call.Result(status);
  if (!model.initialised) return call.Result(kSimNvNotInitialised);
  const int32_t slot = GpuSlot(gpuHandle);
  if (slot < 0) return call.Result(kSimNvInvalidHandle);
  if (!count) return call.Result(kSimNvInvalidArgument);
  const SimNvGpu& gpu = model.gpus[slot];
  // A null list asks for the count and is governed by countQueryStatus. A call with a list is
  // governed by listQueryStatus.
  if (!ids) {
    if (gpu.countQueryStatus != kSimNvOk) return call.Result(gpu.countQueryStatus);
    *count = gpu.connected;
    return call.Result(kSimNvOk);
  }
  if (gpu.listQueryStatus != kSimNvOk) return call.Result(gpu.listQueryStatus);
  // Only the first entry's version is checked; the other entries are written whatever their
  // version.
  if (ids[0].version != kDisplayIdVersion) return call.Result(kSimNvIncompatibleVersion);
  // A negative listed value means the list reports the connected count. Setting listed lets the
  // list disagree with the count query.
  const uint32_t listed = gpu.listed < 0 ? gpu.connected : static_cast<uint32_t>(gpu.listed);
  // For example, with connected 1, listed 3 and a capacity of 2, two entries are written and count
  // becomes 3.
  const uint32_t written = std::min(*count, listed);
  for (uint32_t k = 0; k < written; ++k) {
    ids[k].connector = 6;  // DisplayPort connector
    // Entry 0 of GPU 1 gets 0x80061180.
    ids[k].id = 0x80061080u + static_cast<uint32_t>(slot) * 0x100u + k;
    ids[k].flags = 1;  // connected
  }
  *count = listed;
  return call.Result(kSimNvOk);
}

SimNvStatus __cdecl GetAssociatedDisplayOutputId(void* display, uint32_t* outputId) {
  SimLogCall call("NvAPI_GetAssociatedDisplayOutputId");
  call.Arg(reinterpret_cast<intptr_t>(display));
  SimNvStatus status;
  if (Injected("NvAPI_GetAssociatedDisplayOutputId", &status)) return call.Result(status);
  if (!TheNvModel().initialised) return call.Result(kSimNvNotInitialised);
  const int32_t slot = SimNvDisplaySlot(display);
  if (slot < 0) return call.Result(kSimNvInvalidHandle);
  if (!outputId) return call.Result(kSimNvInvalidArgument);
  status = SimNvDisplayFailure(static_cast<uint32_t>(slot), "NvAPI_GetAssociatedDisplayOutputId");
  if (status != kSimNvOk) return call.Result(status);
  *outputId = TheNvModel().displays[slot].outputId;
  return call.Result(kSimNvOk);
}

SimNvStatus __cdecl GetDisplayPortInfo(void* display, uint32_t outputId, uint8_t* info) {
  SimLogCall call("NvAPI_GetDisplayPortInfo");
  call.Arg(reinterpret_cast<intptr_t>(display)).Arg(outputId);
  SimNvStatus status;
  if (Injected("NvAPI_GetDisplayPortInfo", &status)) return call.Result(status);
  const SimNvModel& model = TheNvModel();
  if (!model.initialised) return call.Result(kSimNvNotInitialised);
  const int32_t slot = SimNvDisplaySlot(display);
  if (slot < 0) return call.Result(kSimNvInvalidHandle);
  if (!info) return call.Result(kSimNvInvalidArgument);
  // The 44 caller bytes are logged before the version check, so rejected records are recorded too.
  call.Bytes(info, kDpInfoSize);
  uint32_t version;
  memcpy(&version, info, sizeof version);
  if (version != kDpInfoVersion) return call.Result(kSimNvIncompatibleVersion);
  const SimNvDisplay& shown = model.displays[slot];
  // outputId 0 stands for the display's own output.
  if (outputId != 0 && outputId != shown.outputId) return call.Result(kSimNvInvalidArgument);
  status = SimNvDisplayFailure(static_cast<uint32_t>(slot), "NvAPI_GetDisplayPortInfo");
  if (status != kSimNvOk) return call.Result(status);
  // The caller's version stays in the first four bytes, and bytes 4 to 43 are rewritten.
  memset(info + 4, 0, kDpInfoSize - 4);
  info[4] = 0x14;  // the receiver's DPCD revision
  info[kDpInfoFlagsOffset] = shown.displayPort ? 1 : 0;
  return call.Result(kSimNvOk);
}

}  // namespace

SimNvModel& TheNvModel() {
  static SimNvModel model;
  return model;
}

// The search covers only slots below displayCount. A computed handle for a slot beyond the count
// yields -1 and is treated as invalid.
int32_t SimNvDisplaySlot(const void* handle) {
  const SimNvModel& model = TheNvModel();
  for (uint32_t slot = 0; slot < model.displayCount; ++slot)
    if (DisplayHandle(slot) == handle) return static_cast<int32_t>(slot);
  return -1;
}

// Failures are keyed by function name. A slot with no entry for that name returns kSimNvOk.
SimNvStatus SimNvDisplayFailure(uint32_t slot, const char* function) {
  const auto& failures = TheNvModel().displays[slot].failures;
  auto it = failures.find(function);
  return it == failures.end() ? kSimNvOk : it->second;
}

// Hidden ids return null before the switch, just as ids the model does not know do.
SIM_API void* SimNv_QueryInterface(uint32_t id) {
  if (TheNvModel().hiddenIds.count(id)) return nullptr;
  switch (id) {
    case kSimNvIdInitialize: return reinterpret_cast<void*>(Initialize);
    case kSimNvIdGetErrorMessage: return reinterpret_cast<void*>(GetErrorMessage);
    case kSimNvIdEnumPhysicalGpus: return reinterpret_cast<void*>(EnumPhysicalGpus);
    case kSimNvIdEnumNvidiaDisplayHandle: return reinterpret_cast<void*>(EnumNvidiaDisplayHandle);
    case kSimNvIdGetConnectedDisplayIds: return reinterpret_cast<void*>(GetConnectedDisplayIds);
    case kSimNvIdGetAssociatedDisplayOutputId: return reinterpret_cast<void*>(GetAssociatedDisplayOutputId);
    case kSimNvIdGetDisplayPortInfo: return reinterpret_cast<void*>(GetDisplayPortInfo);
    case kSimNvIdDpAuxChannelControl: return reinterpret_cast<void*>(SimNvDpAuxChannelControl);
    default: return nullptr;
  }
}

SIM_API void SimNv_HideInterface(uint32_t id) { TheNvModel().hiddenIds.insert(id); }

// The count is clamped to kSimNvMaxGpus, so GpuSlot only yields indices inside gpus.
SIM_API void SimNv_SetGpuCount(uint32_t count) { TheNvModel().gpuCount = std::min(count, kSimNvMaxGpus); }

SIM_API void SimNv_SetConnectedDisplays(uint32_t gpu, uint32_t count) {
  if (gpu < kSimNvMaxGpus) TheNvModel().gpus[gpu].connected = count;
}

// This sets how many ids the list call reports, independent of the connected count the count query
// returns.
SIM_API void SimNv_SetListedDisplays(uint32_t gpu, uint32_t count) {
  if (gpu < kSimNvMaxGpus) TheNvModel().gpus[gpu].listed = count;
}

// A status other than kSimNvOk makes the matching query of GetConnectedDisplayIds fail.
SIM_API void SimNv_FailConnectedDisplayIds(uint32_t gpu, int32_t countQueryStatus, int32_t listQueryStatus) {
  if (gpu >= kSimNvMaxGpus) return;
  TheNvModel().gpus[gpu].countQueryStatus = countQueryStatus;
  TheNvModel().gpus[gpu].listQueryStatus = listQueryStatus;
}

SIM_API void SimNv_SetDisplayCount(uint32_t count) {
  TheNvModel().displayCount = std::min(count, kSimNvMaxDisplays);
}

// displayCount is left unchanged, so the display becomes visible only once the count includes this
// index.
SIM_API void SimNv_SetDisplay(uint32_t index, uint32_t outputId, int isDisplayPort) {
  if (index >= kSimNvMaxDisplays) return;
  TheNvModel().displays[index].outputId = outputId;
  TheNvModel().displays[index].displayPort = isDisplayPort != 0;
}

// The status applies to every call of that function on that display until the next reset replaces
// the model.
SIM_API void SimNv_FailDisplay(const char* function, uint32_t index, int32_t status) {
  if (index < kSimNvMaxDisplays && function) TheNvModel().displays[index].failures[function] = status;
}

// Handles are computed rather than looked up, so they exist even for indices beyond the current
// counts.
SIM_API void* SimNv_GpuHandle(uint32_t gpu) { return GpuHandle(gpu); }
SIM_API void* SimNv_DisplayHandle(uint32_t index) { return DisplayHandle(index); }
SIM_API int32_t SimNv_DisplayIndex(const void* handle) { return SimNvDisplaySlot(handle); }

// A null text removes the entry, and GetErrorMessage then returns kSimNvInvalidArgument for that
// status.
SIM_API void SimNv_SetErrorText(int32_t status, const char* text) {
  if (text) {
    TheNvModel().errorTexts[status] = text;
  } else {
    TheNvModel().errorTexts.erase(status);
  }
}
