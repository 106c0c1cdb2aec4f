// Control-library branch: not built yet; it never chooses a display.
#include "intel_branches.h"

#pragma GCC diagnostic ignored "-Wunused-parameter"

namespace igcl {
int32_t Select(int) { return 0; }
void Release() {}
#define IGCL_STUB(name, result, params, args) \
  result name params { return result(0xFF); }
CARD_TRANSFER_FUNCTIONS(IGCL_STUB)
#undef IGCL_STUB
void PSR_Enable() {}
void PSR_Disable() {}
int32_t Get_PSR() { return 0; }
void DPST_Enable() {}
void DPST_Disable() {}
int32_t Get_DPST() { return 0; }
}  // namespace igcl
