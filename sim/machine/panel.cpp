// The panel behind the link: DPCD registers, I2C devices, power features.
#include <algorithm>
#include <cstring>
#include <map>
#include <vector>

#include "sim_machine.h"
#include "sim_machine_internal.h"

namespace {

// offsetBytes leading bytes of each write form the address. offset is the pointer that writes and
// reads share, and every access keeps it below memory.size() by taking it modulo the size.
struct I2cDevice {
  uint32_t offsetBytes = 1;
  std::vector<uint8_t> memory;
  uint32_t offset = 0;
};

// psr, dpst and onAc hold only 0 or 1, because the setters turn their argument into one of those.
// dpcd covers the whole 20-bit address space.
struct Panel {
  std::vector<uint8_t> dpcd = std::vector<uint8_t>(kSimDpcdSize, 0);
  std::map<uint8_t, I2cDevice> devices;
  int psr = 1;
  int dpst = 1;
  int onAc = 1;
};

Panel& ThePanel() {
  static Panel panel;
  return panel;
}

// Devices are keyed by the 7-bit address, so 0x50 and 0xD0 reach the same device.
I2cDevice* FindDevice(uint8_t address) {
  auto& devices = ThePanel().devices;
  auto it = devices.find(address & 0x7F);
  return it == devices.end() ? nullptr : &it->second;
}

// An eDP panel: DPCD 1.4, HBR3, four lanes with enhanced framing, PSR2 capable.
const uint8_t kReceiverCapability[16] = {0x14, 0x1E, 0xC4, 0x81, 0x01, 0x01, 0x01, 0x80,
                                         0x02, 0x00, 0x06, 0x00, 0x00, 0x00, 0x84, 0x00};

// 1920x1080 at 60 Hz, digital 8 bits per colour over DisplayPort, named "TARN PANEL".
const uint8_t kEdidWithoutChecksum[127] = {
    0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x52, 0x4E, 0x01, 0x60, 0x2A, 0x00, 0x00, 0x00,
    0x01, 0x22, 0x01, 0x04, 0xA5, 0x22, 0x13, 0x78, 0x03, 0xEE, 0x95, 0xA3, 0x54, 0x4C, 0x99, 0x26,
    0x0F, 0x50, 0x54, 0x00, 0x00, 0x00, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01,
    0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x02, 0x3A, 0x80, 0x18, 0x71, 0x38, 0x2D, 0x40, 0x58, 0x2C,
    0x45, 0x00, 0x58, 0xC2, 0x10, 0x00, 0x00, 0x1E, 0x00, 0x00, 0x00, 0xFC, 0x00, 0x54, 0x41, 0x52,
    0x4E, 0x20, 0x50, 0x41, 0x4E, 0x45, 0x4C, 0x0A, 0x20, 0x20, 0x00, 0x00, 0x00, 0x10, 0x00, 0x00,
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x10,
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00};

// The offset width is clamped to 3 and the size to at least 1, so the modulo in every accessor has
// a nonzero divisor. New memory reads as 0xFF. A device already at the address is replaced.
void AddDevice(uint8_t address, uint32_t offsetBytes, uint32_t size) {
  I2cDevice device;
  device.offsetBytes = std::min<uint32_t>(offsetBytes, 3);
  device.memory.assign(std::max<uint32_t>(size, 1), 0xFF);
  ThePanel().devices[address & 0x7F] = std::move(device);
}

}  // namespace

// The order matters: the EEPROM must be added before Poke writes the EDID into it. Otherwise Poke
// finds no device, returns 0 and the EDID is lost.
void SimPanelReset() {
  Panel& panel = ThePanel();
  std::fill(panel.dpcd.begin(), panel.dpcd.end(), 0);
  std::copy(std::begin(kReceiverCapability), std::end(kReceiverCapability), panel.dpcd.begin());
  panel.dpcd[0x070] = 0x03;  // PSR capability: PSR2 supported
  panel.devices.clear();
  AddDevice(kSimEepromAddress, 1, 256);
  uint8_t edid[128];
  SimPanel_DefaultEdid(edid);
  SimPanel_Poke(kSimEepromAddress, 0, edid, sizeof edid);
  AddDevice(kSimTconAddress, 2, 0x10000);
  AddDevice(kSimFlashAddress, 3, 0x1000000);
  panel.psr = 1;
  panel.dpst = 1;
  panel.onAc = 1;
}

// Byte 127 makes all 128 bytes sum to 0 mod 256. A sum of 0x2C gives 0xD4, and a sum of 0 gives
// 0x100, which the cast turns into 0.
SIM_API void SimPanel_DefaultEdid(uint8_t out[128]) {
  memcpy(out, kEdidWithoutChecksum, sizeof kEdidWithoutChecksum);
  uint8_t sum = 0;
  for (uint8_t byte : kEdidWithoutChecksum) sum = static_cast<uint8_t>(sum + byte);
  out[127] = static_cast<uint8_t>(0x100 - sum);
}

