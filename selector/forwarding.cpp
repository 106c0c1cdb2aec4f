// The sixteen forwarders: each resolves its own name in the build that Lib_Variant
// names at the moment of the call and passes its arguments on unchanged.
#include <windows.h>

#include <type_traits>

#include "bind_export.h"
#include "card_interface.h"
#include "variant_names.h"

namespace {

// Before any build is chosen the name would be the selector's own file; that is no
// build, so nothing is loaded.
template <typename Fn>
Fn ResolveInChosenBuild(const char* exportName) {
  const char digit = Lib_Variant;
  if (digit < '5' || digit > '9') return nullptr;
  const VariantName name = VariantLibName(digit);
  WideName wideName = StringToWide(name.text);
  if (!wideName) return nullptr;
  return BindExport<Fn>(LoadLibraryW(wideName.get()), exportName);
}

// With no build to reach, each function gives what its callers take as failure: 0xFF
// from the DPCD functions (the only byte results), 0 from the rest.
template <typename Result>
Result NoBuildResult() {
  if constexpr (std::is_same_v<Result, uint8_t>) {
    return 0xFF;
  } else {
    return Result();
  }
}

}  // namespace

#define CARD_INTERFACE_FORWARDER(name, result, params, args)          \
  extern "C" result name params {                                     \
    const auto target = ResolveInChosenBuild<name##Fn>(#name);        \
    if (!target) return NoBuildResult<result>();                      \
    return target args;                                               \
  }
CARD_TRANSFER_FUNCTIONS(CARD_INTERFACE_FORWARDER)
CARD_POWER_FUNCTIONS(CARD_INTERFACE_FORWARDER)
#undef CARD_INTERFACE_FORWARDER
