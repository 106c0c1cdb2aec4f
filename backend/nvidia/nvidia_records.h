// The records that the NVIDIA path exchanges with the driver, laid out byte for byte.
#pragma once

#include <cstddef>
#include <cstdint>

// Version words: the record's size in the low 16 bits, its version above.
constexpr uint32_t NvVersionWord(uint32_t size, uint32_t version) { return size | (version << 16); }

// What the driver tells about a display's output; the back-end looks at one bit.
struct NvDpInfoRecord {
  uint32_t version;
  uint32_t firstField;       // zero before the first call
  uint8_t driverFields[32];
  uint8_t outputFlags;       // bit 0: the output is DisplayPort
  uint8_t moreFlags[3];
};
constexpr uint32_t kNvDpInfoVersion = NvVersionWord(sizeof(NvDpInfoRecord), 1);
constexpr uint8_t kNvOutputIsDisplayPort = 0x01;
static_assert(sizeof(NvDpInfoRecord) == 44, "NvDpInfoRecord layout");
static_assert(offsetof(NvDpInfoRecord, firstField) == 4, "NvDpInfoRecord layout");
static_assert(offsetof(NvDpInfoRecord, outputFlags) == 40, "NvDpInfoRecord layout");
static_assert(kNvDpInfoVersion == 0x1002C, "NvDpInfoRecord version");

// One connected display of a GPU; only entry 0 carries the version word.
struct NvDisplayIdEntry {
  uint32_t version;
  uint32_t connector;
  uint32_t id;  // the driver's display id, then the output id of the paired handle slot
  uint32_t flags;
};
constexpr uint32_t kNvDisplayIdVersion = NvVersionWord(sizeof(NvDisplayIdEntry), 1);
static_assert(sizeof(NvDisplayIdEntry) == 16, "NvDisplayIdEntry layout");
static_assert(offsetof(NvDisplayIdEntry, id) == 8, "NvDisplayIdEntry layout");
static_assert(kNvDisplayIdVersion == 0x10010, "NvDisplayIdEntry version");

constexpr int kNvAuxDataSize = 16;

// One request over the display's AUX channel and the driver's reply to it.
struct NvAuxRequest {
  uint32_t version;
  uint32_t outputId;
  uint32_t operation;
  uint32_t address;  // DPCD address, or the I2C device address as given (not shifted)
  uint8_t data[kNvAuxDataSize];
  uint32_t count;    // data bytes less one; some operations read it back
  uint32_t reply;
};
constexpr uint32_t kNvAuxRequestVersion = NvVersionWord(sizeof(NvAuxRequest), 1);
static_assert(sizeof(NvAuxRequest) == 40, "NvAuxRequest layout");
static_assert(offsetof(NvAuxRequest, operation) == 8, "NvAuxRequest layout");
static_assert(offsetof(NvAuxRequest, address) == 12, "NvAuxRequest layout");
static_assert(offsetof(NvAuxRequest, data) == 16, "NvAuxRequest layout");
static_assert(offsetof(NvAuxRequest, count) == 32, "NvAuxRequest layout");
static_assert(offsetof(NvAuxRequest, reply) == 36, "NvAuxRequest layout");
static_assert(kNvAuxRequestVersion == 0x10028, "NvAuxRequest version");

// The driver is handed the request inside a larger buffer, zero behind the record.
struct NvAuxBuffer {
  NvAuxRequest request;
  uint8_t rest[64];
};
static_assert(sizeof(NvAuxBuffer) == 104, "NvAuxBuffer layout");

enum NvAuxOperation : uint32_t {
  kNvAuxNativeWrite = 0,
  kNvAuxNativeRead = 1,
  kNvAuxI2cWriteEnd = 2,   // ends the I2C transaction
  kNvAuxI2cReadEnd = 3,
  kNvAuxI2cWriteOpen = 5,  // keeps the I2C transaction open
  kNvAuxI2cReadOpen = 6,
};

enum NvAuxReply : uint32_t {
  kNvAuxAcknowledged = 0,
  kNvAuxDataNotFound = 1,
  kNvAuxDeferReceived = 2,
  kNvAuxTimedOut = 0xFF,  // looked at only when the call failed
};
