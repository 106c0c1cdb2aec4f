// I2C transfers of card type 3 over the AUX channel. The register offset travels in
// the data field in front of the data, high byte first, in 1, 2 or 3 bytes.
#include <algorithm>
#include <cstring>

#include "host.h"
#include "nvidia_aux.h"
#include "vendor_entries.h"

namespace {

constexpr DWORD kWritePauseMs = 20;
constexpr int32_t kMaxChunk = 16;
constexpr int32_t kWordChunk = 8;

enum OffsetWidth : uint32_t { kPlainOffset = 1, kWordOffset = 2, kIntOffset = 3 };

NvReplyTexts Texts(const char* otherReply) {
  return {"Operation timed out", "NvAPI_Disp_DpAuxChannelControl(displayId: %x) read failed: %s\n",
          "Requested data not found", "Defer received", otherReply};
}

const NvReplyTexts kIicWriteTexts = Texts("IICWrite unknow error : %x\n");
const NvReplyTexts kIicWriteWordTexts = Texts("IICWriteWord unknow error : %x\n");
const NvReplyTexts kIicReadTexts = Texts("IICRead unknow error : %x\n");
const NvReplyTexts kIicReadWordTexts = Texts("IICReadWord unknow error : %x\n");

// Register address `address` in `width` bytes, high byte first; higher bits are dropped.
void PutOffset(uint8_t* data, uint32_t address, uint32_t width) {
  for (uint32_t i = 0; i < width; ++i) data[i] = static_cast<uint8_t>(address >> (8 * (width - 1 - i)));
}

int32_t WordChunk(int32_t length) { return length >= kWordChunk ? kWordChunk : 1; }

// Chunks of `chunk` bytes; a remainder shorter than a chunk is not sent. A chunk
// longer than fits beside its offset bytes goes in pieces, each with the offset of
// its first byte, so that every byte of the chunk arrives where it belongs.
int32_t ChunkedWrite(uint8_t slaveAddress, uint32_t offset, uint32_t width, int32_t length, const uint8_t* buffer,
                     int32_t chunk, const NvReplyTexts& texts) {
  if (length <= 0 || chunk <= 0) return 1;
  const int32_t room = kNvAuxDataSize - static_cast<int32_t>(width);
  const int32_t chunks = length / chunk;
  NvAuxBuffer aux{};
  for (int32_t i = 0; i < chunks; ++i) {
    const int32_t position = i * chunk;
    for (int32_t sent = 0; sent < chunk;) {
      const int32_t piece = std::min(chunk - sent, room);
      PutOffset(aux.request.data, offset + static_cast<uint32_t>(position + sent), width);
      memcpy(aux.request.data + width, buffer + position + sent, static_cast<size_t>(piece));
      const NvStatus status =
          SendAuxRequest(aux, kNvAuxI2cWriteEnd, slaveAddress, width + static_cast<uint32_t>(piece) - 1);
      if (JudgeAuxReply(status, aux.request, texts) == NvAuxOutcome::kFailed) return 0;
      Host().sleep(kWritePauseMs);
      sent += piece;
    }
  }
  return 1;
}

// Each chunk: the offset in a request that keeps the transaction open (its reply is
// not examined), then the read. A chunk is copied only when the driver's count is
// not 0; a timed-out chunk is passed over.
int32_t ChunkedRead(uint16_t slaveAddress, uint32_t offset, uint32_t width, int32_t length, uint8_t* buffer,
                    int32_t chunk, bool plainForm, const NvReplyTexts& texts) {
  if (length <= 0 || chunk <= 0) return 1;
  const int32_t chunks = length / chunk;
  NvAuxBuffer aux{};
  for (int32_t i = 0; i < chunks; ++i) {
    const int32_t position = i * chunk;
    PutOffset(aux.request.data, offset + static_cast<uint32_t>(position), width);
    SendAuxRequest(aux, kNvAuxI2cWriteOpen, slaveAddress, width - 1);
    memset(aux.request.data, 0, sizeof aux.request.data);
    const bool keepOpen = plainForm && i != chunks - 1;
    const NvStatus status = SendAuxRequest(aux, keepOpen ? kNvAuxI2cReadOpen : kNvAuxI2cReadEnd, slaveAddress,
                                           static_cast<uint32_t>(chunk) - 1);
    const NvAuxOutcome outcome = JudgeAuxReply(status, aux.request, texts);
    if (outcome == NvAuxOutcome::kFailed) return 0;
    if (outcome == NvAuxOutcome::kDone && aux.request.count != 0) {
      memcpy(buffer + position, aux.request.data, static_cast<size_t>(chunk));
    }
  }
  return 1;
}

}  // namespace

extern "C" {

int32_t IICWrite_NV(uint8_t slaveAddress, uint16_t offset, int32_t length, const uint8_t* buffer) {
  return ChunkedWrite(slaveAddress, offset, kPlainOffset, length, buffer, std::min(length, kMaxChunk),
                      kIicWriteTexts);
}

int32_t IICWriteWord_NV(uint8_t slaveAddress, uint16_t offset, int32_t length, const uint8_t* buffer) {
  return ChunkedWrite(slaveAddress, offset, kWordOffset, length, buffer, WordChunk(length), kIicWriteWordTexts);
}

int32_t IICWriteInt_NV(uint8_t slaveAddress, uint32_t offset, int32_t length, const uint8_t* buffer) {
  return ChunkedWrite(slaveAddress, offset, kIntOffset, length, buffer, WordChunk(length), kIicWriteWordTexts);
}

int32_t IICRead_NV(uint16_t slaveAddress, uint32_t offset, int32_t length, uint8_t* buffer) {
  return ChunkedRead(slaveAddress, offset, kPlainOffset, length, buffer, std::min(length, kMaxChunk), true,
                     kIicReadTexts);
}

int32_t IICReadWord_NV(uint16_t slaveAddress, uint16_t offset, int32_t length, uint8_t* buffer) {
  return ChunkedRead(slaveAddress, offset, kWordOffset, length, buffer, kMaxChunk, false, kIicReadWordTexts);
}

int32_t IICReadInt_NV(uint16_t slaveAddress, uint32_t offset, int32_t length, uint8_t* buffer) {
  return ChunkedRead(slaveAddress, offset, kIntOffset, length, buffer, kMaxChunk, false, kIicReadWordTexts);
}

int32_t IICWrite_S_NV(uint8_t slaveAddress, uint8_t value) {
  NvAuxBuffer aux{};
  aux.request.data[0] = value;
  const NvStatus status = SendAuxRequest(aux, kNvAuxI2cWriteEnd, slaveAddress, 0);
  if (JudgeAuxReply(status, aux.request, kIicWriteTexts) == NvAuxOutcome::kFailed) return 0;
  Host().sleep(kWritePauseMs);
  return 1;
}

int32_t IICRead_S_NV(uint8_t slaveAddress, uint8_t* buffer) {
  NvAuxBuffer aux{};
  const NvStatus status = SendAuxRequest(aux, kNvAuxI2cReadEnd, slaveAddress, 0);
  const NvAuxOutcome outcome = JudgeAuxReply(status, aux.request, kIicReadTexts);
  if (outcome == NvAuxOutcome::kFailed) return 0;
  if (outcome == NvAuxOutcome::kDone) buffer[0] = aux.request.data[0];
  return 1;
}

}  // extern "C"
