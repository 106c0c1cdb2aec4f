// I2C transfers of the AMD card type, each a DDC block transaction on the chosen
// display: the bus address first, then the register offset high byte first, then data.
#include <cstring>

#include "adl_library.h"
#include "host.h"
#include "messages.h"
#include "vendor_entries.h"

namespace {

// Results of the exported I2C entries.
constexpr int32_t kDone = 1;
constexpr int32_t kFailed = 0;
constexpr int kAttempts = 10;
constexpr DWORD kRetryPauseMs = 10;
// Pause taken before every single-byte write.
constexpr DWORD kSingleBytePauseMs = 80;
// Largest message: one bus address byte, up to three offset bytes and at most 16 data bytes, 20 in
// all.
constexpr int kLongestMessage = 1 + 3 + 16;

const char kWriteError[] = "I2C Write error! ADL error code: %d";
const char kReadError[] = "I2C Read error! ADL error code: %d";

// The 7-bit address shifted left with bit 0 as the direction: 0x50 gives 0xA0 to write and 0xA1 to
// read. The result is cut to 8 bits, so 0x80 writes as 0x00. The read form first keeps only the
// low byte, so 0x150 reads as 0xA1.
uint8_t WriteAddress(uint8_t slaveAddress) { return static_cast<uint8_t>(slaveAddress * 2); }
uint8_t ReadAddress(uint16_t slaveAddress) {
  return static_cast<uint8_t>(static_cast<uint8_t>(slaveAddress) * 2 + 1);
}

// After FreeLib nothing is bound and no transfer may reach the released library.
bool DdcBound() { return Adl().ADL_Display_DDCBlockAccess_Get != nullptr; }

// Send-only transaction: option and command index 0, no receive buffer and a receive length of 0.
int32_t AdlDdcWrite(uint8_t* message, int32_t sendLength) {
  int32_t receiveLength = 0;
  return Adl().ADL_Display_DDCBlockAccess_Get(Adl_Adapter_Index, Adl_Display_Index, 0, 0, sendLength,
                                              reinterpret_cast<char*>(message), &receiveLength, nullptr);
}

// The library is given the address of this copy of receiveLength, so the caller's value is the
// count asked for.
int32_t AdlDdcRead(uint8_t* message, int32_t sendLength, uint8_t* receiveBuffer, int32_t receiveLength) {
  return Adl().ADL_Display_DDCBlockAccess_Get(Adl_Adapter_Index, Adl_Display_Index, 0, 0, sendLength,
                                              reinterpret_cast<char*>(message), &receiveLength,
                                              reinterpret_cast<char*>(receiveBuffer));
}

// Puts the low offsetBytes bytes of offset into message, high byte first.
void PutOffset(uint8_t* message, uint32_t offset, int offsetBytes) {
  // For example, offset 0x123456 with three bytes gives 12 34 56; with two bytes it gives 34 56,
  // and higher bits are dropped.
  for (int i = 0; i < offsetBytes; ++i) message[i] = static_cast<uint8_t>(offset >> (8 * (offsetBytes - 1 - i)));
}

// Settings for one kind of chunked write; each public write entry builds one.
struct ChunkedWrite {
  int offsetBytes;   // 1, 2 or 3: the offset wraps at that width
  int32_t chunk;     // bytes per transaction
  DWORD pauseAfterChunkMs;
};

// Whole chunks only; a remainder is dropped. Chunks already written stay written.
int32_t WriteChunks(const ChunkedWrite& write, uint8_t slaveAddress, uint32_t offset, int32_t length,
                    const uint8_t* buffer) {
  // A length of 0 or less, or a chunk of 0, is done before the binding is checked.
  if (length <= 0 || write.chunk <= 0) return kDone;  // nothing to send
  if (!DdcBound()) return kFailed;
  // For example, IICWriteWord with length 20 gets chunk 8 and two chunks, and bytes 16 to 19 are
  // never sent.
  const int32_t chunks = length / write.chunk;
  for (int32_t i = 0; i < chunks; ++i) {
    const int32_t position = i * write.chunk;
    uint8_t message[kLongestMessage];
    message[0] = WriteAddress(slaveAddress);
    // The offset advances by position and wraps at its width: a one-byte offset 0xF8 plus 16 sends
    // 0x08.
    PutOffset(message + 1, offset + static_cast<uint32_t>(position), write.offsetBytes);
    // The message stays within 20 bytes because the callers pair 16 with a one-byte offset and 8
    // with two or three bytes.
    memcpy(message + 1 + write.offsetBytes, buffer + position, static_cast<size_t>(write.chunk));
    const int32_t messageLength = 1 + write.offsetBytes + write.chunk;
    int32_t result = kAdlOk;
    // Each chunk gets up to ten tries with a 10 ms pause after each failed one; a failing chunk
    // stops the loop.
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
      result = AdlDdcWrite(message, messageLength);
      if (result == kAdlOk) break;
      Host().sleep(kRetryPauseMs);
    }
    if (result != kAdlOk) {
      ReportError(kWriteError, result);
      return kFailed;
    }
    // The pause follows every chunk, the last one included.
    Host().sleep(write.pauseAfterChunkMs);
  }
  return kDone;
}