SIM_API int SimPanel_DpcdRead(uint32_t address, uint32_t length, uint8_t* out) {
  // The address is checked first and the length only against the room left, so address + length
  // never overflows. Address 0xFFFFF allows length 1, and length 0 at kSimDpcdSize is accepted
  // with nothing copied.
  if (address > kSimDpcdSize || length > kSimDpcdSize - address) return 0;
  if (length) memcpy(out, &ThePanel().dpcd[address], length);
  return 1;
}

SIM_API int SimPanel_DpcdWrite(uint32_t address, uint32_t length, const uint8_t* data) {
  if (address > kSimDpcdSize || length > kSimDpcdSize - address) return 0;
  if (length) memcpy(&ThePanel().dpcd[address], data, length);
  return 1;
}

SIM_API int SimPanel_I2cWrite(uint8_t deviceAddress, const uint8_t* bytes, uint32_t length) {
  I2cDevice* device = FindDevice(deviceAddress);
  if (!device) return 0;
  if (length < device->offsetBytes) return 1;  // too short to set the offset: ignored
  uint32_t offset = 0;
  // The offset is read high byte first: bytes 0x12 0x34 with width 2 give 0x1234.
  for (uint32_t i = 0; i < device->offsetBytes; ++i) offset = (offset << 8) | bytes[i];
  const uint32_t size = static_cast<uint32_t>(device->memory.size());
  // The offset wraps at the device size, so 0x1FF on a 256-byte device becomes 0xFF. A width-0
  // device keeps its current offset, and its writes continue where the last access stopped.
  if (device->offsetBytes) device->offset = offset % size;
  for (uint32_t i = device->offsetBytes; i < length; ++i) {
    device->memory[device->offset] = bytes[i];
    device->offset = (device->offset + 1) % size;
  }
  return 1;
}

// A read starts from the shared offset. A write that carries only the offset bytes, followed by a
// read, therefore fetches from that address.
SIM_API int SimPanel_I2cRead(uint8_t deviceAddress, uint8_t* out, uint32_t length) {
  I2cDevice* device = FindDevice(deviceAddress);
  if (!device) return 0;
  const uint32_t size = static_cast<uint32_t>(device->memory.size());
  for (uint32_t i = 0; i < length; ++i) {
    out[i] = device->memory[device->offset];
    device->offset = (device->offset + 1) % size;
  }
  return 1;
}

// Peek wraps its own offset at the device size and leaves device->offset untouched, as Poke does.
SIM_API int SimPanel_Peek(uint8_t deviceAddress, uint32_t offset, uint8_t* out, uint32_t length) {
  I2cDevice* device = FindDevice(deviceAddress);
  if (!device) return 0;
  const size_t size = device->memory.size();
  for (uint32_t i = 0; i < length; ++i) out[i] = device->memory[(offset + i) % size];
  return 1;
}

SIM_API int SimPanel_Poke(uint8_t deviceAddress, uint32_t offset, const uint8_t* data, uint32_t length) {
  I2cDevice* device = FindDevice(deviceAddress);
  if (!device) return 0;
  const size_t size = device->memory.size();
  for (uint32_t i = 0; i < length; ++i) device->memory[(offset + i) % size] = data[i];
  return 1;
}

SIM_API uint32_t SimPanel_CurrentOffset(uint8_t deviceAddress) {
  I2cDevice* device = FindDevice(deviceAddress);
  return device ? device->offset : 0;
}

// The size is capped at 16 MiB here, and AddDevice then caps the offset width at 3 bytes.
SIM_API void SimPanel_AddDevice(uint8_t deviceAddress, uint32_t offsetBytes, uint32_t size) {
  AddDevice(deviceAddress, offsetBytes, std::min<uint32_t>(size, 0x1000000));
}

// The address is masked the same way as in FindDevice, so any address that reaches a device can
// also remove it.
SIM_API void SimPanel_RemoveDevice(uint8_t deviceAddress) { ThePanel().devices.erase(deviceAddress & 0x7F); }

// Any nonzero argument to a setter turns the feature on, so the getters return only 0 or 1.
SIM_API int SimPanel_GetPsr() { return ThePanel().psr; }
SIM_API void SimPanel_SetPsr(int on) { ThePanel().psr = on ? 1 : 0; }
SIM_API int SimPanel_GetDpst() { return ThePanel().dpst; }
SIM_API void SimPanel_SetDpst(int on) { ThePanel().dpst = on ? 1 : 0; }
SIM_API int SimPanel_OnAcPower() { return ThePanel().onAc; }
SIM_API void SimPanel_SetAcPower(int onAc) { ThePanel().onAc = onAc ? 1 : 0; }
