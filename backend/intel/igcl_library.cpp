/*
 * Loads ControlLib.dll on demand and forwards each call to the export of the same name, looked up
 * again on every call. ctlInit loads the module when none is held, and ctlClose calls the
 * library's close before freeing the module. After that, every call finds no function until the
 * next ctlInit reloads the file. A missing module or export makes a call return kCallUnavailable
 * instead of a library code, except in ctlInit, which returns 0 when the file cannot be loaded.
 */
#include "igcl_library.h"

#include <windows.h>

#include "bind_export.h"

namespace igcl {
namespace {

// The module handle shared by every wrapper; null before the first ctlInit and after each
// ctlClose.
HMODULE library_module = nullptr;

// Looks the function up afresh: a closed library leaves nothing that could be called.
template <typename Fn, typename... Args>
uint32_t CallByName(const char* name, Args... args) {
  // No pointer is cached, so a null lookup result becomes kCallUnavailable instead of a call
  // through a stale address.
  const Fn function = BindExport<Fn>(library_module, name);
  if (!function) return kCallUnavailable;
  return function(args...);
}

}  // namespace

uint32_t ctlInit(IgclInitRecord* record, Handle* library) {
  if (!library_module) library_module = LoadLibraryA("ControlLib.dll");
  // Without the file, the first enumeration reports the missing library.
  if (!library_module) return 0;
  // Only reached with the module held, so a kCallUnavailable here means the file lacks the export.
  return CallByName<uint32_t (*)(IgclInitRecord*, Handle*)>("ctlInit", record, library);
}

uint32_t ctlClose(Handle library) {
  // The close runs while the module is still mapped, and the module is freed only afterwards; with
  // no module held, this returns kCallUnavailable and frees nothing.
  const uint32_t result = CallByName<uint32_t (*)(Handle)>("ctlClose", library);
  if (library_module) {
    FreeLibrary(library_module);
    library_module = nullptr;
  }
  return result;
}

uint32_t ctlEnumerateDevices(Handle library, uint32_t* count, Handle* devices) {
  return CallByName<uint32_t (*)(Handle, uint32_t*, Handle*)>("ctlEnumerateDevices", library, count, devices);
}

uint32_t ctlEnumerateDisplayOutputs(Handle device, uint32_t* count, Handle* displays) {
  return CallByName<uint32_t (*)(Handle, uint32_t*, Handle*)>("ctlEnumerateDisplayOutputs", device, count,
                                                                displays);
}

uint32_t ctlGetDisplayProperties(Handle display, IgclDisplayProperties* properties) {
  return CallByName<uint32_t (*)(Handle, IgclDisplayProperties*)>("ctlGetDisplayProperties", display,
                                                                    properties);
}

uint32_t ctlAUXAccess(Handle display, IgclAuxRecord* record) {
  return CallByName<uint32_t (*)(Handle, IgclAuxRecord*)>("ctlAUXAccess", display, record);
}

uint32_t ctlGetPowerOptimizationCaps(Handle display, IgclPowerCaps* caps) {
  return CallByName<uint32_t (*)(Handle, IgclPowerCaps*)>("ctlGetPowerOptimizationCaps", display, caps);
}

uint32_t ctlGetPowerOptimizationSetting(Handle display, IgclPowerSettings* settings) {
  return CallByName<uint32_t (*)(Handle, IgclPowerSettings*)>("ctlGetPowerOptimizationSetting", display,
                                                                settings);
}

uint32_t ctlSetPowerOptimizationSetting(Handle display, IgclPowerSettings* settings) {
  return CallByName<uint32_t (*)(Handle, IgclPowerSettings*)>("ctlSetPowerOptimizationSetting", display,
                                                                settings);
}

}  // namespace igcl
