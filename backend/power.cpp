// PSR and DPST: they act on the live Intel interface alone. The CUI object serves
// them only while an Intel card type is selected; the control library whatever the
// card type.
#include "card_state.h"
#include "intel/intel_branches.h"

namespace {
bool CuiServes() {
  return Intel_Mode == kIntelModeCui && (Card_Type == INTEL_EDP || Card_Type == INTEL_DP) && cui::HasObject();
}
bool IgclServes() { return Intel_Mode == kIntelModeIgcl; }
}  // namespace

#define POWER_EXPORT(name, result, params, args)  \
  extern "C" result name params {                 \
    if (CuiServes()) return cui::name args;       \
    if (IgclServes()) return igcl::name args;     \
    return result();                              \
  }
CARD_POWER_FUNCTIONS(POWER_EXPORT)
#undef POWER_EXPORT
