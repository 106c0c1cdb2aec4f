// A stand-in back-end build for the selector's tests. Copied into a working folder
// as TarnlinkN.dll it knows its build number from its own file name, takes each
// result from "builds.ini" in the working folder (section "buildN", key: the function
// name; Init defaults to 0, everything else to 1), and appends every call it receives
// to "calls.log" there, with its build number and arguments.
#include <windows.h>

#include <cctype>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "card_interface.h"

namespace {

// Finds its own module from the address of this function and takes the file name after the last
// separator, lower-cased. Only a 13-character "tarnlinkX.dll" yields X. Example:
// "...\Tarnlink7.dll" gives '7'; any other name gives '?'. UNCHANGED_REFCOUNT means no FreeLibrary
// is needed.
char BuildDigit() {
  HMODULE self = nullptr;
  GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                     reinterpret_cast<LPCSTR>(&BuildDigit), &self);
  char path[MAX_PATH] = {};
  GetModuleFileNameA(self, path, MAX_PATH);
  std::string name = path;
  name = name.substr(name.find_last_of("\\/") + 1);
  for (auto& c : name) c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
  return name.size() == 13 && name.compare(0, 8, "tarnlink") == 0 && name.compare(9, 4, ".dll") == 0 ? name[8]
                                                                                                     : '?';
}

// Reads key function from section "buildX" of builds.ini. An empty or absent value gives fallback.
// strtoll with base 0 accepts hex such as 0x12345678, and negatives.
long long Configured(const char* function, long long fallback) {
  const std::string section = std::string("build") + BuildDigit();
  char value[64] = {};
  GetPrivateProfileStringA(section.c_str(), function, "", value, sizeof value, ".\\builds.ini");
  return value[0] ? strtoll(value, nullptr, 0) : fallback;
}

void Log(const char* format, ...) __attribute__((format(printf, 1, 2)));
// The log is opened and closed on every call, so each line is on disk at once and lines from
// several builds stay in call order.
void Log(const char* format, ...) {
  FILE* log = fopen("calls.log", "a");
  if (!log) return;
  fprintf(log, "%c ", BuildDigit());
  va_list args;
  va_start(args, format);
  vfprintf(log, format, args);
  va_end(args);
  fputc('\n', log);
  fclose(log);
}

// Writes at most the first 32 bytes, as hex. A null buffer prints "null", and a length of 0 or
// less prints nothing.
std::string Data(const uint8_t* buffer, long long length) {
  if (!buffer) return "null";
  std::string text;
  char byte[3];
  for (long long i = 0; i < length && i < 32; ++i) {
    snprintf(byte, sizeof byte, "%02X", buffer[i]);
    text += byte;
  }
  return text;
}

// Reads hand back build * 0x10 + index, so a caller sees which build filled its buffer.
void Fill(uint8_t* buffer, long long length) {
  if (!buffer) return;
  const int base = (BuildDigit() - '0') * 0x10;
  for (long long i = 0; i < length && i < 4096; ++i) buffer[i] = static_cast<uint8_t>(base + i);
}

// Returns up to 63 bytes of the staged ControlLib.dll as text, or "none" when it is absent. This
// lets the log show which build's ControlLib was copied in before Init.
std::string StagedControlLib() {
  FILE* file = fopen("ControlLib.dll", "rb");
  if (!file) return "none";
  char text[64] = {};
  fread(text, 1, sizeof text - 1, file);
  fclose(file);
  return text;
}

}  // namespace

extern "C" {

// Init defaults to 0, so a build with no setting fails to initialise.
int32_t Init(uint32_t cardType) {
  Log("Init(0x%X) ControlLib=%s", cardType, StagedControlLib().c_str());
  return static_cast<int32_t>(Configured("Init", 0));
}

uint8_t WriteDPCD(uint32_t dpcdAddress, uint32_t length, const uint8_t* buffer) {
  Log("WriteDPCD(0x%X,%u,%s)", dpcdAddress, length, Data(buffer, length).c_str());
  return static_cast<uint8_t>(Configured("WriteDPCD", 1));
}
uint8_t ReadDPCD(uint32_t dpcdAddress, uint32_t length, uint8_t* buffer) {
  Log("ReadDPCD(0x%X,%u)", dpcdAddress, length);
  Fill(buffer, length);
  return static_cast<uint8_t>(Configured("ReadDPCD", 1));
}

// Both macros build the same body and differ only in the widths of the address and offset
// parameters. %X prints each argument at its full value.
#define FAKE_IIC_WRITE(name, Address, Offset)                                                          \
  int32_t name(Address slaveAddress, Offset offset, int32_t length, const uint8_t* buffer) {           \
    Log(#name "(0x%X,0x%X,%d,%s)", slaveAddress, offset, length, Data(buffer, length).c_str());        \
    return static_cast<int32_t>(Configured(#name, 1));                                                 \
  }
#define FAKE_IIC_READ(name, Address, Offset)                                                           \
  int32_t name(Address slaveAddress, Offset offset, int32_t length, uint8_t* buffer) {                 \
    Log(#name "(0x%X,0x%X,%d,%s)", slaveAddress, offset, length, buffer ? "buffer" : "null");          \
    Fill(buffer, length);                                                                              \
    return static_cast<int32_t>(Configured(#name, 1));                                                 \
  }
FAKE_IIC_WRITE(IICWrite, uint8_t, uint16_t)
FAKE_IIC_WRITE(IICWriteWord, uint8_t, uint16_t)
FAKE_IIC_WRITE(IICWriteInt, uint8_t, uint32_t)
FAKE_IIC_READ(IICRead, uint16_t, uint32_t)
FAKE_IIC_READ(IICReadWord, uint16_t, uint16_t)
FAKE_IIC_READ(IICReadInt, uint16_t, uint32_t)
#undef FAKE_IIC_WRITE
#undef FAKE_IIC_READ

int32_t IICWrite_S(uint8_t slaveAddress, uint8_t value) {
  Log("IICWrite_S(0x%X,0x%X)", slaveAddress, value);
  return static_cast<int32_t>(Configured("IICWrite_S", 1));
}
// Only one byte is filled, so a two-byte probe buffer shows its second byte untouched.
int32_t IICRead_S(uint8_t slaveAddress, uint8_t* buffer) {
  Log("IICRead_S(0x%X,%s)", slaveAddress, buffer ? "buffer" : "null");
  Fill(buffer, 1);
  return static_cast<int32_t>(Configured("IICRead_S", 1));
}

void PSR_Enable() { Log("PSR_Enable()"); }
void PSR_Disable() { Log("PSR_Disable()"); }
void DPST_Enable() { Log("DPST_Enable()"); }
void DPST_Disable() { Log("DPST_Disable()"); }
int32_t Get_PSR() {
  Log("Get_PSR()");
  return static_cast<int32_t>(Configured("Get_PSR", 1));
}
int32_t Get_DPST() {
  Log("Get_DPST()");
  return static_cast<int32_t>(Configured("Get_DPST", 1));
}

}  // extern "C"
