// The box texts of failed requests on the CUI object.
#include "cui_branch.h"
#include "messages.h"

namespace cui {

// Maps AUX status codes 67 to 71 to fixed texts; any other status gives nullptr, which
// ReportFailure reads as having no text of its own.
const char* StatusText(uint32_t status) {
  switch (status) {
    case 67: return "Invalid AUX device";
    case 68: return "Invalid AUX address";
    case 69: return "Invalid AUX data size";
    case 70: return "AUX defer";
    case 71: return "AUX timeout";
    default: return nullptr;
  }
}

void ReportFailure(uint32_t status, const char* ownFormat) {
  if (const char* text = StatusText(status)) {
    ShowError(text, MB_ICONERROR);
    return;
  }
  char text[kErrorTextSize];
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
  // The caller's format gets the status number, for example "Write FAILED, Error code: 0x%x".
  FormatErrorText(text, ownFormat, status);
#pragma GCC diagnostic pop
  ShowError(text, MB_ICONERROR);
}

}  // namespace cui
