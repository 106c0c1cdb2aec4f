// I2C transfers over the control library (I2C over AUX on the chosen display).
// Every chunk is one transaction: an offset write that leaves it open, then the
// read that ends it; writes carry their offset bytes in front of the data.
#include <algorithm>
#include <cstring>

#include "host.h"
#include "igcl_selection.h"
#include "intel_branches.h"

namespace igcl {
namespace {

constexpr int32_t kWriteChunk = 8;
constexpr int32_t kReadChunk = 16;
constexpr DWORD kWordWritePauseMs = 20;

const char kWriteFailed[] = "ctlAUXAccess for I2C write returned failure code: 0x%X\n";
const char kReadFailed[] = "ctlAUXAccess for I2C READ returned failure code: 0x%X\n";

bool Live() { return Intel_Mode == kIntelModeIgcl; }

// One record serves every request of a call: zeroed once, each request sets its own
// fields and places its bytes at the start of the data field.
class I2cRequests {
 public:
  explicit I2cRequests(uint32_t slaveAddress) : busAddress_(2 * slaveAddress) {}

  // head: the offset bytes; data: the chunk's bytes after them.
  uint32_t Write(uint32_t flags, const uint8_t* head, size_t headSize, const uint8_t* data, size_t size) {
    Prepare(kAuxWrite, flags, static_cast<uint32_t>(headSize + size));
    memcpy(record_.data, head, headSize);
    if (size) memcpy(record_.data + headSize, data, size);
    return ctlAUXAccess(ChosenDisplay(), &record_);
  }

  uint32_t Read(uint32_t size) {
    Prepare(kAuxRead, kAuxI2c, size);
    return ctlAUXAccess(ChosenDisplay(), &record_);
  }

  const uint8_t* Data() const { return record_.data; }

 private:
  void Prepare(uint32_t operation, uint32_t flags, uint32_t dataSize) {
    record_.size = sizeof record_;
    record_.operation = operation;
    record_.flags = flags;
    record_.address = busAddress_;
    record_.dataSize = dataSize;
  }

  IgclAuxRecord record_{};
  uint32_t busAddress_;
};

void Pause(DWORD ms) {
  if (ms) Host().sleep(ms);
}

// Chunked writes; offsetBytes is 1 (the low byte of the offset) or 2 (high byte first).
int32_t WriteChunks(uint32_t slaveAddress, uint32_t offset, int offsetBytes, int32_t length,
                    const uint8_t* buffer, DWORD pauseMs) {
  if (!Live()) return 0xFF;
  if (length <= 0) return 1;
  const int32_t c = std::min(length, kWriteChunk);
  const int32_t n = length / c;
  I2cRequests requests(slaveAddress);
  for (int32_t i = 0; i < n; ++i) {
    const uint32_t at = offset + static_cast<uint32_t>(i * c);
    const uint8_t head[2] = {static_cast<uint8_t>(offsetBytes == 2 ? at >> 8 : at), static_cast<uint8_t>(at)};
    const uint32_t code =
        requests.Write(kAuxI2c, offsetBytes == 2 ? head : head + 1, offsetBytes, buffer + i * c, c);
    if (code != 0) {
      HostPrintf(kWriteFailed, code);
      return 0;
    }
    Pause(pauseMs);
  }
  return 1;
}

// Chunked reads, each chunk after an offset write that leaves the transaction open.
int32_t ReadChunks(uint32_t slaveAddress, uint32_t offset, int offsetBytes, int32_t length, uint8_t* buffer) {
  if (!Live()) return 0xFF;
  if (length <= 0) return 1;
  const int32_t c = std::min(length, kReadChunk);
  const int32_t n = length / c;
  I2cRequests requests(slaveAddress);
  for (int32_t i = 0; i < n; ++i) {
    const uint32_t at = offset + static_cast<uint32_t>(i * c);
    const uint8_t head[2] = {static_cast<uint8_t>(offsetBytes == 2 ? at >> 8 : at), static_cast<uint8_t>(at)};
    uint32_t code = requests.Write(kAuxI2cKeepOpen, offsetBytes == 2 ? head : head + 1, offsetBytes, nullptr, 0);
    if (code != 0) {
      HostPrintf(kWriteFailed, code);
      return 0;
    }
    code = requests.Read(static_cast<uint32_t>(c));
    if (code != 0) {
      HostPrintf(kReadFailed, code);
      return 0;
    }
    memcpy(buffer + i * c, requests.Data(), static_cast<size_t>(c));
  }
  return 1;
}

}  // namespace

int32_t IICWrite(uint8_t slaveAddress, uint16_t offset, int32_t length, const uint8_t* buffer) {
  return WriteChunks(slaveAddress, offset, 1, length, buffer, Delay_Time);
}

int32_t IICWriteWord(uint8_t slaveAddress, uint16_t offset, int32_t length, const uint8_t* buffer) {
  return WriteChunks(slaveAddress, offset, 2, length, buffer, kWordWritePauseMs);
}

int32_t IICRead(uint16_t slaveAddress, uint32_t offset, int32_t length, uint8_t* buffer) {
  return ReadChunks(slaveAddress, offset, 1, length, buffer);
}

int32_t IICReadWord(uint16_t slaveAddress, uint16_t offset, int32_t length, uint8_t* buffer) {
  return ReadChunks(slaveAddress, offset, 2, length, buffer);
}

int32_t IICWrite_S(uint8_t slaveAddress, uint8_t value) {
  if (!Live()) return 0xFF;
  I2cRequests requests(slaveAddress);
  const uint32_t code = requests.Write(kAuxI2c, &value, 1, nullptr, 0);
  if (code != 0) {
    HostPrintf(kWriteFailed, code);
    return 0;
  }
  return 1;
}

int32_t IICRead_S(uint8_t slaveAddress, uint8_t* buffer) {
  if (!Live()) return 0xFF;
  I2cRequests requests(slaveAddress);
  const uint32_t code = requests.Read(1);
  if (code != 0) {
    HostPrintf(kReadFailed, code);
    return 0;
  }
  buffer[0] = requests.Data()[0];
  return 1;
}

// The 24-bit offset forms make no transfer on the Intel card types.
int32_t IICWriteInt(uint8_t, uint32_t, int32_t, const uint8_t*) { return 1; }
int32_t IICReadInt(uint16_t, uint32_t, int32_t, uint8_t*) { return 1; }

}  // namespace igcl
