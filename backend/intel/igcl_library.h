// Our own loader for Intel's Graphics Control Library, "ControlLib.dll": the few
// calls and records the back-end uses. The library is loaded by ctlInit and
// unloaded by ctlClose; every call looks its function up by name when it is made.
#pragma once

#include <cstddef>
#include <cstdint>

namespace igcl {

using Handle = uint64_t;  // opaque; 0 is no handle

// What a call returns when the library is not loaded or lacks the function.
constexpr uint32_t kCallUnavailable = 0x40000001;

// Request flags and operations of an AUX record.
constexpr uint32_t kAuxRead = 1;
constexpr uint32_t kAuxWrite = 2;
constexpr uint32_t kAuxNative = 1;
constexpr uint32_t kAuxI2c = 2;
constexpr uint32_t kAuxI2cKeepOpen = 4;  // I2C over AUX, the transaction left open
constexpr size_t kAuxDataSize = 132;

constexpr uint32_t kDisplayAttached = 2;
constexpr uint32_t kPowerFeaturePsr = 2;   // CTL_POWER_OPTIMIZATION_FLAG_PSR
constexpr uint32_t kPowerFeatureDpst = 4;

}  // namespace igcl

struct IgclInitRecord {
  uint32_t size;
  uint8_t version;
  uint8_t reserved0[3];
  uint32_t applicationVersion;
  uint32_t flags;
  uint8_t reserved1[4];
  uint8_t applicationId[16];
};

struct IgclAuxRecord {
  uint32_t size;
  uint8_t version;
  uint8_t reserved0[3];
  uint32_t operation;
  uint32_t flags;
  uint32_t address;
  uint8_t reserved1[16];
  uint32_t dataSize;
  uint8_t data[igcl::kAuxDataSize];
  uint8_t reserved2[4];
};

struct IgclDisplayProperties {
  uint32_t size;
  uint8_t reserved0[44];
  uint32_t flags;
  uint8_t reserved1[148];
};

struct IgclPowerCaps {
  uint32_t size;
  uint8_t reserved0[4];
  uint32_t SupportedFeature;
};

struct IgclPowerSettings {
  uint32_t size;
  uint8_t reserved0[8];
  uint32_t featureCode;
  uint8_t Enable;
  uint8_t reserved1[8];
  int8_t MaxLevels;
  int8_t Level;
  uint8_t reserved2;
  uint8_t IsEPSMEnabled;
  uint8_t reserved3[15];
};

static_assert(sizeof(IgclInitRecord) == 36 && offsetof(IgclInitRecord, version) == 4 &&
              offsetof(IgclInitRecord, applicationVersion) == 8 && offsetof(IgclInitRecord, flags) == 12 &&
              offsetof(IgclInitRecord, applicationId) == 20, "IgclInitRecord layout");
static_assert(sizeof(IgclAuxRecord) == 176 && offsetof(IgclAuxRecord, operation) == 8 &&
              offsetof(IgclAuxRecord, flags) == 12 && offsetof(IgclAuxRecord, address) == 16 &&
              offsetof(IgclAuxRecord, dataSize) == 36 && offsetof(IgclAuxRecord, data) == 40,
              "IgclAuxRecord layout");
static_assert(sizeof(IgclDisplayProperties) == 200 && offsetof(IgclDisplayProperties, flags) == 48,
              "IgclDisplayProperties layout");
static_assert(sizeof(IgclPowerCaps) == 12 && offsetof(IgclPowerCaps, SupportedFeature) == 8,
              "IgclPowerCaps layout");
static_assert(sizeof(IgclPowerSettings) == 44 && offsetof(IgclPowerSettings, featureCode) == 12 &&
              offsetof(IgclPowerSettings, Enable) == 16 && offsetof(IgclPowerSettings, MaxLevels) == 25 &&
              offsetof(IgclPowerSettings, Level) == 26 && offsetof(IgclPowerSettings, IsEPSMEnabled) == 28,
              "IgclPowerSettings layout");

namespace igcl {

uint32_t ctlInit(IgclInitRecord* record, Handle* library);
uint32_t ctlClose(Handle library);
uint32_t ctlEnumerateDevices(Handle library, uint32_t* count, Handle* devices);
uint32_t ctlEnumerateDisplayOutputs(Handle device, uint32_t* count, Handle* displays);
uint32_t ctlGetDisplayProperties(Handle display, IgclDisplayProperties* properties);
uint32_t ctlAUXAccess(Handle display, IgclAuxRecord* record);
uint32_t ctlGetPowerOptimizationCaps(Handle display, IgclPowerCaps* caps);
uint32_t ctlGetPowerOptimizationSetting(Handle display, IgclPowerSettings* settings);
uint32_t ctlSetPowerOptimizationSetting(Handle display, IgclPowerSettings* settings);

}  // namespace igcl
