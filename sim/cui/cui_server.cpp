// igfxext.dll: the simulated CUI in-process COM server. A class factory and an
// object whose table carries the three methods at their slots; every call goes to
// the model in simmachine.dll.
#include <windows.h>
#include <objbase.h>

#include <cstdint>

#include "sim_cui.h"

namespace {

// {F932C038-6484-45CA-8FA1-7C8C279F7AEE}
const GUID kInterfaceId = {0xF932C038, 0x6484, 0x45CA, {0x8F, 0xA1, 0x7C, 0x8C, 0x27, 0x9F, 0x7A, 0xEE}};

// Number of slots in the shared method table. Indices 12, 43 and 44 below place the three
// forwarded methods, and every slot not set in Table answers E_NOTIMPL.
constexpr int kTableSlots = 48;
constexpr int kSlotEnumAttachable = 12;
constexpr int kSlotGetData = 43;
constexpr int kSlotSetData = 44;

// The IClassFactory::LockServer count, read only by SimCuiCanUnloadNow.
LONG serverLocks = 0;

// The table pointer is the first member, so a CuiObject* serves directly as the interface pointer
// handed to callers, whose first word COM reads as the method table.
struct CuiObject {
  void* const* table;
  LONG references;
};

HRESULT STDMETHODCALLTYPE ObjectQueryInterface(CuiObject* self, REFIID id, void** out);

ULONG STDMETHODCALLTYPE ObjectAddRef(CuiObject* self) { return static_cast<ULONG>(InterlockedIncrement(&self->references)); }

ULONG STDMETHODCALLTYPE ObjectRelease(CuiObject* self) {
  const LONG left = InterlockedDecrement(&self->references);
  // At zero the object is freed and the model is told, so SimCui_LiveObjects drops back.
  if (left == 0) {
    delete self;
    SimCui_ObjectReleased();
  }
  return static_cast<ULONG>(left);
}

HRESULT STDMETHODCALLTYPE NotImplemented(CuiObject*) { return E_NOTIMPL; }

HRESULT STDMETHODCALLTYPE EnumAttachable(CuiObject*, BSTR deviceName, uint32_t index, uint32_t* uid,
                                         uint32_t* type, uint32_t* status) {
  return SimCui_EnumAttachable(deviceName, index, uid, type, status);
}

HRESULT STDMETHODCALLTYPE GetData(CuiObject*, const GUID* block, uint32_t size, void* record, uint32_t* status) {
  return SimCui_GetData(block, size, record, status);
}

HRESULT STDMETHODCALLTYPE SetData(CuiObject*, const GUID* block, uint32_t size, void* record, uint32_t* status) {
  return SimCui_SetData(block, size, record, status);
}

template <typename Fn>
void* Slot(Fn function) {
  return reinterpret_cast<void*>(function);
}

struct Table {
  void* slots[kTableSlots];
  Table() {
    // Every slot is filled with NotImplemented first, then the IUnknown slots 0-2 and the three
    // forwarded slots are overwritten.
    for (void*& slot : slots) slot = Slot(NotImplemented);
    slots[0] = Slot(ObjectQueryInterface);
    slots[1] = Slot(ObjectAddRef);
    slots[2] = Slot(ObjectRelease);
    slots[kSlotEnumAttachable] = Slot(EnumAttachable);
    slots[kSlotGetData] = Slot(GetData);
    slots[kSlotSetData] = Slot(SetData);
  }
};

const Table& TheTable() {
  // Built once on first use and shared by every object.
  static const Table table;
  return table;
}

HRESULT STDMETHODCALLTYPE ObjectQueryInterface(CuiObject* self, REFIID id, void** out) {
  if (!out) return E_POINTER;
  // Both interface IDs get the same pointer, because the object has one table.
  if (IsEqualIID(id, IID_IUnknown) || IsEqualIID(id, kInterfaceId)) {
    ObjectAddRef(self);
    *out = self;
    return S_OK;
  }
  *out = nullptr;
  return E_NOINTERFACE;
}

class Factory : public IClassFactory {
 public:
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID id, void** out) override {
    if (!out) return E_POINTER;
    if (IsEqualIID(id, IID_IUnknown) || IsEqualIID(id, IID_IClassFactory)) {
      *out = static_cast<IClassFactory*>(this);
      return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
  }
  // The factory is a static global that is never deleted, so its reference counts are fixed
  // values.
  ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
  ULONG STDMETHODCALLTYPE Release() override { return 1; }

  HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown* outer, REFIID id, void** out) override {
    if (!out) return E_POINTER;
    *out = nullptr;
    if (outer) return CLASS_E_NOAGGREGATION;
    if (!SimCui_Available()) return CLASS_E_CLASSNOTAVAILABLE;
    // Trace: the object starts at 1, a successful QueryInterface raises it to 2, and the Release
    // below leaves 1 for the caller. A failed QueryInterface instead drops it to 0, which deletes
    // it and pairs ObjectReleased with the ObjectCreated just called.
    CuiObject* object = new CuiObject{TheTable().slots, 1};
    SimCui_ObjectCreated();
    const HRESULT result = ObjectQueryInterface(object, id, out);
    ObjectRelease(object);
    return result;
  }

  HRESULT STDMETHODCALLTYPE LockServer(BOOL lock) override {
    if (lock) InterlockedIncrement(&serverLocks);
    else InterlockedDecrement(&serverLocks);
    return S_OK;
  }
};

Factory factory;

}  // namespace

extern "C" HRESULT WINAPI SimCuiGetClassObject(REFCLSID classId, REFIID id, void** out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  // Both checks run before the factory is handed out, so a process that has not enabled the
  // simulation gets no factory at all.
  if (!IsEqualCLSID(classId, kSimCuiClassId) || !SimCui_Available()) return CLASS_E_CLASSNOTAVAILABLE;
  return factory.QueryInterface(id, out);
}

extern "C" HRESULT WINAPI SimCuiCanUnloadNow() {
  return SimCui_LiveObjects() == 0 && serverLocks == 0 ? S_OK : S_FALSE;
}

extern "C" HRESULT WINAPI SimCuiRegisterServer() { return SimCui_Register(nullptr) ? S_OK : E_FAIL; }
extern "C" HRESULT WINAPI SimCuiUnregisterServer() { return SimCui_Unregister() ? S_OK : E_FAIL; }
