// Choosing a display on the CUI object: the EDP walk over two device names and
// the DP walk over the display adapters.
#include <windows.h>
#include <oleauto.h>

#include <cstring>
#include <string>

#include "cui_branch.h"
#include "host.h"
#include "intel_branches.h"

uint32_t Cui_Display_Uid = 0;

namespace {

// A device name as a COM string, freed on every way out of its scope.
class ComString {
 public:
  explicit ComString(const wchar_t* text) : text_(SysAllocString(text)) {}
  ~ComString() { SysFreeString(text_); }
  ComString(const ComString&) = delete;
  ComString& operator=(const ComString&) = delete;
  BSTR get() const { return text_; }

 private:
  BSTR text_;
};

std::wstring FromAnsi(const char* text) {
  const int size = MultiByteToWideChar(CP_ACP, 0, text, -1, nullptr, 0);
  if (size <= 0) return {};
  std::wstring wide(static_cast<size_t>(size), L'\0');
  MultiByteToWideChar(CP_ACP, 0, text, -1, &wide[0], size);
  wide.resize(static_cast<size_t>(size - 1));
  return wide;
}

HRESULT EnumAttachable(BSTR deviceName, uint32_t index, uint32_t* uid, uint32_t* type, uint32_t* status) {
  CuiObject* object = cui::Object();
  return CuiMethod<CuiEnumAttachableMethod>(object, kCuiSlotEnumAttachable)(object, deviceName, index, uid, type,
                                                                            status);
}

static_assert(sizeof(DISPLAY_DEVICEA) == 424, "display-device record size");

constexpr uint32_t kEdpIndexes = 4;

// An object that answers S_OK at every index would keep the DP walk going for ever;
// no adapter has anywhere near this many displays, so reaching it ends the adapter.
constexpr uint32_t kDpIndexLimit = 256;

// DP reply table: a type-2 display with status 0x212 sets A, one with 0x112 sets B;
// A blocks the choice of types 7 and 3, B allows type 5.
constexpr uint32_t kStatus212 = 0x212;
constexpr uint32_t kStatus112 = 0x112;

struct DpFlags {
  bool a = false;
  bool b = false;
};

bool JudgeDpReply(uint32_t type, uint32_t status, DpFlags& flags) {
  if (type == 2 && status == kStatus212) {
    flags.a = true;
    return false;
  }
  if (type == 2 && status == kStatus112) {
    flags.b = true;
    return false;
  }
  if (type == 7 && status == kStatus112) return true;
  if (type == 7 && status != kCuiStatusUnusable && !flags.a) return true;
  if (type == 3 && status != kCuiStatusUnusable && !flags.a) return true;
  if (type == 5 && status == kStatus212 && flags.b) return true;
  return false;
}

}  // namespace

namespace cui {

int32_t SelectEdp() {
  const ComString names[] = {ComString(L"\\\\.\\Display1"), ComString(L"\\\\.\\Display2")};
  if (!Object() || !names[0].get() || !names[1].get()) return 0;
  for (const ComString& name : names) {
    for (uint32_t index = 0; index < kEdpIndexes; ++index) {
      uint32_t uid = 0, status = 0, type = kCuiTypeQuery;
      EnumAttachable(name.get(), index, &uid, &type, &status);
      const uint32_t kind = type & 0xFF;
      if ((kind == 7 || kind == 2) && status != kCuiStatusUnusable) {
        Cui_Display_Uid = uid;
        return 1;
      }
    }
  }
  return 0;
}

int32_t SelectDp() {
  if (!Object()) return 0;
  DpFlags flags;
  DISPLAY_DEVICEA adapter;
  memset(&adapter, 0, sizeof adapter);
  adapter.cb = sizeof adapter;
  for (DWORD number = 0; Host().enumDisplayDevices(nullptr, number, &adapter, 0); ++number) {
    const ComString name(FromAnsi(adapter.DeviceName).c_str());
    if (!name.get()) return 0;
    uint32_t uid = 0, status = 0;
    for (uint32_t index = 0; index < kDpIndexLimit; ++index) {
      uint32_t type = kCuiTypeQuery;
      const HRESULT result = EnumAttachable(name.get(), index, &uid, &type, &status);
      if (JudgeDpReply(type, status, flags)) {
        Cui_Display_Uid = uid;
        return 1;
      }
      if (result != S_OK) break;
    }
  }
  return 0;
}

}  // namespace cui
