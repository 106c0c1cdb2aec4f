// Stands in for the packaged panel tool: opens the card type of its settings through
// Tarnlink.dll, switches PSR and DPST off where they are on, reads the receiver
// capability, backs up the panel's EDID, and switches the features back on.
#include <cstdio>

#include "card_interface.h"
#include "tool_folder.h"

namespace {

constexpr uint32_t kCapabilityAddress = 0x00000;
constexpr uint32_t kCapabilityLength = 16;
constexpr uint8_t kEdidEeprom = 0x50;
constexpr int32_t kEdidLength = 128;
// Only this ReadDPCD result counts as a failed read; every other value is taken as success.
constexpr uint8_t kDpcdFailure = 0xFF;
const wchar_t kBackupName[] = L"edid_backup.bin";

// Formats the bytes as space-separated hex, so {0x12, 0xAB} gives "12 AB"; the four-byte buffer
// holds one space, two digits and the terminator.
std::string Hex(const uint8_t* bytes, int length) {
  std::string text;
  char byte[4];
  for (int i = 0; i < length; ++i) {
    snprintf(byte, sizeof byte, i ? " %02X" : "%02X", bytes[i]);
    text += byte;
  }
  return text;
}

bool ReadCapability() {
  uint8_t capability[kCapabilityLength] = {};
  const uint8_t result = ReadDPCD(kCapabilityAddress, kCapabilityLength, capability);
  if (result == kDpcdFailure) {
    Report("ReadDPCD(0x00000, 16) = 0x%02X: receiver capability not read", result);
    return false;
  }
  Report("ReadDPCD(0x00000, 16) = 0x%02X: %s", result, Hex(capability, kCapabilityLength).c_str());
  return true;
}

// Reads 128 bytes at offset 0, logs them in eight rows of 16, writes the backup file and then
// checks the checksum; it returns true only when the file was written and the sum is 0.
bool BackUpEdid() {
  uint8_t edid[kEdidLength] = {};
  const int32_t result = IICRead(kEdidEeprom, 0, kEdidLength, edid);
  if (result == 0) {
    Report("IICRead(0x50, 0, 128) = 0: EDID not read, no backup written");
    return false;
  }
  Report("IICRead(0x50, 0, 128) = %d", result);
  for (int row = 0; row < kEdidLength; row += 16) Report("  %s", Hex(edid + row, 16).c_str());
  // The file is written before the checksum is checked, so a block with a bad checksum is still
  // saved.
  const bool saved = WriteBesideTool(kBackupName, edid, sizeof edid);
  Report(saved ? "EDID backed up to \"edid_backup.bin\"" : "EDID backup \"edid_backup.bin\" could not be written");
  uint8_t sum = 0;
  for (uint8_t byte : edid) sum = static_cast<uint8_t>(sum + byte);
  Report(sum == 0 ? "EDID checksum: valid" : "EDID checksum: invalid (sum 0x%02X)", sum);
  return saved && sum == 0;
}

}  // namespace

int main() {
  // The card type comes from config.ini in the tool's folder and is kDefaultCardType when the key
  // is absent.
  const uint32_t cardType = ReadCardType();
  const int32_t opened = Init(cardType);
  Report("Init(%u) = %d", cardType, opened);
  if (opened == 0) {
    Report("no back-end build opened card type %u; ending", cardType);
    return 1;
  }

  // Only a result of exactly 1 counts as on, and only features found on are switched off here and
  // back on after the reads.
  const bool psrWasOn = Get_PSR() == 1;
  if (psrWasOn) PSR_Disable();
  Report(psrWasOn ? "PSR was on: switched off" : "PSR is off");
  const bool dpstWasOn = Get_DPST() == 1;
  if (dpstWasOn) DPST_Disable();
  Report(dpstWasOn ? "DPST was on: switched off" : "DPST is off");

  // Both steps run even when the capability read fails, so the EDID backup is always attempted.
  const bool capabilityRead = ReadCapability();
  const bool edidSaved = BackUpEdid();

  if (psrWasOn) {
    PSR_Enable();
    Report("PSR switched on again");
  }
  if (dpstWasOn) {
    DPST_Enable();
    Report("DPST switched on again");
  }
  // PSR and DPST are restored above before this return in either outcome, and exit code 0 needs
  // both steps to succeed.
  return capabilityRead && edidSaved ? 0 : 1;
}
