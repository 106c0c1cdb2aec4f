// The card-type table: names, the initialiser row and the ten transfer rows, and
// the card-interface exports that dispatch through them by Card_Type.
#include <cstddef>
#include <cstring>

#include "card_state.h"
#include "vendor_entries.h"

extern "C" {
// Starts at CARD_NONE, so each dispatched transfer returns its failure value until an initialiser
// sets a type.
uint8_t Card_Type = CARD_NONE;
uint8_t Run_Mode = 0;
}

uint8_t Card_Found = 0;
uint32_t Port_Table[kPortTableSize] = {};
int32_t Port_Num = 0;

namespace {

// The rows below list their entries in this same order; Init and Dispatch index them directly by
// card-type value.
const char* const kCardNames[kCardTypeCount] = {"INTEL_EDP", "INTEL_DP", "AMD", "NVIDIA", "QUORIN"};

using CardInitialiser = int32_t (*)();
// Init calls this row; only the initialiser sets Card_Type, and it does so once it chooses a
// display.
CardInitialiser const kInitRow[kCardTypeCount] = {
    IntelCardInitial_EDP, IntelCardInitial_DP, AMDCardInitial, NVCardInitial, QuorinInitial};

//                                  INTEL_EDP            INTEL_DP             AMD                NVIDIA            QUORIN
WriteDPCDFn const kWriteDpcdRow[] = {WriteDPCD_INTEL,    WriteDPCD_INTEL,     WriteDPCD_AMD,     WriteDPCD_NV,     WriteDPCD_QUORIN};
ReadDPCDFn const kReadDpcdRow[] = {ReadDPCD_INTEL,       ReadDPCD_INTEL,      ReadDPCD_AMD,      ReadDPCD_NV,      ReadDPCD_QUORIN};
IICWriteFn const kIicWriteRow[] = {IICWrite_INTEL,       IICWrite_INTEL,      IICWrite_AMD,      IICWrite_NV,      IICWrite_QUORIN};
// The single-byte rows hold four entries, so Dispatch sees N = 4 for them.
IICWrite_SFn const kIicWriteSRow[] = {IICWrite_S_INTEL,  IICWrite_S_INTEL,    IICWrite_S_AMD,    IICWrite_S_NV};
IICReadFn const kIicReadRow[] = {IICRead_INTEL,          IICRead_INTEL,       IICRead_AMD,       IICRead_NV,       IICRead_QUORIN};
IICRead_SFn const kIicReadSRow[] = {IICRead_S_INTEL,     IICRead_S_INTEL,     IICRead_S_AMD,     IICRead_S_NV};
IICWriteWordFn const kIicWriteWordRow[] = {IICWriteWord_INTEL, IICWriteWord_INTEL, IICWriteWord_AMD, IICWriteWord_NV, IICWriteWord_QUORIN};
IICReadWordFn const kIicReadWordRow[] = {IICReadWord_INTEL, IICReadWord_INTEL, IICReadWord_AMD, IICReadWord_NV, IICReadWord_QUORIN};
IICWriteIntFn const kIicWriteIntRow[] = {IICWriteInt_INTEL, IICWriteInt_INTEL, IICWriteInt_AMD, IICWriteInt_NV, IICWriteInt_QUORIN};
IICReadIntFn const kIicReadIntRow[] = {IICReadInt_INTEL, IICReadInt_INTEL, IICReadInt_AMD, IICReadInt_NV, IICReadInt_QUORIN};

// A card type outside a row (CARD_NONE, or QUORIN in the single-byte rows) gets the
// failure value of the function's group instead of a read past the row.
template <typename Fn, size_t N, typename Result, typename... Args>
Result Dispatch(Fn const (&row)[N], Result failure, Args... args) {
  // Card_Type is read once, so the bound check and the call use the same value.
  const uint8_t type = Card_Type;
  // For example, in a four-entry row any type of 4 or more returns the failure value without a
  // call.
  return type < N ? row[type](args...) : failure;
}

// The failure values match what the vendor functions of each group return.
constexpr uint8_t kDpcdFailure = 0xFF;
constexpr int32_t kIicFailure = 0;

}  // namespace

