// The CUI server's model: attachable displays, the AUX block in front of the panel's
// DPCD and I2C devices, the power block in front of its PSR and DPST switches.
#include <windows.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "sim_cui.h"
#include "sim_log_call.h"

namespace {

// {BFB9816C-AEB0-434B-99F3-0F94E6BEBF0D}, {9EE756C6-4D97-4B5D-BB93-B854E727A674}
const GUID kAuxBlock = {0xBFB9816C, 0xAEB0, 0x434B, {0x99, 0xF3, 0x0F, 0x94, 0xE6, 0xBE, 0xBF, 0x0D}};
// The two blocks DataCall accepts. Any other GUID or a null block gets E_INVALIDARG.
const GUID kPowerBlock = {0x9EE756C6, 0x4D97, 0x4B5D, {0xBB, 0x93, 0xB8, 0x54, 0xE7, 0x27, 0xA6, 0x74}};

// The size argument must equal the chosen block's size exactly. The static_asserts tie both record
// types to these sizes.
constexpr uint32_t kAuxSize = 148;
constexpr uint32_t kPowerSize = 180;
constexpr uint32_t kAuxDataSize = 132;
// Native AUX transfers are limited to 16 bytes, while I2C transfers may use all 132 data bytes.
constexpr uint32_t kMaxNativeLength = 16;

// Status words the server writes.
constexpr uint32_t kDone = 0;
// Status words go to *status and are separate from the HRESULT that is returned.
constexpr uint32_t kBadRequest = 5;
constexpr uint32_t kInvalidDevice = 67;
constexpr uint32_t kInvalidAddress = 68;
constexpr uint32_t kInvalidSize = 69;

// Flag bits of the power record for PSR and DPST. Mask selects which of them a set changes.
constexpr uint32_t kPsrBit = 0x20;
constexpr uint32_t kDpstBit = 0x08;

// Found by device name (case-insensitive) and index. result is the HRESULT that CuiEnumAttachable
// returns for it.
struct Display {
  std::string deviceName;
  uint32_t index, uid, type, status;
  int32_t result;
};

// skip calls pass first. A negative count is never erased, so every later call fails.
struct Failure {
  std::string method;
  int skip, count;
  int32_t result;
  uint32_t status;
};

// replyCount is the number of successful AUX gets to alter, and a negative value alters all of
// them. An operation or count of -1 is left as the request had it.
struct Model {
  bool available = false;
  int liveObjects = 0;
  std::vector<Display> displays;
  std::vector<Failure> failures;
  int replyCount = 0;
  int64_t replyOperation = -1, replyReturnedCount = -1;
  uint32_t powerValue = 0x5A, powerExtraFlags = 0;
  bool leaveStatusOnSuccess = false;
};

Model& TheModel() {
  static Model model;
  return model;
}

bool SameName(const std::string& a, const std::string& b) { return _stricmp(a.c_str(), b.c_str()) == 0; }

// Uses the ANSI code page. size includes the terminator, which resize drops. A null or
// unconvertible text gives an empty string.
std::string Narrow(const wchar_t* text) {
  if (!text) return {};
  const int size = WideCharToMultiByte(CP_ACP, 0, text, -1, nullptr, 0, nullptr, nullptr);
  if (size <= 0) return {};
  std::string narrow(static_cast<size_t>(size), '\0');
  WideCharToMultiByte(CP_ACP, 0, text, -1, &narrow[0], size, nullptr, nullptr);
  narrow.resize(static_cast<size_t>(size - 1));
  return narrow;
}

// Only the exact value "1" enables. A value too long for the buffer makes the call return the
// needed size, at least 8, and is refused.
bool EnvironmentEnables() {
  char value[8] = {};
  const DWORD length = GetEnvironmentVariableA(kSimCuiEnableVariable, value, sizeof value);
  return length > 0 && length < sizeof value && strcmp(value, "1") == 0;
}

// liveObjects is not reset. replyOperation and replyReturnedCount stay as they were, but
// replyCount 0 stops them from being used.
void Defaults() {
  Model& model = TheModel();
  model.available = EnvironmentEnables();
  model.displays = {{"\\\\.\\Display1", 0, 0x1001, 2, 0, S_OK}, {"\\\\.\\Display1", 1, 0x1002, 3, 0, S_OK}};
  model.failures.clear();
  model.replyCount = 0;
  model.powerValue = 0x5A;
  model.powerExtraFlags = 0;
  model.leaveStatusOnSuccess = false;
}

struct RegisterDefaults {
  RegisterDefaults() { SimMachine_AddResetHook(Defaults); }
} registerDefaults;

// 1 when this call of method is to fail, with what it returns and writes.
bool TakeFailure(const char* method, int32_t* result, uint32_t* status) {
  auto& failures = TheModel().failures;
  for (auto it = failures.begin(); it != failures.end(); ++it) {
    if (it->method != method) continue;
    if (it->skip > 0) {
      --it->skip;
      return false;
    }
    *result = it->result;
    *status = it->status;
    if (it->count > 0 && --it->count == 0) failures.erase(it);
    return true;
  }
  return false;
}

bool KnownUid(uint32_t uid) {
  for (const Display& display : TheModel().displays)
    if (display.uid == uid) return true;
  return false;
}

// The AUX record: uid, operation, count, address, 132 data bytes.
struct AuxRecord {
  uint32_t uid, operation, count, address;
  uint8_t data[kAuxDataSize];
};
static_assert(sizeof(AuxRecord) == kAuxSize, "AUX record");

struct PowerRecord {
  uint32_t source, selector, value, reserved[2], mask, flags;
  uint8_t rest[152];
};
static_assert(sizeof(PowerRecord) == kPowerSize, "power record");

// The uid must belong to a configured display and count must be at most 132 before the operation
// is checked. Operation 8 writes and 9 reads the DPCD, 0 writes I2C, and 1 and 5 read I2C. An
// operation on the wrong side gets kBadRequest.
uint32_t AuxRequest(AuxRecord& record, bool get) {
  if (!KnownUid(record.uid)) return kInvalidDevice;
  if (record.count > kAuxDataSize) return kInvalidSize;
  const uint8_t device = static_cast<uint8_t>(record.address >> 1);
  // Must be an even 8-bit address: 0xA0 reaches device 0x50, while 0xA1 or 0x1A0 gets
  // kInvalidAddress.
  const bool busAddress = record.address <= 0xFF && (record.address & 1) == 0;
  switch (record.operation) {
    case 8:
      if (get) return kBadRequest;
      if (record.count > kMaxNativeLength) return kInvalidSize;
      return SimPanel_DpcdWrite(record.address, record.count, record.data) ? kDone : kInvalidAddress;
    case 9:
      if (!get) return kBadRequest;
      if (record.count > kMaxNativeLength) return kInvalidSize;
      return SimPanel_DpcdRead(record.address, record.count, record.data) ? kDone : kInvalidAddress;
    case 0:
      if (get) return kBadRequest;
      if (!busAddress) return kInvalidAddress;
      return SimPanel_I2cWrite(device, record.data, record.count) ? kDone : kInvalidDevice;
    case 1:
    case 5:
      if (!get) return kBadRequest;
      if (!busAddress) return kInvalidAddress;
      return SimPanel_I2cRead(device, record.data, record.count) ? kDone : kInvalidDevice;
    default:
      return kBadRequest;
  }
}

uint32_t PowerFlags() {
  return (SimPanel_GetPsr() ? kPsrBit : 0) | (SimPanel_GetDpst() ? kDpstBit : 0) | TheModel().powerExtraFlags;
}

// A get with selector 3 reports the configured value and the current flags. A set with selector 1
// changes only the switches whose bits are in mask.
uint32_t PowerRequest(PowerRecord& record, bool get) {
  if (get && record.selector == 3) {
    record.value = TheModel().powerValue;
    record.flags = PowerFlags();
    return kDone;
  }
  if (!get && record.selector == 1) {
    if (record.mask & kPsrBit) SimPanel_SetPsr((record.flags & kPsrBit) != 0);
    if (record.mask & kDpstBit) SimPanel_SetDpst((record.flags & kDpstBit) != 0);
    return kDone;
  }
  return kBadRequest;
}

// Logs the call, checks the arguments and applies any injected failure, then works on a copy of
// the record. The copy goes back only on a successful get, so SetData's const record is never
// written.
int32_t DataCall(const char* method, bool get, const GUID* block, uint32_t size, void* record,
                 uint32_t* status) {
  SimLogCall call(method);
  const bool aux = block && IsEqualGUID(*block, kAuxBlock);
  const bool power = block && IsEqualGUID(*block, kPowerBlock);
  call.Arg(aux ? kSimCuiAuxBlock : power ? kSimCuiPowerBlock : kSimCuiOtherBlock).Arg(size);
  if (record) call.Bytes(record, std::min<uint32_t>(size, kSimLogBytes));
  // Bad arguments leave *status untouched and return E_INVALIDARG.
  if (!status || !record || !(aux || power) || size != (aux ? kAuxSize : kPowerSize)) {
    call.Arg(-1);
    return call.Result<int32_t>(E_INVALIDARG);
  }
  int32_t result = S_OK;
  uint32_t written = kDone;
  if (!TakeFailure(method, &result, &written)) {
    if (aux) {
      AuxRecord request;
      memcpy(&request, record, sizeof request);
      written = AuxRequest(request, get);
      Model& model = TheModel();
      // The reply override applies only to successful gets. Example: replyCount 1 and
      // returnedCount 4 report count 4 once.
      if (get && written == kDone && model.replyCount != 0) {
        if (model.replyOperation >= 0) request.operation = static_cast<uint32_t>(model.replyOperation);
        if (model.replyReturnedCount >= 0) request.count = static_cast<uint32_t>(model.replyReturnedCount);
        if (model.replyCount > 0) --model.replyCount;
      }
      if (get && written == kDone) memcpy(record, &request, sizeof request);
    } else {
      PowerRecord request;
      memcpy(&request, record, sizeof request);
      written = PowerRequest(request, get);
      if (get && written == kDone) memcpy(record, &request, sizeof request);
    }
  }
  // Status is written except when both the status and the result succeeded and
  // leaveStatusOnSuccess is set.
  if (written != kDone || result != S_OK || !TheModel().leaveStatusOnSuccess) *status = written;
  call.Arg(written);
  return call.Result(result);
}

}  // namespace

