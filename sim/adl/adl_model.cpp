// The simulated display library: adapters and displays as configured, native AUX
// requests answered from the panel's DPCD, DDC block transactions on its I2C devices.
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "adl_model.h"
#include "sim_adl.h"
#include "sim_log_call.h"

namespace {

// The records as the library fills them (only the fields its callers read).
constexpr int32_t kAdapterRecordSize = 1572;
// Byte offsets into the records the library fills. PutInt writes each field by memcpy, so no
// offset needs alignment.
constexpr int32_t kAdapterRecordIndexAt = 4;
constexpr int32_t kDisplayRecordSize = 552;
constexpr int32_t kDisplayIndexAt = 0;
constexpr int32_t kDisplayAdapterAt = 8;
constexpr int32_t kDisplayConnectorAt = 540;
constexpr int32_t kDisplayInfoAt = 548;

// The native AUX record. A request is refused unless size is 36 and byteCount is at most 16.
struct AuxRecord {
  int32_t size;
  int32_t reserved;
  int32_t direction;  // 1 write, 0 read
  uint32_t address;
  uint32_t byteCount;
  uint8_t data[16];
};
static_assert(sizeof(AuxRecord) == 36, "AUX record");

// listedUnderAdapter decides which DisplayInfo_Get call lists the display and which transfers find
// it. The other fields are only copied into its record.
struct Display {
  int32_t listedUnderAdapter;
  int32_t displayIndex;
  int32_t logicalAdapterIndex;
  int32_t connectorType;
  int32_t infoValue;
};

// goodCalls counts down on each call. When it reaches 0, count failures with code are armed
// through SimFail_Set.
struct DelayedFailure {
  int goodCalls;
  int count;
  int64_t code;
};

// countSet makes adapterCount override adapters.size(). contexts is the number of creates minus
// destroys, and alloc is the last callback passed to create.
struct Library {
  std::vector<int32_t> adapters;
  std::map<std::string, DelayedFailure> delayedFailures;
  std::vector<Display> displays;
  bool countSet = false;
  int32_t adapterCount = 0;
  int32_t contexts = 0;
  SimAdlAllocFn alloc = nullptr;
};

// A function-local static is built on first use, so it already exists when RegisterDefaults runs
// during static construction.
Library& TheLibrary() {
  static Library library;
  return library;
}

// Replaces the whole state, including contexts, alloc, a set adapter count and pending delayed
// failures, then adds adapter 0 with one connected and mapped eDP display 0.
void Defaults() {
  Library& library = TheLibrary();
  library = Library{};
  library.adapters.push_back(0);
  library.displays.push_back(
      {0, 0, 0, kSimAdlConnectorEmbeddedDisplayPort, kSimAdlDisplayConnected | kSimAdlDisplayMapped});
}

struct RegisterDefaults {
  RegisterDefaults() { SimMachine_AddResetHook(Defaults); }
} registerDefaults;

// Copies 4 bytes, so value lands at any byte offset.
void PutInt(void* base, int32_t at, int32_t value) { memcpy(static_cast<uint8_t*>(base) + at, &value, 4); }

// The display that a transfer addresses, when the adapter lists it.
const Display* FindDisplay(int32_t adapterIndex, int32_t displayIndex) {
  for (const Display& display : TheLibrary().displays) {
    if (display.listedUnderAdapter == adapterIndex && display.displayIndex == displayIndex) return &display;
  }
  return nullptr;
}

// A failure injected for this call, or no context: the code to return, else 0.
int64_t Refusal(const char* function, bool needsContext = true) {
  // Example: after SimAdl_FailAfter("X", 2, 1, -9), the first call takes goodCalls from 2 to 1 and
  // passes. The second takes it to 0, arms SimFail_Set("X", 1, -9) and erases the entry. The third
  // gets -9 from SimFail_Take. While an entry is pending, SimFail_Take is not consulted.
  auto& delayed = TheLibrary().delayedFailures;
  auto it = delayed.find(function);
  int64_t code = 0;
  if (it != delayed.end()) {
    // One of the calls that pass; the last of them arms the failures that follow.
    if (--it->second.goodCalls <= 0) {
      SimFail_Set(function, it->second.count, it->second.code);
      delayed.erase(it);
    }
  } else if (SimFail_Take(function, &code)) {
    return code;
  }
  // Checked after any injected failure, so an injected code wins over not-initialised. Only create
  // passes needsContext false.
  if (needsContext && TheLibrary().contexts <= 0) return kSimAdlNotInitialised;
  return 0;
}

// The order of checks is injected failure or missing context, then unknown display (invalid
// display), then disconnected display (error).
int32_t TransferRefusal(const char* function, int32_t adapterIndex, int32_t displayIndex) {
  if (const int64_t code = Refusal(function)) return static_cast<int32_t>(code);
  const Display* display = FindDisplay(adapterIndex, displayIndex);
  if (!display) return kSimAdlInvalidDisplay;
  if (!(display->infoValue & kSimAdlDisplayConnected)) return kSimAdlError;
  return 0;
}

}  // namespace

