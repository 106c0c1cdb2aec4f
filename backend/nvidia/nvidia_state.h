// Module state of the NVIDIA path (Nv_Output_Id is in card_state.h: SelectPort writes it).
#pragma once

#include <cstddef>
#include <cstdint>

#include "card_state.h"
#include "nvapi_layer.h"

extern NvPhysicalGpuHandle Nv_Gpu_Handles[kNvMaxPhysicalGpus];
extern uint32_t Nv_Gpu_Count;
extern NvDisplayHandle Nv_Display_Handles[kNvMaxDisplayHandles];
extern NvDisplayHandle Nv_Display_Handle;  // where every AUX request goes

// Allocates NVCardInitial's working storage (calloc semantics); tests swap it to see
// a failed allocation.
extern void* (*Nv_Allocate)(size_t count, size_t size);
