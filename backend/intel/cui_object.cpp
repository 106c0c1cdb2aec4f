// The CUI object reference: created through COM by its ProgID, released once.
#include "cui_branch.h"
#include "intel_branches.h"

namespace {
CuiObject* object = nullptr;
}  // namespace

namespace cui {

CuiObject* Object() { return object; }

bool HasObject() { return object != nullptr; }

bool CreateObject() {
  Release();  // normally done already by the initialiser's start
  CLSID classId;
  if (FAILED(CLSIDFromProgID(kCuiProgId, &classId))) return false;
  void* created = nullptr;
  if (FAILED(CoCreateInstance(classId, nullptr, kCuiContext, kCuiInterfaceId, &created))) return false;
  object = static_cast<CuiObject*>(created);
  return object != nullptr;
}

void Release() {
  CuiObject* held = object;
  object = nullptr;
  if (held) CuiMethod<CuiReleaseMethod>(held, kCuiSlotRelease)(held);
}

HRESULT GetData(const GUID& block, void* record, uint32_t size, uint32_t* status) {
  return CuiMethod<CuiDataMethod>(object, kCuiSlotGetData)(object, &block, size, record, status);
}

HRESULT SetData(const GUID& block, const void* record, uint32_t size, uint32_t* status) {
  return CuiMethod<CuiDataMethod>(object, kCuiSlotSetData)(object, &block, size, const_cast<void*>(record), status);
}

}  // namespace cui
