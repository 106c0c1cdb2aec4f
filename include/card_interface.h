// The card interface: the seventeen plain C functions that the back-end builds
// export and the selector forwards unchanged. Argument widths are part of the
// contract; every caller and forwarder uses exactly these.
#pragma once

#include <cstdint>

enum CardType : uint8_t {
  INTEL_EDP = 0,
  INTEL_DP = 1,
  AMD = 2,
  NVIDIA = 3,
  QUORIN = 4,
  CARD_NONE = 0xFF,
};

constexpr int kCardTypeCount = 5;

// X-macros over the card interface: name, result type, parameter list, argument names.
// The dispatch, forwarders and test doubles expand them instead of repeating signatures.
#define CARD_INIT_FUNCTION(X) X(Init, int32_t, (uint32_t cardType), (cardType))

// The ten transfer functions, each dispatched through a row indexed by the card type.
#define CARD_TRANSFER_FUNCTIONS(X)                                                               \
  X(WriteDPCD, uint8_t, (uint32_t dpcdAddress, uint32_t length, const uint8_t* buffer),          \
    (dpcdAddress, length, buffer))                                                               \
  X(ReadDPCD, uint8_t, (uint32_t dpcdAddress, uint32_t length, uint8_t* buffer),                 \
    (dpcdAddress, length, buffer))                                                               \
  X(IICWrite, int32_t, (uint8_t slaveAddress, uint16_t offset, int32_t length,                   \
                        const uint8_t* buffer), (slaveAddress, offset, length, buffer))          \
  X(IICWrite_S, int32_t, (uint8_t slaveAddress, uint8_t value), (slaveAddress, value))           \
  X(IICRead, int32_t, (uint16_t slaveAddress, uint32_t offset, int32_t length, uint8_t* buffer), \
    (slaveAddress, offset, length, buffer))                                                      \
  X(IICRead_S, int32_t, (uint8_t slaveAddress, uint8_t* buffer), (slaveAddress, buffer))         \
  X(IICWriteWord, int32_t, (uint8_t slaveAddress, uint16_t offset, int32_t length,               \
                            const uint8_t* buffer), (slaveAddress, offset, length, buffer))      \
  X(IICReadWord, int32_t, (uint16_t slaveAddress, uint16_t offset, int32_t length,               \
                           uint8_t* buffer), (slaveAddress, offset, length, buffer))             \
  X(IICWriteInt, int32_t, (uint8_t slaveAddress, uint32_t offset, int32_t length,                \
                           const uint8_t* buffer), (slaveAddress, offset, length, buffer))       \
  X(IICReadInt, int32_t, (uint16_t slaveAddress, uint32_t offset, int32_t length,                \
                          uint8_t* buffer), (slaveAddress, offset, length, buffer))

// PSR and DPST: they act on the Intel interfaces alone and are not dispatched.
#define CARD_POWER_FUNCTIONS(X)  \
  X(PSR_Enable, void, (), ())    \
  X(PSR_Disable, void, (), ())   \
  X(Get_PSR, int32_t, (), ())    \
  X(DPST_Enable, void, (), ())   \
  X(DPST_Disable, void, (), ())  \
  X(Get_DPST, int32_t, (), ())

#define CARD_INTERFACE_FUNCTIONS(X) \
  CARD_INIT_FUNCTION(X)             \
  CARD_TRANSFER_FUNCTIONS(X)        \
  CARD_POWER_FUNCTIONS(X)

// Function pointer types, e.g. InitFn, ReadDPCDFn, for callers that bind at run time.
#define CARD_INTERFACE_POINTER_TYPE(name, result, params, args) using name##Fn = result(*) params;
CARD_INTERFACE_FUNCTIONS(CARD_INTERFACE_POINTER_TYPE)
#undef CARD_INTERFACE_POINTER_TYPE

extern "C" {
#define CARD_INTERFACE_DECLARATION(name, result, params, args) result name params;
CARD_INTERFACE_FUNCTIONS(CARD_INTERFACE_DECLARATION)
#undef CARD_INTERFACE_DECLARATION
}
