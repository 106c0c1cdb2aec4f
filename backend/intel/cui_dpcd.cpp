// DPCD reads and writes on the CUI object: one native AUX request each.
#include <algorithm>
#include <cstring>

#include "cui_branch.h"
#include "intel_branches.h"
#include "messages.h"

namespace {

// Largest request, matching the record's data capacity.
constexpr uint32_t kMaxDpcdLength = 16;

// The zeroed record goes to the display chosen on the CUI object, Cui_Display_Uid.
CuiAuxRecord DpcdRecord(uint32_t operation, uint32_t address, uint32_t length) {
  CuiAuxRecord record;
  memset(&record, 0, sizeof record);
  record.displayUid = Cui_Display_Uid;
  record.operation = operation;
  record.count = length;
  record.address = address;
  return record;
}

}  // namespace

namespace cui {

uint8_t WriteDPCD(uint32_t dpcdAddress, uint32_t length, const uint8_t* buffer) {
  uint32_t status = 0;
  if (length > kMaxDpcdLength) {
    ShowError("The max data length is 16!", MB_ICONERROR);
    return 0xFF;
  }
  CuiAuxRecord record = DpcdRecord(kCuiAuxWrite, dpcdAddress, length);
  if (length) memcpy(record.data, buffer, length);
  // Done needs both a non-failing HRESULT and a status word of 0 written back.
  if (Done(SetData(kCuiAuxBlock, &record, sizeof record, &status), &status)) return 1;
  ReportFailure(status, "Write FAILED, Error code: 0x%x");
  return 0xFF;
}

// A reply that claims more bytes than were asked for yields the bytes asked for.
uint8_t ReadDPCD(uint32_t dpcdAddress, uint32_t length, uint8_t* buffer) {
  uint32_t status = 0;
  if (length > kMaxDpcdLength) {
    ShowError("The max data length is 16!", MB_ICONERROR);
    return 0xFF;
  }
  CuiAuxRecord record = DpcdRecord(kCuiAuxRead, dpcdAddress, length);
  if (!Done(GetData(kCuiAuxBlock, &record, sizeof record, &status), &status)) {
    ReportFailure(status, "Read FAILED,Error code: 0x%x\n");
    return 0xFF;
  }
  // A reply whose operation no longer names a read returns 0xFF with no box and copies nothing.
  if (record.operation != kCuiAuxRead) return 0xFF;
  // Asked for 4 with a reply count of 16, this copies 4; with a count of 2 it copies 2 and leaves
  // the rest of buffer as it was.
  const uint32_t count = std::min(record.count, length);
  if (count) memcpy(buffer, record.data, count);
  return 1;
}

}  // namespace cui