SIM_API void SimCui_SetAvailable(int available) { TheModel().available = available != 0; }
SIM_API int SimCui_Available() { return TheModel().available ? 1 : 0; }
SIM_API int SimCui_LiveObjects() { return TheModel().liveObjects; }
SIM_API void SimCui_ObjectCreated() { ++TheModel().liveObjects; }
SIM_API void SimCui_ObjectReleased() { --TheModel().liveObjects; }

SIM_API void SimCui_ClearDisplays() { TheModel().displays.clear(); }

SIM_API void SimCui_SetDisplay(const char* deviceName, uint32_t index, uint32_t uid, uint32_t type,
                               uint32_t status, int32_t result) {
  auto& displays = TheModel().displays;
  for (Display& display : displays) {
    if (SameName(display.deviceName, deviceName) && display.index == index) {
      display = {deviceName, index, uid, type, status, result};
      return;
    }
  }
  displays.push_back({deviceName, index, uid, type, status, result});
}

// A count of 0 adds nothing. A negative count fails every matching call from the first one after
// skip.
SIM_API void SimCui_FailData(const char* method, int skip, int count, int32_t result, uint32_t status) {
  if (count == 0) return;
  TheModel().failures.push_back({method, skip, count, result, status});
}

SIM_API void SimCui_LeaveStatusOnSuccess(int leave) { TheModel().leaveStatusOnSuccess = leave != 0; }

