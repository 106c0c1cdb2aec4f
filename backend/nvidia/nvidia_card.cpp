// Card type 3: open NVAPI, enumerate the GPUs and display handles, and select the
// first display whose output is DisplayPort.
#include <algorithm>
#include <cstdlib>
#include <memory>

#include "nvidia_records.h"
#include "nvidia_state.h"
#include "vendor_entries.h"

NvPhysicalGpuHandle Nv_Gpu_Handles[kNvMaxPhysicalGpus] = {};
uint32_t Nv_Gpu_Count = 0;
NvDisplayHandle Nv_Display_Handles[kNvMaxDisplayHandles] = {};
NvDisplayHandle Nv_Display_Handle = nullptr;
uint32_t Nv_Output_Id = 0;

void* (*Nv_Allocate)(size_t count, size_t size) = calloc;

namespace {

constexpr uint32_t kConnectedDisplaysOnly = 1;

// Slot i holds the handle for index i, or null where that index failed; the last
// handle enumerated stays in Nv_Display_Handle.
void EnumerateDisplayHandles() {
  for (uint32_t i = 0; i < kNvMaxDisplayHandles; ++i) {
    const NvStatus status = NvAPI_EnumNvidiaDisplayHandle(i, &Nv_Display_Handles[i]);
    if (status == kNvOk) {
      Nv_Display_Handle = Nv_Display_Handles[i];
    } else {
      Nv_Display_Handles[i] = nullptr;
    }
    if (status == kNvEndEnumeration) break;
  }
}

using EntryArray = std::unique_ptr<NvDisplayIdEntry[], decltype(&free)>;

enum class GpuSearch { kSelected, kNoDisplayPort, kFailed };

// Entry k of every GPU is paired with display-handle slot k.
GpuSearch SearchGpu(NvPhysicalGpuHandle gpu, NvDpInfoRecord& dpInfo) {
  uint32_t connected = 0;
  if (NvAPI_GPU_GetConnectedDisplayIds(gpu, nullptr, &connected, kConnectedDisplaysOnly) != kNvOk) {
    return GpuSearch::kFailed;
  }
  // At least one entry, so that entry 0's version word has a place when nothing is connected.
  const uint32_t capacity = std::max<uint32_t>(connected, 1);
  EntryArray entries(static_cast<NvDisplayIdEntry*>(Nv_Allocate(capacity, sizeof(NvDisplayIdEntry))), free);
  if (!entries) return GpuSearch::kFailed;
  entries[0].version = kNvDisplayIdVersion;
  if (NvAPI_GPU_GetConnectedDisplayIds(gpu, entries.get(), &connected, kConnectedDisplaysOnly) != kNvOk) {
    return GpuSearch::kFailed;
  }
  // The count may come back larger than the array; never look past either table.
  const uint32_t tried = std::min<uint32_t>({connected, capacity, kNvMaxDisplayHandles});
  for (uint32_t k = 0; k < tried; ++k) {
    uint32_t& id = entries[k].id;
    if (NvAPI_GetAssociatedDisplayOutputId(Nv_Display_Handles[k], &id) != kNvOk) continue;
    if (NvAPI_GetDisplayPortInfo(Nv_Display_Handles[k], id, &dpInfo) != kNvOk) continue;
    if (dpInfo.outputFlags & kNvOutputIsDisplayPort) {
      Nv_Output_Id = id;
      Nv_Display_Handle = Nv_Display_Handles[k];
      return GpuSearch::kSelected;
    }
  }
  return GpuSearch::kNoDisplayPort;
}

}  // namespace

extern "C" int32_t NVCardInitial() {
  Card_Found = 0;
  Nv_Output_Id = 0;
  Nv_Gpu_Count = 0;
  NvDpInfoRecord dpInfo{};
  dpInfo.version = kNvDpInfoVersion;

  const NvStatus opened = NvAPI_Initialize();
  if (opened == kNvError || opened == kNvLibraryNotFound) return 0;
  NvAPI_EnumPhysicalGPUs(Nv_Gpu_Handles, &Nv_Gpu_Count);  // the count decides, not the status
  EnumerateDisplayHandles();
  if (Nv_Gpu_Count == 0) return 0;

  const uint32_t gpus = std::min<uint32_t>(Nv_Gpu_Count, kNvMaxPhysicalGpus);
  for (uint32_t j = 0; j < gpus; ++j) {
    switch (SearchGpu(Nv_Gpu_Handles[j], dpInfo)) {
      case GpuSearch::kSelected:
        Card_Found = 1;
        Card_Type = NVIDIA;
        return 1;
      case GpuSearch::kFailed:
        return 0;
      case GpuSearch::kNoDisplayPort:
        break;
    }
  }
  return 0;
}
