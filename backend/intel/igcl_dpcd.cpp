// DPCD transfers over the control library: one native AUX request each.
#include <cstring>

#include "host.h"
#include "igcl_selection.h"
#include "intel_branches.h"
#include "messages.h"

namespace igcl {
namespace {

// The record holds at most the data field's 132 bytes; longer requests are refused.
bool FitsRecord(uint32_t length) { return length <= kAuxDataSize; }

// The record is zeroed by value-initialisation, with size set to its own size; the data bytes are
// left for the caller.
IgclAuxRecord NativeRequest(uint32_t operation, uint32_t dpcdAddress, uint32_t length) {
  IgclAuxRecord record{};
  record.size = sizeof record;
  record.operation = operation;
  record.flags = kAuxNative;
  record.address = dpcdAddress;
  record.dataSize = length;
  return record;
}

}  // namespace

uint8_t WriteDPCD(uint32_t dpcdAddress, uint32_t length, const uint8_t* buffer) {
  // Wrong mode and a length over 132 both return 0xFF without calling the library; only a zero
  // code from the library gives 1.
  if (Intel_Mode != kIntelModeIgcl || !FitsRecord(length)) return 0xFF;
  IgclAuxRecord record = NativeRequest(kAuxWrite, dpcdAddress, length);
  // A zero length skips the copy and sends a write with no data.
  if (length) memcpy(record.data, buffer, length);
  const uint32_t code = ctlAUXAccess(ChosenDisplay(), &record);
  if (code == 0) {
    HostPrintf("AUX Write call passed\n");
    return 1;
  }
  // A nonzero code is both shown to the user and printed, yet the result is the same 0xFF as a
  // refused request.
  ReportError("DPCD write error code: %04x", code);
  HostPrintf("ctlAUXAccess for Native Aux DPCD WRITE returned failure code: 0x%X\n", code);
  return 0xFF;
}

uint8_t ReadDPCD(uint32_t dpcdAddress, uint32_t length, uint8_t* buffer) {
  if (Intel_Mode != kIntelModeIgcl || !FitsRecord(length)) return 0xFF;
  IgclAuxRecord record = NativeRequest(kAuxRead, dpcdAddress, length);
  const uint32_t code = ctlAUXAccess(ChosenDisplay(), &record);
  if (code == 0) {
    // The buffer is written only on success, so after a failure it keeps its earlier contents.
    if (length) memcpy(buffer, record.data, length);
    return 1;
  }
  ReportError("DPCD read error code: %04x", code);
  HostPrintf("ctlAUXAccess for Native Aux DPCD Read returned failure code: 0x%X\n", code);
  return 0xFF;
}

}  // namespace igcl
