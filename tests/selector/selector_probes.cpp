/*
 * Turns a probe name into one call of a forwarded card function through the SelectorApi pointers,
 * with fixed arguments, and formats the result as one printed line. Hex, Byte and Int build the
 * pieces of that line. kProbeNames lists the probes in the order "call:all" runs them, and
 * kProbeCount is computed from that array, so adding a name updates the count. RunProbe compares
 * the name with each probe in turn and returns an empty string for a name it does not know, which
 * the child treats as a failing step.
 */
#include "selector_probes.h"

#include <cstdio>

namespace {

// Writes each byte as two upper-case hex digits with no separator, e.g. {0x50, 0x51} gives "5051".
// The three-char buffer holds the two digits and the terminator.
std::string Hex(const uint8_t* bytes, int length) {
  std::string text;
  char byte[3];
  for (int i = 0; i < length; ++i) {
    snprintf(byte, sizeof byte, "%02X", bytes[i]);
    text += byte;
  }
  return text;
}

// The result is printed in hex without leading zeros, so 1 gives "ReadDPCD=0x1" and 255 gives
// "ReadDPCD=0xFF".
std::string Byte(const char* name, uint8_t result) {
  char text[64];
  snprintf(text, sizeof text, "%s=0x%X", name, result);
  return text;
}

// Signed decimal, so a negative result keeps its sign.
std::string Int(const char* name, int32_t result) { return std::string(name) + "=" + std::to_string(result); }

}  // namespace

const char* const kProbeNames[] = {"ReadDPCD", "ReadDPCDLong", "WriteDPCD", "IICWrite", "IICWrite_S",
                                   "IICRead", "IICReadNull", "IICRead_S", "IICWriteWord", "IICReadWord",
                                   "IICWriteInt", "IICReadInt", "PSR_Enable", "PSR_Disable", "Get_PSR",
                                   "DPST_Enable", "DPST_Disable", "Get_DPST"};
const int kProbeCount = sizeof kProbeNames / sizeof kProbeNames[0];

std::string RunProbe(const SelectorApi& api, const std::string& probe) {
  // Zeroed, so bytes a build did not fill show as 00. Its 20 bytes fit the longest read,
  // ReadDPCDLong.
  uint8_t buffer[20] = {};
  const uint8_t two[] = {0x01, 0x02};
  const uint8_t three[] = {0xA1, 0xA2, 0xA3};
  if (probe == "ReadDPCD") {
    const uint8_t result = api.ReadDPCD(0x00102, 4, buffer);
    return Byte("ReadDPCD", result) + " buffer=" + Hex(buffer, 4);
  }
  if (probe == "ReadDPCDLong") {
    // Reads 20 bytes, the whole buffer, from a DPCD address that needs more than 16 bits.
    const uint8_t result = api.ReadDPCD(0xF0000, 20, buffer);
    return Byte("ReadDPCD", result) + " buffer=" + Hex(buffer, 20);
  }
  if (probe == "WriteDPCD") return Byte("WriteDPCD", api.WriteDPCD(0x00600, 2, two));
  if (probe == "IICWrite") return Int("IICWrite", api.IICWrite(0x50, 0x1234, 3, three));
  if (probe == "IICWrite_S") return Int("IICWrite_S", api.IICWrite_S(0x3C, 0x5A));
  if (probe == "IICRead") {
    const int32_t result = api.IICRead(0x1A5, 0x12345678, 4, buffer);
    return Int("IICRead", result) + " buffer=" + Hex(buffer, 4);
  }
  // Passes a negative length and a null buffer. Only the result is printed, since there is no
  // buffer to show.
  if (probe == "IICReadNull") return Int("IICRead", api.IICRead(0x50, 0, -1, nullptr));
  if (probe == "IICRead_S") {
    const int32_t result = api.IICRead_S(0xD0, buffer);
    // Only the first two bytes are printed, because IICRead_S takes no length.
    return Int("IICRead_S", result) + " buffer=" + Hex(buffer, 2);
  }
  if (probe == "IICWriteWord") return Int("IICWriteWord", api.IICWriteWord(0x3C, 0xBEEF, 2, two));
  if (probe == "IICReadWord") {
    const int32_t result = api.IICReadWord(0x13C, 0xCAFE, 4, buffer);
    return Int("IICReadWord", result) + " buffer=" + Hex(buffer, 4);
  }
  if (probe == "IICWriteInt") return Int("IICWriteInt", api.IICWriteInt(0x58, 0xFFABCDEF, 3, three));
  if (probe == "IICReadInt") {
    const int32_t result = api.IICReadInt(0xFFFF, 0x89ABCDEF, 4, buffer);
    return Int("IICReadInt", result) + " buffer=" + Hex(buffer, 4);
  }
  if (probe == "Get_PSR") return Int("Get_PSR", api.Get_PSR());
  if (probe == "Get_DPST") return Int("Get_DPST", api.Get_DPST());
  // The comma operator calls the void function first and then returns the fixed text.
  if (probe == "PSR_Enable") return api.PSR_Enable(), "PSR_Enable done";
  if (probe == "PSR_Disable") return api.PSR_Disable(), "PSR_Disable done";
  if (probe == "DPST_Enable") return api.DPST_Enable(), "DPST_Enable done";
  if (probe == "DPST_Disable") return api.DPST_Disable(), "DPST_Disable done";
  // An unknown probe gives an empty string.
  return {};
}
