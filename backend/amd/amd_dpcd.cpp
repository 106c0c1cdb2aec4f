// DPCD transfers of the AMD card type over the display's native AUX channel.
#include <cstring>

#include "adl_library.h"
#include "host.h"
#include "messages.h"
#include "vendor_entries.h"

namespace {

// A failing AUX access is tried ten times, with a 10 ms pause after each failure, the last one
// included, so it costs about 100 ms before it is reported.
constexpr int kDpcdAttempts = 10;
constexpr DWORD kDpcdRetryPauseMs = 10;
// Results of the exported DPCD entries.
constexpr uint8_t kDpcdDone = 1;
constexpr uint8_t kDpcdFailed = 0xFF;

// The record is zeroed first, so reserved and unused data bytes reach the library as 0.
AdlAuxRecord MakeAuxRecord(int32_t direction, uint32_t address, uint32_t length) {
  AdlAuxRecord record;
  memset(&record, 0, sizeof record);
  record.size = sizeof record;
  record.direction = direction;
  record.address = address;
  record.byteCount = length;
  return record;
}

// Up to ten attempts with a pause after each failure; the last result, or 0.
int32_t AccessAux(AdlAuxRecord& record) {
  int32_t result = kAdlOk;
  for (int attempt = 0; attempt < kDpcdAttempts; ++attempt) {
    result = Adl().ADL_Display_NativeAUXChannel_Access(Adl_Adapter_Index, Adl_Display_Index, &record);
    if (result == kAdlOk) return result;
    Host().sleep(kDpcdRetryPauseMs);
  }
  return result;
}

}  // namespace

extern "C" {

// The length is checked before the binding, so a request over 16 bytes shows the box even when
// nothing is bound. For example, length 4 at 0x100 copies data[0..3] into buffer, and length 0
// makes the call but copies nothing.
uint8_t ReadDPCD_AMD(uint32_t dpcdAddress, uint32_t length, uint8_t* buffer) {
  if (length > kAdlAuxMaxBytes) {
    ShowError("The max data length is 16!", MB_ICONERROR);
    return kDpcdFailed;
  }
  if (!Adl().ADL_Display_NativeAUXChannel_Access) return kDpcdFailed;  // released or never bound
  AdlAuxRecord record = MakeAuxRecord(kAdlAuxRead, dpcdAddress, length);
  const int32_t result = AccessAux(record);
  if (result != kAdlOk) {
    ReportError("DPCD read error! ADL error code: %d", result);
    return kDpcdFailed;
  }
  if (length) memcpy(buffer, record.data, length);
  return kDpcdDone;
}

uint8_t WriteDPCD_AMD(uint32_t dpcdAddress, uint32_t length, const uint8_t* buffer) {
  if (length > kAdlAuxMaxBytes) {
    ShowError("The max data length is 16!", MB_ICONERROR);
    return kDpcdFailed;
  }
  if (!Adl().ADL_Display_NativeAUXChannel_Access) return kDpcdFailed;
  AdlAuxRecord record = MakeAuxRecord(kAdlAuxWrite, dpcdAddress, length);
  // The data goes into the record before any attempt, and every retry resends the same record.
  if (length) memcpy(record.data, buffer, length);
  // A failed write returns 0xFF without a message.
  return AccessAux(record) == kAdlOk ? kDpcdDone : kDpcdFailed;
}

}  // extern "C"
