// PSR and DPST on the CUI object's power block: a read of the feature flags, and a
// read-modify-write that changes one feature's bit.
#include <cstring>

#include "cui_branch.h"
#include "host.h"
#include "intel_branches.h"

namespace {

// A failed power-status query leaves the record zeroed: on battery.
uint32_t PowerSource() {
  SYSTEM_POWER_STATUS power;
  memset(&power, 0, sizeof power);
  Host().getSystemPowerStatus(&power);
  return power.ACLineStatus == 1 ? kCuiPowerOnAc : kCuiPowerOnBattery;
}

CuiPowerRecord ReadFeatures(uint32_t* status) {
  CuiPowerRecord record;
  memset(&record, 0, sizeof record);
  record.powerSource = PowerSource();
  record.selector = kCuiPowerRead;
  cui::GetData(kCuiPowerBlock, &record, sizeof record, status);
  return record;
}

int32_t GetFeature(uint32_t feature) {
  if (!cui::Object()) return 0;
  uint32_t status = 0;
  return (ReadFeatures(&status).featureFlags & feature) ? 1 : 0;
}

// The set record goes out twice; only the second outcome is reported.
void SwitchFeature(uint32_t feature, bool on) {
  if (!cui::Object()) return;
  uint32_t status = 0;
  const CuiPowerRecord reply = ReadFeatures(&status);
  CuiPowerRecord set;
  memset(&set, 0, sizeof set);
  set.powerSource = reply.powerSource;
  set.selector = kCuiPowerSet;
  set.value = reply.value;
  set.featureMask = reply.featureFlags | feature;
  set.featureFlags = on ? reply.featureFlags | feature : reply.featureFlags & ~feature;
  cui::SetData(kCuiPowerBlock, &set, sizeof set, &status);
  const HRESULT result = cui::SetData(kCuiPowerBlock, &set, sizeof set, &status);
  if (!cui::Done(result, &status)) cui::ReportFailure(status, "Write FAILED, Error code: 0x%x");
}

}  // namespace

namespace cui {

int32_t Get_PSR() { return GetFeature(kCuiFeaturePsr); }
int32_t Get_DPST() { return GetFeature(kCuiFeatureDpst); }
void PSR_Enable() { SwitchFeature(kCuiFeaturePsr, true); }
void PSR_Disable() { SwitchFeature(kCuiFeaturePsr, false); }
void DPST_Enable() { SwitchFeature(kCuiFeatureDpst, true); }
void DPST_Disable() { SwitchFeature(kCuiFeatureDpst, false); }

}  // namespace cui
