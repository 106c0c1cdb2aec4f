// NVIDIA path: not built yet; every entry returns its failure value.
#include "card_state.h"
#include "vendor_entries.h"

uint32_t Nv_Output_Id = 0;

extern "C" {
int32_t NVCardInitial() { return 0; }
uint8_t WriteDPCD_NV(uint32_t, uint32_t, const uint8_t*) { return 0; }
uint8_t ReadDPCD_NV(uint32_t, uint32_t, uint8_t*) { return 0; }
int32_t IICWrite_NV(uint8_t, uint16_t, int32_t, const uint8_t*) { return 0; }
int32_t IICWrite_S_NV(uint8_t, uint8_t) { return 0; }
int32_t IICRead_NV(uint16_t, uint32_t, int32_t, uint8_t*) { return 0; }
int32_t IICRead_S_NV(uint8_t, uint8_t*) { return 0; }
int32_t IICWriteWord_NV(uint8_t, uint16_t, int32_t, const uint8_t*) { return 0; }
int32_t IICReadWord_NV(uint16_t, uint16_t, int32_t, uint8_t*) { return 0; }
int32_t IICWriteInt_NV(uint8_t, uint32_t, int32_t, const uint8_t*) { return 0; }
int32_t IICReadInt_NV(uint16_t, uint32_t, int32_t, uint8_t*) { return 0; }
}
