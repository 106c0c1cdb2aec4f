// The simulated driver's AUX channel: native DPCD and I2C-over-AUX requests carried
// to the shared panel, scripted replies, and the count field written back.
#include <cstring>

#include "nvapi_model.h"
#include "sim_log_call.h"

namespace {

// The request record as the driver reads it.
struct AuxRecord {
  uint32_t version;
  uint32_t outputId;
  uint32_t operation;
  uint32_t address;
  uint8_t data[16];
  // On input, count is the transfer length minus one. On success the model may rewrite it
  // according to countMode.
  uint32_t count;
  uint32_t reply;
};
// The entry point rejects buffers smaller than this record and copies exactly this many bytes in
// and out.
static_assert(sizeof(AuxRecord) == 40, "aux record");
constexpr uint32_t kAuxVersion = 0x10028;

enum Operation : uint32_t {
  kNativeWrite = 0,
  kNativeRead = 1,
  kI2cWriteEnd = 2,
  kI2cReadEnd = 3,
  kI2cWriteOpen = 5,
  kI2cReadOpen = 6,
};

// 1 when the panel carried the request out, 0 when nothing answered it.
int Carry(AuxRecord& record, uint32_t length) {
  // An unknown operation returns -1, so the caller can tell a malformed request from one that
  // nothing answered (0).
  switch (record.operation) {
    case kNativeWrite:
      return SimPanel_DpcdWrite(record.address, length, record.data);
    case kNativeRead:
      return SimPanel_DpcdRead(record.address, length, record.data);
    case kI2cWriteEnd:
    case kI2cWriteOpen:
      // Addresses above 7 bits get no answer here; they are not masked down as FindDevice would
      // mask them.
      return record.address <= 0x7F && SimPanel_I2cWrite(static_cast<uint8_t>(record.address), record.data, length);
    case kI2cReadEnd:
    case kI2cReadOpen:
      return record.address <= 0x7F && SimPanel_I2cRead(static_cast<uint8_t>(record.address), record.data, length);
    default:
      return -1;
  }
}

}  // namespace

SimNvStatus __cdecl SimNvDpAuxChannelControl(void* display, void* buffer, uint32_t size) {
  SimLogCall call("NvAPI_Disp_DpAuxChannelControl");
  call.Arg(reinterpret_cast<intptr_t>(display)).Arg(size).Bytes(buffer, buffer ? size : 0);
  SimNvModel& model = TheNvModel();
  // The request number is taken before any check, so every call uses up a number, even one that is
  // rejected or injected. SimNv_FailAuxRequest counts from this number.
  const uint64_t number = model.auxRequests++;
  SimNvStatus status;
  int64_t code = 0;
  if (SimFail_Take("NvAPI_Disp_DpAuxChannelControl", &code)) return call.Result(static_cast<SimNvStatus>(code));
  if (!model.initialised) return call.Result(kSimNvNotInitialised);
  const int32_t slot = SimNvDisplaySlot(display);
  if (slot < 0) return call.Result(kSimNvInvalidHandle);
  if (!buffer || size < sizeof(AuxRecord)) return call.Result(kSimNvInvalidArgument);
  AuxRecord record;
  memcpy(&record, buffer, sizeof record);
  if (record.version != kAuxVersion) return call.Result(kSimNvIncompatibleVersion);

  // A scripted failure comes before the output and count checks and leaves the panel untouched.
  // Only reply and the returned status change.
  auto scripted = model.auxFailures.find(number);
  if (scripted != model.auxFailures.end()) {
    record.reply = scripted->second.reply;
    status = scripted->second.status;
    model.auxFailures.erase(scripted);
    memcpy(buffer, &record, sizeof record);
    return call.Result(status);
  }
  const uint32_t ownOutput = model.displays[slot].outputId;
  if ((record.outputId != 0 && record.outputId != ownOutput) || record.count > 15) {
    return call.Result(kSimNvInvalidArgument);
  }
  // A count of 3 moves 4 bytes, and the largest allowed count, 15, moves 16.
  const uint32_t length = record.count + 1;
  const int carried = Carry(record, length);
  if (carried < 0) return call.Result(kSimNvInvalidArgument);
  if (carried == 0) {
    record.reply = kSimNvReplyNotFound;
  } else {
    record.reply = kSimNvReplyAck;
    // In any other count mode, the count goes back as the caller sent it.
    if (model.countMode == kSimNvCountBytesMoved) record.count = length;
    if (model.countMode == kSimNvCountFixed) record.count = model.countValue;
  }
  memcpy(buffer, &record, sizeof record);
  return call.Result(kSimNvOk);
}

// after 0 targets the next request and 1 the one after that. A second script for the same request
// number replaces the first.
SIM_API void SimNv_FailAuxRequest(uint32_t after, int32_t status, uint32_t reply) {
  SimNvModel& model = TheNvModel();
  model.auxFailures[model.auxRequests + after] = {status, reply};
}

SIM_API void SimNv_SetCountReply(int32_t mode, uint32_t value) {
  TheNvModel().countMode = mode;
  TheNvModel().countValue = value;
}
