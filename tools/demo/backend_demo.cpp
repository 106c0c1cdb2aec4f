// Loads the back-end as a host does, opens the AMD card type and reads the panel's
// receiver capability and its EDID.
#include <windows.h>

#include <cstdio>

#include "bind_export.h"
#include "card_interface.h"

namespace {

// Prints each byte as two hex digits, sixteen to a line, and ends the last line with a newline
// too, so 20 bytes give one full line and one line of four.
void PrintHex(const uint8_t* bytes, int length) {
  for (int i = 0; i < length; ++i) printf("%02X%s", bytes[i], (i % 16 == 15 || i == length - 1) ? "\n" : " ");
}

}  // namespace

int main() {
  HMODULE backend = LoadLibraryA("Tarnlink6.dll");
  if (!backend) {
    printf("Tarnlink6.dll cannot be loaded\n");
    return 1;
  }
  // Each export is looked up by name in the loaded module and bound to its function-pointer type
  // from card_interface.h.
  auto init = BindExport<InitFn>(backend, "Init");
  auto readDpcd = BindExport<ReadDPCDFn>(backend, "ReadDPCD");
  auto iicRead = BindExport<IICReadFn>(backend, "IICRead");
  // A zero result means the card type was not opened, and the demo then ends with exit code 1
  // before any read.
  const int32_t opened = init(AMD);
  printf("Init(2) = %d\n", opened);
  if (!opened) return 1;

  uint8_t capability[16] = {};
  const uint8_t dpcdResult = readDpcd(0x00000, sizeof capability, capability);
  printf("ReadDPCD(0x00000, 16) = 0x%02X\n", dpcdResult);
  PrintHex(capability, sizeof capability);

  uint8_t edid[128] = {};
  const int32_t edidResult = iicRead(0x50, 0, sizeof edid, edid);
  printf("IICRead(0x50, 0, 128) = %d\n", edidResult);
  PrintHex(edid, sizeof edid);
  static const uint8_t kHeader[8] = {0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x00};
  // Adds all 128 bytes modulo 256, so a block whose bytes total 0x1700 wraps to 0 and counts as
  // valid.
  uint8_t sum = 0;
  for (uint8_t byte : edid) sum = static_cast<uint8_t>(sum + byte);
  printf("EDID header: %s\n", memcmp(edid, kHeader, sizeof kHeader) == 0 ? "valid" : "invalid");
  printf("EDID checksum: %s\n", sum == 0 ? "valid" : "invalid");
  // Exit code 0 needs both reads to return 1 and the checksum to hold; the header comparison is
  // only printed and does not change the exit code.
  return dpcdResult == 1 && edidResult == 1 && sum == 0 ? 0 : 1;
}
