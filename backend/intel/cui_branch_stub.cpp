// CUI branch: not built yet; the object can never be created.
#include "intel_branches.h"

#pragma GCC diagnostic ignored "-Wunused-parameter"

namespace cui {
bool CreateObject() { return false; }
bool HasObject() { return false; }
int32_t SelectEdp() { return 0; }
int32_t SelectDp() { return 0; }
void Release() {}
#define CUI_STUB(name, result, params, args) \
  result name params { return result(0xFF); }
CARD_TRANSFER_FUNCTIONS(CUI_STUB)
#undef CUI_STUB
void PSR_Enable() {}
void PSR_Disable() {}
int32_t Get_PSR() { return 0; }
void DPST_Enable() {}
void DPST_Disable() {}
int32_t Get_DPST() { return 0; }
}  // namespace cui