// Contexts, alloc and delayed failures are left as they are.
SIM_API void SimAdl_ClearTopology() {
  Library& library = TheLibrary();
  library.adapters.clear();
  library.displays.clear();
  library.countSet = false;
}

SIM_API void SimAdl_AddAdapter(int32_t adapterIndex) { TheLibrary().adapters.push_back(adapterIndex); }

SIM_API void SimAdl_AddDisplay(int32_t listedUnderAdapter, int32_t displayIndex, int32_t logicalAdapterIndex,
                               int32_t connectorType, int32_t infoValue) {
  TheLibrary().displays.push_back({listedUnderAdapter, displayIndex, logicalAdapterIndex, connectorType, infoValue});
}

// AdapterInfo_Get still writes only the configured adapters, however large the reported count is.
SIM_API void SimAdl_SetAdapterCount(int32_t count) {
  TheLibrary().countSet = true;
  TheLibrary().adapterCount = count;
}

// goodCalls of 0 or less arms the failure at once. Otherwise the call replaces any pending delayed
// entry for the same function.
SIM_API void SimAdl_FailAfter(const char* function, int goodCalls, int count, int64_t code) {
  if (goodCalls <= 0) {
    SimFail_Set(function, count, code);
    return;
  }
  TheLibrary().delayedFailures[function] = {goodCalls, count, code};
}

SIM_API int32_t SimAdl_ContextCount() { return TheLibrary().contexts; }

SIM_API int32_t SimAdlModel_Main_Control_Create(SimAdlAllocFn alloc, int32_t connectedOnly) {
  SimLogCall call("ADL_Main_Control_Create");
  call.Arg(alloc != nullptr).Arg(connectedOnly);
  // A refused create leaves contexts and alloc unchanged.
  if (const int64_t code = Refusal("ADL_Main_Control_Create", false)) return call.Result(static_cast<int32_t>(code));
  if (!alloc) return call.Result(kSimAdlInvalidParameter);
  TheLibrary().alloc = alloc;
  ++TheLibrary().contexts;
  return call.Result(0);
}

SIM_API int32_t SimAdlModel_Main_Control_Destroy() {
  SimLogCall call("ADL_Main_Control_Destroy");
  if (const int64_t code = Refusal("ADL_Main_Control_Destroy")) return call.Result(static_cast<int32_t>(code));
  // Cannot go below zero through destroy alone, because Refusal refuses destroy once contexts
  // reaches 0.
  --TheLibrary().contexts;
  return call.Result(0);
}

SIM_API int32_t SimAdlModel_Adapter_NumberOfAdapters_Get(int32_t* count) {
  SimLogCall call("ADL_Adapter_NumberOfAdapters_Get");
  if (const int64_t code = Refusal("ADL_Adapter_NumberOfAdapters_Get")) {
    return call.Result(static_cast<int32_t>(code));
  }
  if (!count) return call.Result(kSimAdlInvalidParameter);
  const Library& library = TheLibrary();
  *count = library.countSet ? library.adapterCount : static_cast<int32_t>(library.adapters.size());
  return call.Result(0);
}

SIM_API int32_t SimAdlModel_Adapter_AdapterInfo_Get(void* records, int32_t sizeInBytes) {
  SimLogCall call("ADL_Adapter_AdapterInfo_Get");
  call.Arg(sizeInBytes);
  if (const int64_t code = Refusal("ADL_Adapter_AdapterInfo_Get")) return call.Result(static_cast<int32_t>(code));
  if (!records || sizeInBytes <= 0) return call.Result(kSimAdlInvalidParameter);
  const auto& adapters = TheLibrary().adapters;
  // Whole records only. For example, sizeInBytes 3000 fits one record of 1572, so a second
  // configured adapter is not written.
  const size_t fits = static_cast<size_t>(sizeInBytes / kAdapterRecordSize);
  for (size_t i = 0; i < adapters.size() && i < fits; ++i) {
    void* record = static_cast<uint8_t*>(records) + i * kAdapterRecordSize;
    PutInt(record, 0, kAdapterRecordSize);
    PutInt(record, kAdapterRecordIndexAt, adapters[i]);
  }
  return call.Result(0);
}