// A read of no bytes is done without a transaction; a negative count is refused.
bool ReadLengthNeedsTransfer(int32_t length, int32_t* result) {
  // Sets *result only when no transfer follows.
  if (length > 0) return true;
  *result = length == 0 ? kDone : kFailed;
  return false;
}

// Sets the device's offset, then reads length bytes from there: one try each.
int32_t ReadAfterOffset(uint16_t slaveAddress, uint32_t offset, int offsetBytes, int32_t length, uint8_t* buffer) {
  // Room for the address byte plus at most three offset bytes.
  int32_t done;
  if (!ReadLengthNeedsTransfer(length, &done)) return done;
  if (!DdcBound()) return kFailed;
  uint8_t message[4];
  message[0] = WriteAddress(static_cast<uint8_t>(slaveAddress));
  PutOffset(message + 1, offset, offsetBytes);
  // The offset write gets a single try and is reported as a read error.
  int32_t result = AdlDdcWrite(message, 1 + offsetBytes);
  if (result != kAdlOk) {
    ReportError(kReadError, result);
    return kFailed;
  }
  // The second transaction carries only the read address; the device reads from the offset the
  // first one set.
  message[0] = ReadAddress(slaveAddress);
  result = AdlDdcRead(message, 1, buffer, length);
  if (result != kAdlOk) {
    ReportError(kReadError, result);
    return kFailed;
  }
  return kDone;
}

}  // namespace

extern "C" {

int32_t IICWrite_AMD(uint8_t slaveAddress, uint16_t offset, int32_t length, const uint8_t* buffer) {
  // A one-byte offset, so the 16-bit offset is cut to its low byte. Below 16 bytes the whole
  // length goes in one transaction, and from 16 on in 16-byte chunks: 40 gives two chunks and
  // leaves 8 bytes unsent.
  const ChunkedWrite write{1, length >= 16 ? 16 : length, 50};
  return WriteChunks(write, slaveAddress, offset, length, buffer);
}

int32_t IICWriteWord_AMD(uint8_t slaveAddress, uint16_t offset, int32_t length, const uint8_t* buffer) {
  // Below 8 bytes, each byte gets its own transaction with a 20 ms pause, so length 5 makes five
  // two-offset-byte writes.
  const ChunkedWrite write{2, length >= 8 ? 8 : 1, 20};
  return WriteChunks(write, slaveAddress, offset, length, buffer);
}

int32_t IICWriteInt_AMD(uint8_t slaveAddress, uint32_t offset, int32_t length, const uint8_t* buffer) {
  const ChunkedWrite write{3, length >= 8 ? 8 : 1, 20};
  return WriteChunks(write, slaveAddress, offset, length, buffer);
}

// Unlike the word and int reads, this sends the read address and the offset's low byte in one
// transaction, retried up to ten times, with no separate offset write.
int32_t IICRead_AMD(uint16_t slaveAddress, uint32_t offset, int32_t length, uint8_t* buffer) {
  int32_t done;
  if (!ReadLengthNeedsTransfer(length, &done)) return done;
  if (!DdcBound()) return kFailed;
  uint8_t message[2] = {ReadAddress(slaveAddress), static_cast<uint8_t>(offset)};
  int32_t result = kAdlOk;
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    result = AdlDdcRead(message, sizeof message, buffer, length);
    if (result == kAdlOk) return kDone;
    Host().sleep(kRetryPauseMs);
  }
  ReportError(kReadError, result);
  return kFailed;
}

// A two-byte offset taken from the 16-bit value; the int read below uses three bytes of the 32-bit
// one.
int32_t IICReadWord_AMD(uint16_t slaveAddress, uint16_t offset, int32_t length, uint8_t* buffer) {
  return ReadAfterOffset(slaveAddress, offset, 2, length, buffer);
}

int32_t IICReadInt_AMD(uint16_t slaveAddress, uint32_t offset, int32_t length, uint8_t* buffer) {
  return ReadAfterOffset(slaveAddress, offset, 3, length, buffer);
}

// The 80 ms pause comes before the single try, and is taken even when the write then fails.
int32_t IICWrite_S_AMD(uint8_t slaveAddress, uint8_t value) {
  if (!DdcBound()) return kFailed;
  Host().sleep(kSingleBytePauseMs);
  uint8_t message[2] = {WriteAddress(slaveAddress), value};
  const int32_t result = AdlDdcWrite(message, sizeof message);
  if (result != kAdlOk) {
    ReportError(kWriteError, result);
    return kFailed;
  }
  return kDone;
}

// One transaction and one try; exactly one byte lands in buffer.
int32_t IICRead_S_AMD(uint8_t slaveAddress, uint8_t* buffer) {
  if (!DdcBound()) return kFailed;
  uint8_t message[1] = {ReadAddress(slaveAddress)};
  const int32_t result = AdlDdcRead(message, sizeof message, buffer, 1);
  if (result != kAdlOk) {
    ReportError(kReadError, result);
    return kFailed;
  }
  return kDone;
}

}  // extern "C"
