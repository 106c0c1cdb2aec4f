// Intel paths: not built yet; no Intel interface is ever open.
#include "vendor_entries.h"

extern "C" {
int32_t IntelCardInitial_EDP() { return 0; }
int32_t IntelCardInitial_DP() { return 0; }
uint8_t WriteDPCD_INTEL(uint32_t, uint32_t, const uint8_t*) { return 0xFF; }
uint8_t ReadDPCD_INTEL(uint32_t, uint32_t, uint8_t*) { return 0xFF; }
int32_t IICWrite_INTEL(uint8_t, uint16_t, int32_t, const uint8_t*) { return 0xFF; }
int32_t IICWrite_S_INTEL(uint8_t, uint8_t) { return 0xFF; }
int32_t IICRead_INTEL(uint16_t, uint32_t, int32_t, uint8_t*) { return 0xFF; }
int32_t IICRead_S_INTEL(uint8_t, uint8_t*) { return 0xFF; }
int32_t IICWriteWord_INTEL(uint8_t, uint16_t, int32_t, const uint8_t*) { return 0xFF; }
int32_t IICReadWord_INTEL(uint16_t, uint16_t, int32_t, uint8_t*) { return 0xFF; }
int32_t IICWriteInt_INTEL(uint8_t, uint32_t, int32_t, const uint8_t*) { return 1; }
int32_t IICReadInt_INTEL(uint16_t, uint32_t, int32_t, uint8_t*) { return 1; }

void PSR_Enable() {}
void PSR_Disable() {}
int32_t Get_PSR() { return 0; }
void DPST_Enable() {}
void DPST_Disable() {}
int32_t Get_DPST() { return 0; }
}

void IntelFreeLib() {}
