/*
 * Loads the driver library once, asks its single export for each function by a 32-bit identifier
 * and stores the pointers in one file-wide record. Every public wrapper forwards through Call, so
 * NvAPI_Initialize must succeed first: until the module is loaded each wrapper returns
 * kNvLibraryNotFound, and a function the driver did not hand back returns kNvNoImplementation.
 */
#include "nvapi_layer.h"

#include <windows.h>

#include "bind_export.h"

namespace {

// The identifiers that LoadAndBind passes to the export; each must belong to the function-pointer
// field it is bound to.
enum InterfaceId : uint32_t {
  kIdInitialize = 0x0150E828,
  kIdGetErrorMessage = 0x6C2D048C,
  kIdEnumPhysicalGpus = 0xE5AC921F,
  kIdEnumNvidiaDisplayHandle = 0x9ABDD40D,
  kIdGetConnectedDisplayIds = 0x0078DBA2,
  kIdGetAssociatedDisplayOutputId = 0xD995937E,
  kIdGetDisplayPortInfo = 0xC64FF367,
  kIdDpAuxChannelControl = 0x8EB56969,
};

using QueryInterfaceFn = void*(__cdecl*)(uint32_t id);

// The driver library and the functions bound in it. It is never unloaded.
struct NvApiLibrary {
  HMODULE module = nullptr;
  // The library's one export; every other field is filled from what it returns and stays null when
  // it returns null.
  QueryInterfaceFn queryInterface = nullptr;
  NvStatus(__cdecl* initialize)() = nullptr;
  NvStatus(__cdecl* getErrorMessage)(NvStatus, char*) = nullptr;
  NvStatus(__cdecl* enumPhysicalGpus)(NvPhysicalGpuHandle*, uint32_t*) = nullptr;
  NvStatus(__cdecl* enumNvidiaDisplayHandle)(uint32_t, NvDisplayHandle*) = nullptr;
  NvStatus(__cdecl* getConnectedDisplayIds)(NvPhysicalGpuHandle, NvDisplayIdEntry*, uint32_t*, uint32_t) = nullptr;
  NvStatus(__cdecl* getAssociatedDisplayOutputId)(NvDisplayHandle, uint32_t*) = nullptr;
  NvStatus(__cdecl* getDisplayPortInfo)(NvDisplayHandle, uint32_t, NvDpInfoRecord*) = nullptr;
  NvStatus(__cdecl* dpAuxChannelControl)(NvDisplayHandle, void*, uint32_t) = nullptr;
};

NvApiLibrary library;

template <typename Fn>
void Bind(Fn& function, uint32_t id) {
  // The untyped pointer from the export is cast to the field's own type, so the field's declared
  // signature decides how Call passes the arguments.
  function = reinterpret_cast<Fn>(library.queryInterface(id));
}

bool LoadAndBind() {
  // The module is loaded only once and never freed; later calls go straight to rebinding.
  if (!library.module) {
    HMODULE module = LoadLibraryA("nvapi64.dll");
    if (!module) return false;
    auto query = BindExport<QueryInterfaceFn>(module, "nvapi_QueryInterface");
    if (!query) {
      // Without the export the module cannot be used, so it is released and library.module stays
      // null, which makes every Call report kNvLibraryNotFound.
      FreeLibrary(module);
      return false;
    }
    library.module = module;
    library.queryInterface = query;
  }
  // Each pass rebinds every identifier, overwriting the pointers of an earlier pass.
  Bind(library.initialize, kIdInitialize);
  Bind(library.getErrorMessage, kIdGetErrorMessage);
  Bind(library.enumPhysicalGpus, kIdEnumPhysicalGpus);
  Bind(library.enumNvidiaDisplayHandle, kIdEnumNvidiaDisplayHandle);
  Bind(library.getConnectedDisplayIds, kIdGetConnectedDisplayIds);
  Bind(library.getAssociatedDisplayOutputId, kIdGetAssociatedDisplayOutputId);
  Bind(library.getDisplayPortInfo, kIdGetDisplayPortInfo);
  Bind(library.dpAuxChannelControl, kIdDpAuxChannelControl);
  return true;
}

template <typename Fn, typename... Args>
NvStatus Call(Fn function, Args... args) {
  // A null module covers both a failed load and a wrapper called before NvAPI_Initialize.
  if (!library.module) return kNvLibraryNotFound;
  return function ? function(args...) : kNvNoImplementation;
}

}  // namespace

NvStatus NvAPI_Initialize() {
  if (!LoadAndBind()) return kNvLibraryNotFound;
  return Call(library.initialize);
}

NvStatus NvAPI_GetErrorMessage(NvStatus status, char text[kNvErrorTextSize]) {
  return Call(library.getErrorMessage, status, text);
}

NvStatus NvAPI_EnumPhysicalGPUs(NvPhysicalGpuHandle handles[kNvMaxPhysicalGpus], uint32_t* count) {
  return Call(library.enumPhysicalGpus, handles, count);
}

NvStatus NvAPI_EnumNvidiaDisplayHandle(uint32_t index, NvDisplayHandle* handle) {
  return Call(library.enumNvidiaDisplayHandle, index, handle);
}

NvStatus NvAPI_GPU_GetConnectedDisplayIds(NvPhysicalGpuHandle gpu, NvDisplayIdEntry* ids, uint32_t* count,
                                          uint32_t flags) {
  return Call(library.getConnectedDisplayIds, gpu, ids, count, flags);
}

NvStatus NvAPI_GetAssociatedDisplayOutputId(NvDisplayHandle display, uint32_t* outputId) {
  return Call(library.getAssociatedDisplayOutputId, display, outputId);
}

NvStatus NvAPI_GetDisplayPortInfo(NvDisplayHandle display, uint32_t outputId, NvDpInfoRecord* info) {
  return Call(library.getDisplayPortInfo, display, outputId, info);
}

NvStatus NvAPI_Disp_DpAuxChannelControl(NvDisplayHandle display, void* request, uint32_t size) {
  return Call(library.dpAuxChannelControl, display, request, size);
}
