// The simulated machine: one model of a panel behind the DisplayPort link, and the
// bookkeeping that every simulated driver shares (request log, failure injection).
// It lives in simmachine.dll, which every simulated driver and every test links,
// so that all of them in one process see the same panel and the same log.
#pragma once

#include <cstdint>

#ifdef SIM_MACHINE_BUILD
#define SIM_API extern "C" __declspec(dllexport)
#else
#define SIM_API extern "C" __declspec(dllimport)
#endif

// Back to the power-on state: default panel contents, empty log, no failures, and
// every driver model's own defaults (topology and so on).
SIM_API void SimMachine_Reset();

// ---- the panel -------------------------------------------------------------------

constexpr uint32_t kSimDpcdSize = 0x100000;  // 20-bit DPCD address space

// Default I2C devices behind the link.
constexpr uint8_t kSimEepromAddress = 0x50;  // 256-byte EEPROM, 8-bit offsets, EDID at 0
constexpr uint8_t kSimTconAddress = 0x3C;    // timing controller registers, 16-bit offsets
constexpr uint8_t kSimFlashAddress = 0x58;   // 16 MiB flash, 24-bit offsets

// DPCD: 1 when the whole range lies inside the address space, else 0 and nothing moved.
SIM_API int SimPanel_DpcdRead(uint32_t address, uint32_t length, uint8_t* out);
SIM_API int SimPanel_DpcdWrite(uint32_t address, uint32_t length, const uint8_t* data);

// I2C transactions as a device sees them. A write's first bytes (as many as the
// device's offset width) set its current offset, high byte first; the rest are data
// stored from there on. A read returns data from the current offset. Both advance the
// offset, wrapping at the device's size. 0 when no device answers the address (NACK).
SIM_API int SimPanel_I2cWrite(uint8_t deviceAddress, const uint8_t* bytes, uint32_t length);
SIM_API int SimPanel_I2cRead(uint8_t deviceAddress, uint8_t* out, uint32_t length);

// Test access to a device's memory without a transaction (the offset stays).
SIM_API int SimPanel_Peek(uint8_t deviceAddress, uint32_t offset, uint8_t* out, uint32_t length);
SIM_API int SimPanel_Poke(uint8_t deviceAddress, uint32_t offset, const uint8_t* data, uint32_t length);
SIM_API uint32_t SimPanel_CurrentOffset(uint8_t deviceAddress);
// Adds (or replaces) a device; offsetBytes is 0 to 3, size at most 16 MiB.
SIM_API void SimPanel_AddDevice(uint8_t deviceAddress, uint32_t offsetBytes, uint32_t size);
SIM_API void SimPanel_RemoveDevice(uint8_t deviceAddress);

// The 128 bytes of the panel's default EDID.
SIM_API void SimPanel_DefaultEdid(uint8_t out[128]);

// Power features of the panel and the machine's power source.
SIM_API int SimPanel_GetPsr();
SIM_API void SimPanel_SetPsr(int on);
SIM_API int SimPanel_GetDpst();
SIM_API void SimPanel_SetDpst(int on);
SIM_API int SimPanel_OnAcPower();
SIM_API void SimPanel_SetAcPower(int onAc);

// ---- the request log ---------------------------------------------------------------

constexpr int kSimLogArgs = 8;
constexpr int kSimLogBytes = 512;

struct SimLogEntry {
  char function[64];             // the driver function that was called
  int64_t args[kSimLogArgs];     // its integer arguments, in order
  int32_t argCount;
  int32_t byteCount;             // message or record bytes as the driver received them
  uint8_t bytes[kSimLogBytes];
  int64_t result;                // what the driver returned
  double timeMs;                 // when the call arrived, on a monotonic clock
};

SIM_API int SimLog_Count();
SIM_API int SimLog_Get(int index, SimLogEntry* out);  // 0 when index is out of range
SIM_API void SimLog_Clear();
SIM_API void SimLog_Append(const SimLogEntry* entry);  // for the driver models
SIM_API double SimClock_NowMs();

// ---- failure injection -------------------------------------------------------------

// The next `count` calls of `function` fail with `code` (count -1: every call).
SIM_API void SimFail_Set(const char* function, int count, int64_t code);
// For the driver models: 1 when this call of `function` is to fail, with its code.
SIM_API int SimFail_Take(const char* function, int64_t* code);

// ---- driver models -----------------------------------------------------------------

// Each driver model registers a function that restores its own defaults; the machine
// calls them in SimMachine_Reset, after the panel's reset.
SIM_API void SimMachine_AddResetHook(void (*hook)());
