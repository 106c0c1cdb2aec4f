// PSR and DPST: they act on the live Intel interface alone.
#include "card_interface.h"
#include "intel/intel_branches.h"

namespace {
bool CuiLive() { return Intel_Mode == kIntelModeCui && cui::HasObject(); }
bool IgclLive() { return Intel_Mode == kIntelModeIgcl; }
}  // namespace

#define POWER_EXPORT(name, result, params, args)  \
  extern "C" result name params {                 \
    if (CuiLive()) return cui::name args;         \
    if (IgclLive()) return igcl::name args;       \
    return result();                              \
  }
CARD_POWER_FUNCTIONS(POWER_EXPORT)
#undef POWER_EXPORT
