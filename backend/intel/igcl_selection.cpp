// The control-library branch of IntelCardInitial_EDP and IntelCardInitial_DP, and
// its release by FreeLib.
#include <algorithm>
#include <cstdlib>

#include "card_state.h"
#include "host.h"
#include "igcl_selection.h"
#include "intel_branches.h"

namespace igcl {
namespace {

struct Selection {
  Handle library = 0;
  Handle* devices = nullptr;
  Handle* displays = nullptr;
  Handle chosenDisplay = 0;
};

Selection selection;

void FreeLists() {
  free(selection.displays);
  selection.displays = nullptr;
  free(selection.devices);
  selection.devices = nullptr;
}

int32_t CleanUp() {
  Intel_Mode = kIntelModeNone;
  ctlClose(selection.library);
  selection.library = 0;
  FreeLists();
  selection.chosenDisplay = 0;
  return 0;
}

// Room for at least one handle, so that an empty list still makes its second call.
Handle* AllocateList(uint32_t count) {
  return static_cast<Handle*>(calloc(std::max<uint32_t>(count, 1), sizeof(Handle)));
}

}  // namespace

Handle ChosenDisplay() { return selection.chosenDisplay; }

int32_t Select(int outputIndex) {
  // A new initialisation starts from nothing: what an earlier one left is closed.
  if (selection.library || selection.devices || selection.displays) {
    ctlClose(selection.library);
    selection.library = 0;
    FreeLists();
  }
  selection.chosenDisplay = 0;

  IgclInitRecord init{};
  init.size = sizeof init;
  init.applicationVersion = 0x00010000;
  if (ctlInit(&init, &selection.library) != 0) return CleanUp();

  uint32_t deviceCount = 0;
  uint32_t rc = ctlEnumerateDevices(selection.library, &deviceCount, nullptr);
  if (rc != 0) {
    HostPrintf("ctlEnumerateDevices returned failure code: 0x%X\n", rc);
    return CleanUp();
  }
  const uint32_t deviceRoom = deviceCount;
  selection.devices = AllocateList(deviceRoom);
  if (!selection.devices) return CleanUp();
  rc = ctlEnumerateDevices(selection.library, &deviceCount, selection.devices);
  if (rc != 0) {
    HostPrintf("ctlEnumerateDevices returned failure code: 0x%X\n", rc);
    return CleanUp();
  }
  if (std::min(deviceCount, deviceRoom) == 0) return CleanUp();

  uint32_t displayCount = 0;
  rc = ctlEnumerateDisplayOutputs(selection.devices[0], &displayCount, nullptr);
  if (rc != 0) {
    HostPrintf("ctlEnumerateDisplayOutputs returned failure code: 0x%X\n", rc);
    return CleanUp();
  }
  const uint32_t displayRoom = displayCount;
  selection.displays = AllocateList(displayRoom);
  if (!selection.displays) return CleanUp();
  rc = ctlEnumerateDisplayOutputs(selection.devices[0], &displayCount, selection.displays);
  if (rc != 0) {
    HostPrintf("ctlEnumerateDisplayOutputs returned failure code: 0x%X\n", rc);
    return CleanUp();
  }
  // A count that grew between the two calls never reads past the list.
  const uint32_t listed = std::min(displayCount, displayRoom);
  if (outputIndex < 0 || listed <= static_cast<uint32_t>(outputIndex)) return CleanUp();
  const Handle display = selection.displays[outputIndex];
  if (display == 0) return CleanUp();

  IgclDisplayProperties properties{};
  properties.size = sizeof properties;
  if (ctlGetDisplayProperties(display, &properties) != 0) return CleanUp();
  if (!(properties.flags & kDisplayAttached)) {
    HostPrintf("Display %d is not attached, skipping the call for this display\n", outputIndex);
    return CleanUp();
  }
  selection.chosenDisplay = display;
  Card_Type = outputIndex == 0 ? INTEL_EDP : INTEL_DP;
  Intel_Mode = kIntelModeIgcl;
  return 1;
}

// The chosen output is kept: later calls find the library closed and fail as such.
void Release() {
  FreeLists();
  ctlClose(selection.library);
  selection.library = 0;
}

}  // namespace igcl
