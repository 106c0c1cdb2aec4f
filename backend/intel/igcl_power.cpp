// PSR and DPST over the control library's power-optimisation calls on the chosen
// display. The switches send the setting without reading it first.
#include "host.h"
#include "igcl_selection.h"
#include "intel_branches.h"

namespace igcl {
namespace {

// The chosen output, or 0 when no control-library choice applies.
Handle Display() { return Intel_Mode == kIntelModeIgcl ? ChosenDisplay() : 0; }

// 0 when the capability query failed (its line printed) or lacks the feature.
bool Supports(Handle display, uint32_t feature, bool printSuccess) {
  IgclPowerCaps caps{};
  caps.size = sizeof caps;
  // A nonzero code prints its line and counts as unsupported, so callers treat a failed query like
  // a missing feature and stop. printSuccess only controls the success line: the PSR paths pass
  // true and the DPST paths pass false.
  const uint32_t rc = ctlGetPowerOptimizationCaps(display, &caps);
  if (rc != 0) {
    HostPrintf("ctlGetPowerOptimizationCaps returned failure code: 0x%X\n", rc);
    return false;
  }
  if (printSuccess) HostPrintf("ctlGetPowerOptimizationCaps(PSR) returned success\n");
  return (caps.SupportedFeature & feature) != 0;
}

// A zeroed record with its size and feature code set; callers fill Enable, and for DPST the level
// fields, before a set, or read them back after a get.
IgclPowerSettings Settings(uint32_t feature) {
  IgclPowerSettings settings{};
  settings.size = sizeof settings;
  settings.featureCode = feature;
  return settings;
}

// Checks support, then sends Enable alone, without reading the current setting first, so every
// other field goes out as zero. A failure is only printed; the caller gets no result.
void SwitchPsr(uint8_t enable) {
  const Handle display = Display();
  if (!display || !Supports(display, kPowerFeaturePsr, true)) return;
  HostPrintf("GetPowerOptimizationCaps.SupportedFeature = CTL_POWER_OPTIMIZATION_FLAG_PSR \n");
  IgclPowerSettings settings = Settings(kPowerFeaturePsr);
  settings.Enable = enable;
  const uint32_t rc = ctlSetPowerOptimizationSetting(display, &settings);
  if (rc != 0) {
    HostPrintf("ctlSetPowerOptimizationSetting(PSR) returned failure code: 0x%X\n", rc);
  } else {
    HostPrintf("ctlSetPowerOptimizationSetting returned success\n");
  }
}

// Unlike the PSR switch, every DPST set, disabling included, also sends Level 4 and IsEPSMEnabled
// 1.
void SwitchDpst(uint8_t enable) {
  const Handle display = Display();
  if (!display || !Supports(display, kPowerFeatureDpst, false)) return;
  IgclPowerSettings settings = Settings(kPowerFeatureDpst);
  settings.Enable = enable;
  settings.Level = 4;
  settings.IsEPSMEnabled = 1;
  const uint32_t rc = ctlSetPowerOptimizationSetting(display, &settings);
  if (rc != 0) {
    HostPrintf("ctlSetPowerOptimizationSetting returned failure code: 0x%X\n", rc);
  } else {
    HostPrintf("ctlSetPowerOptimizationSetting returned success(DPST)\n");
  }
}

}  // namespace

// Returns the Enable byte as read. It returns 0 when there is no display, the feature is
// unsupported or either query fails, so a 0 does not tell "off" apart from "unavailable".
int32_t Get_PSR() {
  const Handle display = Display();
  if (!display || !Supports(display, kPowerFeaturePsr, true)) return 0;
  HostPrintf("GetPowerOptimizationCaps.SupportedFeature = CTL_POWER_OPTIMIZATION_FLAG_PSR \n");
  IgclPowerSettings settings = Settings(kPowerFeaturePsr);
  const uint32_t rc = ctlGetPowerOptimizationSetting(display, &settings);
  if (rc != 0) {
    HostPrintf("ctlGetPowerOptimizationSetting(PSR) returned failure code: 0x%X\n", rc);
    return 0;
  }
  HostPrintf("ctlGetPowerOptimizationSetting returned success(PSR)\n");
  HostPrintf("GetPowerSettings.Enable = %d\n", settings.Enable);
  return settings.Enable;
}

// Follows the same path as Get_PSR but also prints MaxLevels, Level and IsEPSMEnabled; only Enable
// is returned.
int32_t Get_DPST() {
  const Handle display = Display();
  if (!display || !Supports(display, kPowerFeatureDpst, false)) return 0;
  IgclPowerSettings settings = Settings(kPowerFeatureDpst);
  const uint32_t rc = ctlGetPowerOptimizationSetting(display, &settings);
  if (rc != 0) {
    HostPrintf("ctlGetPowerOptimizationSetting returned failure code: 0x%X\n", rc);
    return 0;
  }
  HostPrintf("ctlGetPowerOptimizationSetting returned success(DPST)\n");
  HostPrintf("GetPowerSettings.Enable = %d\n", settings.Enable);
  HostPrintf("GetPowerSettings.MaxLevels = %d\n", settings.MaxLevels);
  HostPrintf("GetPowerSettings.Level = %d\n", settings.Level);
  HostPrintf("GetPowerSettings.IsEPSMEnabled = %d\n", settings.IsEPSMEnabled);
  return settings.Enable;
}

// The switches take their display from Display(), so outside control-library mode, or with no
// chosen output, they do nothing.
void PSR_Enable() { SwitchPsr(1); }
void PSR_Disable() { SwitchPsr(0); }
void DPST_Enable() { SwitchDpst(1); }
void DPST_Disable() { SwitchDpst(0); }

}  // namespace igcl