SIM_API int32_t SimAdlModel_Display_DisplayInfo_Get(int32_t adapterIndex, int32_t* count, void** list,
                                                    int32_t forceDetect) {
  SimLogCall call("ADL_Display_DisplayInfo_Get");
  call.Arg(adapterIndex).Arg(forceDetect);
  if (const int64_t code = Refusal("ADL_Display_DisplayInfo_Get")) return call.Result(static_cast<int32_t>(code));
  if (!count || !list) return call.Result(kSimAdlInvalidParameter);
  std::vector<Display> listed;
  for (const Display& display : TheLibrary().displays) {
    if (display.listedUnderAdapter == adapterIndex) listed.push_back(display);
  }
  *count = static_cast<int32_t>(listed.size());
  *list = nullptr;
  if (listed.empty()) return call.Result(0);
  // For example, two displays give 2 × 552 = 1104 bytes. The block is zeroed and then four fields
  // are written per record.
  const int32_t bytes = static_cast<int32_t>(listed.size()) * kDisplayRecordSize;
  void* block = TheLibrary().alloc(bytes);
  // On a failed allocation, *count already holds the number found while *list stays null.
  if (!block) return call.Result(kSimAdlError);
  memset(block, 0, static_cast<size_t>(bytes));
  for (size_t i = 0; i < listed.size(); ++i) {
    void* record = static_cast<uint8_t*>(block) + i * kDisplayRecordSize;
    PutInt(record, kDisplayIndexAt, listed[i].displayIndex);
    PutInt(record, kDisplayAdapterAt, listed[i].logicalAdapterIndex);
    PutInt(record, kDisplayConnectorAt, listed[i].connectorType);
    PutInt(record, kDisplayInfoAt, listed[i].infoValue);
  }
  *list = block;
  return call.Result(0);
}

SIM_API int32_t SimAdlModel_Display_NativeAUXChannel_Access(int32_t adapterIndex, int32_t displayIndex,
                                                            void* record) {
  SimLogCall call("ADL_Display_NativeAUXChannel_Access");
  call.Arg(adapterIndex).Arg(displayIndex);
  // The record is logged as received, before any check.
  if (record) call.Bytes(record, sizeof(AuxRecord));
  if (const int32_t code = TransferRefusal("ADL_Display_NativeAUXChannel_Access", adapterIndex, displayIndex)) {
    return call.Result(code);
  }
  if (!record) return call.Result(kSimAdlInvalidParameter);
  auto* aux = static_cast<AuxRecord*>(record);
  if (aux->size != static_cast<int32_t>(sizeof(AuxRecord)) || aux->byteCount > sizeof aux->data) {
    return call.Result(kSimAdlInvalidParameter);
  }
  int done = 0;
  // Direction 1 writes and 0 reads the panel's DPCD. A false result from the panel becomes
  // kSimAdlError.
  if (aux->direction == 1) {
    done = SimPanel_DpcdWrite(aux->address, aux->byteCount, aux->data);
  } else if (aux->direction == 0) {
    done = SimPanel_DpcdRead(aux->address, aux->byteCount, aux->data);
  } else {
    return call.Result(kSimAdlInvalidParameter);
  }
  return call.Result(done ? 0 : kSimAdlError);
}

// The first byte of the message is the bus address; the rest is written to the device,
// then `*receiveLength` bytes are read from it when asked.
SIM_API int32_t SimAdlModel_Display_DDCBlockAccess_Get(int32_t adapterIndex, int32_t displayIndex, int32_t option,
                                                       int32_t commandIndex, int32_t sendLength, char* sendMessage,
                                                       int32_t* receiveLength, char* receiveBuffer) {
  SimLogCall call("ADL_Display_DDCBlockAccess_Get");
  call.Arg(adapterIndex).Arg(displayIndex).Arg(option).Arg(commandIndex).Arg(sendLength);
  call.Arg(receiveLength ? *receiveLength : -1);
  if (sendMessage && sendLength > 0) call.Bytes(sendMessage, sendLength);
  if (const int32_t code = TransferRefusal("ADL_Display_DDCBlockAccess_Get", adapterIndex, displayIndex)) {
    return call.Result(code);
  }
  if (!sendMessage || sendLength < 1 || !receiveLength || *receiveLength < 0 ||
      (*receiveLength > 0 && !receiveBuffer)) {
    return call.Result(kSimAdlInvalidParameter);
  }
  const auto* message = reinterpret_cast<const uint8_t*>(sendMessage);
  // 8-bit bus address to 7-bit device: for example, 0xA0 becomes 0x50.
  const uint8_t device = static_cast<uint8_t>(message[0] >> 1);
  const uint32_t toWrite = static_cast<uint32_t>(sendLength - 1);
  // The write is made when there are bytes after the address, or when nothing is to be read (an
  // address-only write). A read with sendLength 1 skips the write.
  if ((toWrite > 0 || *receiveLength == 0) && !SimPanel_I2cWrite(device, message + 1, toWrite)) {
    return call.Result(kSimAdlError);
  }
  if (*receiveLength > 0 &&
      !SimPanel_I2cRead(device, reinterpret_cast<uint8_t*>(receiveBuffer), static_cast<uint32_t>(*receiveLength))) {
    return call.Result(kSimAdlError);
  }
  return call.Result(0);
}

// The record is never read.
SIM_API int32_t SimAdlModel_Display_WriteAndReadI2C(int32_t adapterIndex, void*) {
  SimLogCall call("ADL_Display_WriteAndReadI2C");
  call.Arg(adapterIndex);
  if (const int64_t code = Refusal("ADL_Display_WriteAndReadI2C")) return call.Result(static_cast<int32_t>(code));
  return call.Result(kSimAdlNotSupported);
}
