// AMD path: not built yet.
#include "vendor_entries.h"

extern "C" {
// Entry points with the AMD path's signatures that move nothing. The DPCD ones return 0xFF, the
// AMD DPCD failure value; the initialiser and the I2C ones return 0.
int32_t AMDCardInitial() { return 0; }
uint8_t WriteDPCD_AMD(uint32_t, uint32_t, const uint8_t*) { return 0xFF; }
uint8_t ReadDPCD_AMD(uint32_t, uint32_t, uint8_t*) { return 0xFF; }
int32_t IICWrite_AMD(uint8_t, uint16_t, int32_t, const uint8_t*) { return 0; }
int32_t IICWrite_S_AMD(uint8_t, uint8_t) { return 0; }
int32_t IICRead_AMD(uint16_t, uint32_t, int32_t, uint8_t*) { return 0; }
int32_t IICRead_S_AMD(uint8_t, uint8_t*) { return 0; }
int32_t IICWriteWord_AMD(uint8_t, uint16_t, int32_t, const uint8_t*) { return 0; }
int32_t IICReadWord_AMD(uint16_t, uint16_t, int32_t, uint8_t*) { return 0; }
int32_t IICWriteInt_AMD(uint8_t, uint32_t, int32_t, const uint8_t*) { return 0; }
int32_t IICReadInt_AMD(uint16_t, uint32_t, int32_t, uint8_t*) { return 0; }
}

// Release entries that touch no state.
void AmdFreeLib() {}
void AmdReleaseModuleOnly() {}
