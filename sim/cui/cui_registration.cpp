// Registration of the simulated server under HKEY_CLASSES_ROOT, where COM looks
// up the ProgID and the in-process server of its class.
#include <windows.h>
#include <objbase.h>

#include <string>

#include "sim_cui.h"

namespace {

// The ProgID key name. Register writes it with a CLSID subkey that points at the class, and both
// removal calls delete it.
const wchar_t* const kProgId = L"Igfxext.CUIExternal";

// Formats the class GUID in the braced registry form, which needs 39 wide characters with the
// null, so the 64-character buffer holds it.
std::wstring ClassIdText() {
  wchar_t text[64] = {};
  StringFromGUID2(kSimCuiClassId, text, 64);
  return text;
}

std::wstring ClassKey() { return L"CLSID\\" + ClassIdText(); }

// The server beside this module (simmachine.dll).
std::wstring DefaultServerPath() {
  HMODULE self = nullptr;
  // FROM_ADDRESS with this function's own address finds the module that holds this code, not the
  // running program, and UNCHANGED_REFCOUNT means no FreeLibrary is owed.
  GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                     reinterpret_cast<LPCWSTR>(&DefaultServerPath), &self);
  wchar_t path[MAX_PATH] = {};
  GetModuleFileNameW(self, path, MAX_PATH);
  std::wstring folder = path;
  folder = folder.substr(0, folder.find_last_of(L"\\/") + 1);
  return folder + std::wstring(kSimCuiServerFile, kSimCuiServerFile + strlen(kSimCuiServerFile));
}

bool SetText(const std::wstring& key, const wchar_t* name, const std::wstring& value) {
  // REG_SZ sizes are in bytes and count the terminating null, so "Apartment" (9 characters) takes
  // 20 bytes.
  const DWORD bytes = static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t));
  return RegSetKeyValueW(HKEY_CLASSES_ROOT, key.c_str(), name, REG_SZ, value.c_str(), bytes) == ERROR_SUCCESS;
}

bool DeleteTree(const std::wstring& key) {
  const LSTATUS status = RegDeleteTreeW(HKEY_CLASSES_ROOT, key.c_str());
  // A key that is already absent counts as removed, so unregistering twice still reports success.
  if (status == ERROR_SUCCESS || status == ERROR_FILE_NOT_FOUND) {
    RegDeleteKeyW(HKEY_CLASSES_ROOT, key.c_str());
    return true;
  }
  return false;
}

}  // namespace

SIM_API int SimCui_Register(const wchar_t* serverPath) {
  const std::wstring path = serverPath ? serverPath : DefaultServerPath();
  const std::wstring server = ClassKey() + L"\\InprocServer32";
  // The && chain stops at the first failed write, and any keys written before it stay in place.
  const bool done = SetText(kProgId, nullptr, L"Simulated CUI server") &&
                    SetText(std::wstring(kProgId) + L"\\CLSID", nullptr, ClassIdText()) &&
                    SetText(ClassKey(), nullptr, L"Simulated CUI server") && SetText(server, nullptr, path) &&
                    SetText(server, L"ThreadingModel", L"Apartment");
  return done ? 1 : 0;
}

SIM_API int SimCui_RemoveProgId() { return DeleteTree(kProgId) ? 1 : 0; }

SIM_API int SimCui_Unregister() {
  const bool progId = DeleteTree(kProgId);
  const bool classKey = DeleteTree(ClassKey());
  return progId && classKey ? 1 : 0;
}
