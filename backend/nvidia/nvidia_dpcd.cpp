// DPCD transfers of card type 3: one native AUX request each, no retries, no pauses.
#include <algorithm>
#include <cstring>

#include "messages.h"
#include "nvidia_aux.h"
#include "vendor_entries.h"

namespace {

// Longer transfers are refused before any request is sent; LengthRefused shows the box and the
// entry returns kRefused.
constexpr uint32_t kMaxDpcdLength = 16;
constexpr uint8_t kRefused = 0xFF;
constexpr uint8_t kFailed = 0;

// Box texts for each outcome of a write; callFailed and otherReply are printf formats filled by
// JudgeAuxReply.
const NvReplyTexts kWriteTexts = {
    "WriteDPCD Operation timed out",
    "WriteDPCD NvAPI_Disp_DpAuxChannelControl(displayId: %x) read failed: %s\n",
    "WriteDPCD Requested data not found",
    "WriteDPCD Defer received",
    "WriteDPCD unknow error : %x\n",
};

const NvReplyTexts kReadTexts = {
    "ReadDPCD Operation timed out",
    "ReadDPCD NvAPI_Disp_DpAuxChannelControl(displayId: %x) read failed: %s\n",
    "ReadDPCD Requested data not found",
    "ReadDPCD Defer received",
    "ReadDPCD unknow error : %x\n",
};

bool LengthRefused(uint32_t length) {
  if (length <= kMaxDpcdLength) return false;
  ShowError("The max data length is 16!", MB_ICONERROR);
  return true;
}

}  // namespace

extern "C" {

uint8_t WriteDPCD_NV(uint32_t dpcdAddress, uint32_t length, const uint8_t* buffer) {
  if (LengthRefused(length)) return kRefused;
  NvAuxBuffer aux{};
  if (length) memcpy(aux.request.data, buffer, length);
  // The count field holds one less than the byte count, so a 16-byte write sends 15.
  const NvStatus status = SendAuxRequest(aux, kNvAuxNativeWrite, dpcdAddress, length - 1);
  if (JudgeAuxReply(status, aux.request, kWriteTexts) != NvAuxOutcome::kDone) return kFailed;
  // An acknowledged write still returns 0 when the driver reports a count of 0.
  return aux.request.count != 0 ? 1 : 0;
}

uint8_t ReadDPCD_NV(uint32_t dpcdAddress, uint32_t length, uint8_t* buffer) {
  if (LengthRefused(length)) return kRefused;
  NvAuxBuffer aux{};
  const NvStatus status = SendAuxRequest(aux, kNvAuxNativeRead, dpcdAddress, length - 1);
  if (JudgeAuxReply(status, aux.request, kReadTexts) != NvAuxOutcome::kDone) return kFailed;
  // The reply's count sets how many bytes are copied; for example, length 4 with a reply count of
  // 3 copies 3 bytes.
  const uint32_t moved = aux.request.count;
  // With a count of 0 nothing reaches buffer and the first data byte becomes the result in place
  // of 1.
  if (moved == 0) return aux.request.data[0];
  memcpy(buffer, aux.request.data, std::min(moved, length));  // never more than the caller asked for
  return 1;
}

}  // extern "C"
