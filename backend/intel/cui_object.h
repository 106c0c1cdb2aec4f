// Our own declarations of the driver's CUI COM object: its ProgID, interface
// identifier, data blocks, records, and the three methods we reach by their slot in
// the object's table.
#pragma once

#include <windows.h>
#include <objbase.h>

#include <cstddef>
#include <cstdint>

constexpr const wchar_t* kCuiProgId = L"Igfxext.CUIExternal";
constexpr DWORD kCuiContext = CLSCTX_SERVER;  // 0x15
static_assert(kCuiContext == 0x15, "in-process, local and remote servers");

// {F932C038-6484-45CA-8FA1-7C8C279F7AEE}
constexpr GUID kCuiInterfaceId = {0xF932C038, 0x6484, 0x45CA, {0x8F, 0xA1, 0x7C, 0x8C, 0x27, 0x9F, 0x7A, 0xEE}};
// {BFB9816C-AEB0-434B-99F3-0F94E6BEBF0D}
constexpr GUID kCuiAuxBlock = {0xBFB9816C, 0xAEB0, 0x434B, {0x99, 0xF3, 0x0F, 0x94, 0xE6, 0xBE, 0xBF, 0x0D}};
// {9EE756C6-4D97-4B5D-BB93-B854E727A674}
constexpr GUID kCuiPowerBlock = {0x9EE756C6, 0x4D97, 0x4B5D, {0xBB, 0x93, 0xB8, 0x54, 0xE7, 0x27, 0xA6, 0x74}};

// Slots in the object's table, IUnknown's three included.
constexpr int kCuiSlotRelease = 2;
constexpr int kCuiSlotEnumAttachable = 12;
constexpr int kCuiSlotGetData = 43;
constexpr int kCuiSlotSetData = 44;

// The object as COM hands it over: a pointer to its table of methods.
struct CuiObject {
  void* const* table;
};

using CuiReleaseMethod = ULONG(STDMETHODCALLTYPE*)(CuiObject* self);
using CuiEnumAttachableMethod = HRESULT(STDMETHODCALLTYPE*)(CuiObject* self, BSTR deviceName, uint32_t index,
                                                            uint32_t* uid, uint32_t* type, uint32_t* status);
using CuiDataMethod = HRESULT(STDMETHODCALLTYPE*)(CuiObject* self, const GUID* block, uint32_t size, void* record,
                                                  uint32_t* status);

template <typename Method>
Method CuiMethod(CuiObject* object, int slot) {
  return reinterpret_cast<Method>(object->table[slot]);
}

// AUX operations.
constexpr uint32_t kCuiI2cWrite = 0;
constexpr uint32_t kCuiI2cRead = 1;
constexpr uint32_t kCuiI2cReadOpen = 5;  // leaves the transaction open for the next read
constexpr uint32_t kCuiAuxWrite = 8;
constexpr uint32_t kCuiAuxRead = 9;

constexpr size_t kCuiAuxDataSize = 132;

struct CuiAuxRecord {
  uint32_t displayUid;
  uint32_t operation;
  uint32_t count;    // data bytes; a successful get rewrites it with the bytes returned
  uint32_t address;  // DPCD address, or the 7-bit device address shifted left by one
  uint8_t data[kCuiAuxDataSize];
};
static_assert(sizeof(CuiAuxRecord) == 148, "AUX record size");
static_assert(offsetof(CuiAuxRecord, operation) == 4 && offsetof(CuiAuxRecord, count) == 8 &&
                  offsetof(CuiAuxRecord, address) == 12 && offsetof(CuiAuxRecord, data) == 16,
              "AUX record layout");

constexpr uint32_t kCuiPowerOnAc = 2;
constexpr uint32_t kCuiPowerOnBattery = 1;
constexpr uint32_t kCuiPowerRead = 3;
constexpr uint32_t kCuiPowerSet = 1;
constexpr uint32_t kCuiFeatureDpst = 0x08;
constexpr uint32_t kCuiFeaturePsr = 0x20;

struct CuiPowerRecord {
  uint32_t powerSource;
  uint32_t selector;
  uint32_t value;  // a set takes it from the read's reply
  uint32_t reserved[2];
  uint32_t featureMask;
  uint32_t featureFlags;
  uint8_t rest[152];
};
static_assert(sizeof(CuiPowerRecord) == 180, "power record size");
static_assert(offsetof(CuiPowerRecord, selector) == 4 && offsetof(CuiPowerRecord, value) == 8 &&
                  offsetof(CuiPowerRecord, featureMask) == 20 && offsetof(CuiPowerRecord, featureFlags) == 24,
              "power record layout");

// Display types and status words of the attachable-display walk.
constexpr uint32_t kCuiTypeQuery = 0x20000000;  // what every walk call passes in
constexpr uint32_t kCuiStatusUnusable = 1;
