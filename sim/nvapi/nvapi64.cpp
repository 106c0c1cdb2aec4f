// nvapi64.dll: the simulated NVIDIA driver library. Like the real one it exports one
// function that hands out every other by its interface identifier.
#include "sim_nvapi.h"

extern "C" void* __cdecl nvapi_QueryInterface(uint32_t id) { return SimNv_QueryInterface(id); }