extern "C" {

// An out-of-range type returns 0 without calling anything.
int32_t Init(uint32_t cardType) {
  return cardType < kCardTypeCount ? kInitRow[cardType]() : 0;
}

uint8_t WriteDPCD(uint32_t dpcdAddress, uint32_t length, const uint8_t* buffer) {
  return Dispatch(kWriteDpcdRow, kDpcdFailure, dpcdAddress, length, buffer);
}
uint8_t ReadDPCD(uint32_t dpcdAddress, uint32_t length, uint8_t* buffer) {
  return Dispatch(kReadDpcdRow, kDpcdFailure, dpcdAddress, length, buffer);
}
int32_t IICWrite(uint8_t slaveAddress, uint16_t offset, int32_t length, const uint8_t* buffer) {
  return Dispatch(kIicWriteRow, kIicFailure, slaveAddress, offset, length, buffer);
}
int32_t IICWrite_S(uint8_t slaveAddress, uint8_t value) {
  return Dispatch(kIicWriteSRow, kIicFailure, slaveAddress, value);
}
int32_t IICRead(uint16_t slaveAddress, uint32_t offset, int32_t length, uint8_t* buffer) {
  return Dispatch(kIicReadRow, kIicFailure, slaveAddress, offset, length, buffer);
}
int32_t IICRead_S(uint8_t slaveAddress, uint8_t* buffer) {
  return Dispatch(kIicReadSRow, kIicFailure, slaveAddress, buffer);
}
int32_t IICWriteWord(uint8_t slaveAddress, uint16_t offset, int32_t length, const uint8_t* buffer) {
  return Dispatch(kIicWriteWordRow, kIicFailure, slaveAddress, offset, length, buffer);
}
int32_t IICReadWord(uint16_t slaveAddress, uint16_t offset, int32_t length, uint8_t* buffer) {
  return Dispatch(kIicReadWordRow, kIicFailure, slaveAddress, offset, length, buffer);
}
int32_t IICWriteInt(uint8_t slaveAddress, uint32_t offset, int32_t length, const uint8_t* buffer) {
  return Dispatch(kIicWriteIntRow, kIicFailure, slaveAddress, offset, length, buffer);
}
int32_t IICReadInt(uint16_t slaveAddress, uint32_t offset, int32_t length, uint8_t* buffer) {
  return Dispatch(kIicReadIntRow, kIicFailure, slaveAddress, offset, length, buffer);
}

// Returns the static table itself, with kCardTypeCount entries; the caller must not free or change
// it.
const char* const* EnumCard() { return kCardNames; }

// Room for the longest name plus its terminator: "INTEL_EDP" has 9 characters, so this gives 10. A
// null maxNameSize is allowed and the count is still returned.
int32_t GetCardInfo(int32_t* maxNameSize) {
  size_t longest = 0;
  for (const char* name : kCardNames) {
    const size_t length = strlen(name);
    if (length > longest) longest = length;
  }
  if (maxNameSize) *maxNameSize = static_cast<int32_t>(longest + 1);
  return kCardTypeCount;
}

// An index past the table changes nothing.
int32_t SelectPort(uint32_t portIndex) {
  // Returns 1 whether or not the index was in range.
  if (portIndex < kPortTableSize) Nv_Output_Id = Port_Table[portIndex];
  return 1;
}

int32_t GetPortNum() { return Port_Num; }

// Card_Type is left as it was; the Quorin type only frees the module, without destroying an ADL
// context.
void FreeLib() {
  switch (Card_Type) {
    case INTEL_EDP:
    case INTEL_DP:
      IntelFreeLib();
      break;
    case AMD:
      AmdFreeLib();
      break;
    case QUORIN:
      AmdReleaseModuleOnly();
      break;
    default:  // NVIDIA holds nothing to release; CARD_NONE has nothing selected
      break;
  }
}

}  // extern "C"
