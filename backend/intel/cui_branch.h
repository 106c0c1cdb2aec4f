// What the CUI branch's files share: the object, its data calls and the failure box.
#pragma once

#include <cstdint>

#include "cui_object.h"

// Uid of the display chosen on the CUI object; the first field of every AUX record.
extern uint32_t Cui_Display_Uid;

namespace cui {

CuiObject* Object();  // null while none is held

// The object's data calls on one block; the record is the request and, for a get,
// the reply.
HRESULT GetData(const GUID& block, void* record, uint32_t size, uint32_t* status);
HRESULT SetData(const GUID& block, const void* record, uint32_t size, uint32_t* status);

// A data call is done when its HRESULT is not a failure and the status word is 0
// after it. The word is read through its address, after the call has written it.
inline bool Done(HRESULT result, const uint32_t* status) { return !FAILED(result) && *status == 0; }

// The box of a failed data call: the AUX status text of the status word, else the
// operation's own text (a format with one %x) formatted with it.
const char* StatusText(uint32_t status);  // null when the status has no text of its own
void ReportFailure(uint32_t status, const char* ownFormat);

}  // namespace cui
