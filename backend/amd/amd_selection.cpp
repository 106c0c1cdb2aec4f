// Opening the AMD card type: load the display library, bind it, create a context and
// choose the last connected and mapped DisplayPort or eDP display. Also its release.
#include <cstdlib>

#include "adl_library.h"
#include "card_state.h"
#include "messages.h"
#include "vendor_entries.h"

namespace {

bool IsChosenDisplay(const AdlDisplayRecord& display, int32_t adapterIndex) {
  const int32_t wanted = kAdlDisplayConnected | kAdlDisplayMapped;
  return (display.displayInfoValue & wanted) == wanted && display.logicalAdapterIndex == adapterIndex &&
         (display.connectorType == kAdlConnectorDisplayPort ||
          display.connectorType == kAdlConnectorEmbeddedDisplayPort);
}

// Walks every adapter and every display; the last accepted display wins.
void ChooseDisplay(const AdlAdapterRecord* adapters, int32_t adapterCount) {
  AdlLibrary& adl = Adl();
  void* list = nullptr;
  for (int32_t a = 0; a < adapterCount; ++a) {
    const int32_t adapterIndex = adapters[a].adapterIndex;
    FreeAndClear(&list);
    int32_t displayCount = 0;
    if (adl.ADL_Display_DisplayInfo_Get(adapterIndex, &displayCount, &list, kAdlNoForcedDetection) != kAdlOk ||
        displayCount <= 0 || !list) {
      continue;
    }
    const auto* displays = static_cast<const AdlDisplayRecord*>(list);
    for (int32_t d = 0; d < displayCount; ++d) {
      if (!IsChosenDisplay(displays[d], adapterIndex)) continue;
      Adl_Adapter_Index = adapterIndex;
      Adl_Display_Index = displays[d].displayIndex;
      Card_Type = AMD;
      Card_Found = 1;
    }
  }
  FreeAndClear(&list);
}

}  // namespace

extern "C" int32_t AMDCardInitial() {
  Card_Found = 0;
  AdlLibrary& adl = Adl();
  adl.Adl_Module = LoadLibraryA("atiadlxx.dll");
  if (!adl.Adl_Module) adl.Adl_Module = LoadLibraryA("atiadlxy.dll");
  if (!adl.Adl_Module) return 0;

  switch (BindAdlFunctions()) {
    case AdlBinding::BaseFunctionMissing:
      ShowError("ADL's API is missing!", MB_ICONERROR);
      return 0;
    case AdlBinding::NativeAuxMissing:
      ShowError("ADL_Display_NativeAUXChannel_Access API is missing!", MB_ICONERROR);
      return 0;
    case AdlBinding::WriteAndReadI2CMissing:
      ShowError("ADL_Display_WriteAndReadI2C API is missing!", MB_ICONERROR);
      return 0;
    case AdlBinding::Complete:
      break;
  }

  if (adl.ADL_Main_Control_Create(AdlAlloc, kAdlEnumerateConnectedAdapters) != kAdlOk) {
    ShowError("ADL Initialization Error!", MB_ICONERROR);
    return 0;
  }
  int32_t adapterCount = 0;
  if (adl.ADL_Adapter_NumberOfAdapters_Get(&adapterCount) != kAdlOk) {
    ShowError("Cannot get the number of adapters!", MB_ICONERROR);
    return 0;
  }
  if (adapterCount <= 0) {
    ShowError("No adapter found!", MB_ICONERROR);
    return 0;
  }

  // A count whose array would not fit an int32 byte size, or memory that cannot be
  // had, ends the search as a failed adapter query does.
  const int64_t arrayBytes = static_cast<int64_t>(adapterCount) * static_cast<int64_t>(sizeof(AdlAdapterRecord));
  void* adapters = arrayBytes <= INT32_MAX ? calloc(static_cast<size_t>(adapterCount), sizeof(AdlAdapterRecord))
                                           : nullptr;
  if (!adapters) {
    ShowError("Cannot get the number of adapters!", MB_ICONERROR);
    return 0;
  }
  adl.ADL_Adapter_AdapterInfo_Get(adapters, static_cast<int32_t>(arrayBytes));  // result not examined
  ChooseDisplay(static_cast<const AdlAdapterRecord*>(adapters), adapterCount);
  FreeAndClear(&adapters);
  return 1;
}

// The context is destroyed only while the AMD card type is selected; a failure is
// reported and the library released all the same.
void AmdFreeLib() {
  AdlLibrary& adl = Adl();
  if (adl.ADL_Main_Control_Destroy) {
    const int32_t result = adl.ADL_Main_Control_Destroy();
    if (result != kAdlOk) ReportError("ADL error code: %d", result);
  }
  AmdReleaseModuleOnly();
}

void AmdReleaseModuleOnly() {
  AdlLibrary& adl = Adl();
  if (adl.Adl_Module) FreeLibrary(adl.Adl_Module);
  ClearAdlLibrary();
}