SIM_API void SimCui_SetAuxReply(int count, int64_t operation, int64_t returnedCount) {
  Model& model = TheModel();
  model.replyCount = count;
  model.replyOperation = operation;
  model.replyReturnedCount = returnedCount;
}

SIM_API void SimCui_SetPowerReply(uint32_t value, uint32_t extraFlags) {
  TheModel().powerValue = value;
  TheModel().powerExtraFlags = extraFlags;
}

SIM_API int32_t SimCui_EnumAttachable(const wchar_t* deviceName, uint32_t index, uint32_t* uid, uint32_t* type,
                                      uint32_t* status) {
  SimLogCall call("CuiEnumAttachable");
  const std::string name = Narrow(deviceName);
  // The type is logged as the caller passed it in, before the lookup overwrites it.
  call.Arg(index).Arg(type ? *type : 0).Bytes(name.data(), static_cast<int64_t>(name.size()));
  for (const Display& display : TheModel().displays) {
    if (!SameName(display.deviceName, name) || display.index != index) continue;
    if (uid) *uid = display.uid;
    if (type) *type = display.type;
    if (status) *status = display.status;
    call.Arg(display.uid).Arg(display.type).Arg(display.status);
    return call.Result(display.result);
  }
  // With no display matched, the outputs stay untouched and the result is E_INVALIDARG.
  call.Arg(-1).Arg(-1).Arg(-1);
  return call.Result<int32_t>(E_INVALIDARG);
}

SIM_API int32_t SimCui_GetData(const GUID* block, uint32_t size, void* record, uint32_t* status) {
  return DataCall("CuiGetData", true, block, size, record, status);
}

// The cast only serves DataCall's shared signature. DataCall copies back only for gets.
SIM_API int32_t SimCui_SetData(const GUID* block, uint32_t size, const void* record, uint32_t* status) {
  return DataCall("CuiSetData", false, block, size, const_cast<void*>(record), status);
}
