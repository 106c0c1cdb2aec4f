// Sending one AUX request to the selected display and judging the reply.
#pragma once

#include "nvapi_layer.h"
#include "nvidia_records.h"

// Fills the header fields of the request in `buffer` (data bytes are the caller's)
// and sends it to Nv_Display_Handle.
NvStatus SendAuxRequest(NvAuxBuffer& buffer, uint32_t operation, uint32_t address, uint32_t count);

// The box texts of one transfer function, one per outcome.
struct NvReplyTexts {
  const char* timedOut;
  const char* callFailed;  // format: the output id (%x), NVAPI's text (%s)
  const char* notFound;
  const char* defer;
  const char* otherReply;  // format: the reply's low byte (%x)
};

enum class NvAuxOutcome { kDone, kTimedOut, kFailed };

// Shows the box of a failed or timed-out request and tells which it was.
NvAuxOutcome JudgeAuxReply(NvStatus status, const NvAuxRequest& request, const NvReplyTexts& texts);
