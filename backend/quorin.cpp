// The placeholder card type "QUORIN": no vendor interface and no data moved.
#include <windows.h>

#include "host.h"
#include "vendor_entries.h"

namespace {

constexpr DWORD kQuorinPassMs = 20;

// Writes wait in proportion to the length, one pass per four bytes, and keep the
// caller's window alive by dispatching one waiting message per pass.
int32_t QuorinWriteWait(int32_t length) {
  if (length < 4) return 1;
  for (int32_t pass = 0; pass < length / 4; ++pass) {
    Host().sleep(kQuorinPassMs);
    MSG message;
    if (Host().peekMessage(&message, nullptr, 0, 0, PM_REMOVE)) Host().dispatchMessage(&message);
  }
  return 1;
}

}  // namespace

extern "C" {

int32_t QuorinInitial() { return 1; }

uint8_t WriteDPCD_QUORIN(uint32_t, uint32_t, const uint8_t*) { return 0xFF; }
uint8_t ReadDPCD_QUORIN(uint32_t, uint32_t, uint8_t*) { return 0; }

int32_t IICWrite_QUORIN(uint8_t, uint16_t, int32_t length, const uint8_t*) {
  return QuorinWriteWait(length);
}
int32_t IICWriteWord_QUORIN(uint8_t, uint16_t, int32_t length, const uint8_t*) {
  return QuorinWriteWait(length);
}
int32_t IICRead_QUORIN(uint16_t, uint32_t, int32_t, uint8_t*) { return 1; }
int32_t IICReadWord_QUORIN(uint16_t, uint16_t, int32_t, uint8_t*) { return 1; }
int32_t IICWriteInt_QUORIN(uint8_t, uint32_t, int32_t, const uint8_t*) { return 1; }
int32_t IICReadInt_QUORIN(uint16_t, uint32_t, int32_t, uint8_t*) { return 1; }

}  // extern "C"
