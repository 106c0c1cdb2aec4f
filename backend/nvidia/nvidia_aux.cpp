/*
 * Fills a request's header from the selected output, sends it, and turns the driver's answer into
 * a message box and an outcome.
 */
#include "nvidia_aux.h"

#include "messages.h"
#include "nvidia_state.h"

NvStatus SendAuxRequest(NvAuxBuffer& buffer, uint32_t operation, uint32_t address, uint32_t count) {
  NvAuxRequest& request = buffer.request;
  request.version = kNvAuxRequestVersion;
  request.outputId = Nv_Output_Id;
  request.operation = operation;
  request.address = address;
  request.count = count;
  return NvAPI_Disp_DpAuxChannelControl(Nv_Display_Handle, &buffer, sizeof buffer);
}

NvAuxOutcome JudgeAuxReply(NvStatus status, const NvAuxRequest& request, const NvReplyTexts& texts) {
  if (status != kNvOk) {
    // Only a failed status yields kTimedOut; any other failed status is reported with NVAPI's
    // text.
    if (request.reply == kNvAuxTimedOut) {
      ShowError(texts.timedOut, MB_ICONERROR);
      return NvAuxOutcome::kTimedOut;
    }
    char text[kNvErrorTextSize] = {};
    if (NvAPI_GetErrorMessage(status, text) != kNvOk) text[0] = '\0';
    // The last byte is forced to a terminator so the %s in callFailed stops inside the array even
    // if the driver fills all of it.
    text[kNvErrorTextSize - 1] = '\0';
    ReportError(texts.callFailed, Nv_Output_Id, text);
    return NvAuxOutcome::kFailed;
  }
  switch (request.reply) {
    case kNvAuxAcknowledged:
      return NvAuxOutcome::kDone;
    case kNvAuxDataNotFound:
      ShowError(texts.notFound, MB_ICONERROR);
      break;
    case kNvAuxDeferReceived:
      ShowError(texts.defer, MB_ICONERROR);
      break;
    default:
      ReportError(texts.otherReply, request.reply & 0xFF);
      break;
  }
  return NvAuxOutcome::kFailed;
}
