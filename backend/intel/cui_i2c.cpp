// I2C over AUX on the CUI object. Writes go out in chunks of at most 8 data bytes
// after their offset byte(s), reads in chunks of at most 16; bytes past the last
// whole chunk are not moved.
#include <algorithm>
#include <cstring>

#include "cui_branch.h"
#include "host.h"
#include "intel_branches.h"

namespace {

constexpr DWORD kWritePauseMs = 20;

// One status word serves every request of a call; the object writes it.
class I2cCall {
 public:
  explicit I2cCall(uint32_t slaveAddress) : busAddress_(slaveAddress * 2) {}

  bool Write(const uint8_t* head, uint32_t headLength, const uint8_t* data, uint32_t dataLength) {
    CuiAuxRecord record = Record(kCuiI2cWrite, headLength + dataLength);
    memcpy(record.data, head, headLength);
    if (dataLength) memcpy(record.data + headLength, data, dataLength);
    return cui::Done(cui::SetData(kCuiAuxBlock, &record, sizeof record, &status_), &status_);
  }

  // The read's bytes land at out only when the reply still names a read; never
  // more than `length` of them.
  // wholeRequest: the requested bytes are taken whatever count the reply gives.
  bool Read(uint32_t operation, uint32_t length, uint8_t* out, bool wholeRequest = false) {
    CuiAuxRecord record = Record(operation, length);
    if (!cui::Done(cui::GetData(kCuiAuxBlock, &record, sizeof record, &status_), &status_)) return false;
    if (record.operation == kCuiI2cRead || record.operation == kCuiI2cReadOpen) {
      const uint32_t count = wholeRequest ? length : std::min(record.count, length);
      if (count) memcpy(out, record.data, count);
    }
    return true;
  }

  uint32_t status() const { return status_; }

 private:
  CuiAuxRecord Record(uint32_t operation, uint32_t count) const {
    CuiAuxRecord record;
    memset(&record, 0, sizeof record);
    record.displayUid = Cui_Display_Uid;
    record.operation = operation;
    record.count = count;
    record.address = busAddress_;
    return record;
  }

  uint32_t busAddress_;
  uint32_t status_ = 0;
};

void Pause(DWORD ms) {
  if (ms) Host().sleep(ms);
}

int32_t Fail(const I2cCall& call, const char* ownFormat) {
  cui::ReportFailure(call.status(), ownFormat);
  return 0;
}

}  // namespace

namespace cui {

// A length of 0 or less moves nothing and counts as done.
int32_t IICWrite(uint8_t slaveAddress, uint16_t offset, int32_t length, const uint8_t* buffer) {
  if (length <= 0) return 1;
  const int32_t chunk = std::min(length, 8);
  I2cCall call(slaveAddress);
  for (int32_t i = 0; i < length / chunk; ++i) {
    const uint8_t head[1] = {static_cast<uint8_t>(offset + i * chunk)};
    if (!call.Write(head, 1, buffer + i * chunk, chunk)) return Fail(call, "Write FAILED, Error code: 0x%x");
    Pause(kWritePauseMs);
  }
  return 1;
}

int32_t IICRead(uint16_t slaveAddress, uint32_t offset, int32_t length, uint8_t* buffer) {
  if (length <= 0) return 1;
  const int32_t chunk = std::min(length, 16);
  const int32_t chunks = length / chunk;
  I2cCall call(slaveAddress);
  for (int32_t i = 0; i < chunks; ++i) {
    const uint8_t head[1] = {static_cast<uint8_t>(offset + i * chunk)};
    call.Write(head, 1, nullptr, 0);  // its outcome is left to the read
    const uint32_t operation = i < chunks - 1 ? kCuiI2cReadOpen : kCuiI2cRead;
    if (!call.Read(operation, chunk, buffer + i * chunk)) return Fail(call, "Read FAILED, Error code: 0x%x");
  }
  return 1;
}

int32_t IICWrite_S(uint8_t slaveAddress, uint8_t value) {
  I2cCall call(slaveAddress);
  if (!call.Write(&value, 1, nullptr, 0)) return Fail(call, "Write FAILED. Error code: 0x%x");
  Pause(kWritePauseMs);
  return 1;
}

int32_t IICRead_S(uint8_t slaveAddress, uint8_t* buffer) {
  I2cCall call(slaveAddress);
  if (!call.Read(kCuiI2cRead, 1, buffer, true)) return Fail(call, "Read FAILED. Error code: 0x%x");
  return 1;
}

// Chunks of 8 from a length of 8 on, else single bytes; Delay_Time after each.
int32_t IICWriteWord(uint8_t slaveAddress, uint16_t offset, int32_t length, const uint8_t* buffer) {
  const int32_t chunk = length >= 8 ? 8 : 1;
  I2cCall call(slaveAddress);
  for (int32_t i = 0; i < length / chunk; ++i) {
    const uint16_t at = static_cast<uint16_t>(offset + i * chunk);
    const uint8_t head[2] = {static_cast<uint8_t>(at >> 8), static_cast<uint8_t>(at)};
    if (!call.Write(head, 2, buffer + i * chunk, chunk)) return Fail(call, "Write FAILED, Error code: 0x%x");
    Pause(Delay_Time);
  }
  return 1;
}

// Whole chunks of 16 only: a length below 16 reads nothing.
int32_t IICReadWord(uint16_t slaveAddress, uint16_t offset, int32_t length, uint8_t* buffer) {
  constexpr int32_t chunk = 16;
  I2cCall call(slaveAddress);
  for (int32_t i = 0; i < length / chunk; ++i) {
    const uint16_t at = static_cast<uint16_t>(offset + i * chunk);
    const uint8_t head[2] = {static_cast<uint8_t>(at >> 8), static_cast<uint8_t>(at)};
    call.Write(head, 2, nullptr, 0);  // its outcome is left to the read
    if (!call.Read(kCuiI2cRead, chunk, buffer + i * chunk)) return Fail(call, "Read FAILED, Error code: 0x%x");
  }
  return 1;
}

int32_t IICWriteInt(uint8_t, uint32_t, int32_t, const uint8_t*) { return 1; }
int32_t IICReadInt(uint16_t, uint32_t, int32_t, uint8_t*) { return 1; }

}  // namespace cui
