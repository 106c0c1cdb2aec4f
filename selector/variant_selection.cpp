// Init: stages the package's back-end builds 5 to 9 one after another in the working
// directory and keeps the first whose own Init succeeds.
#include <windows.h>

#include <cstdio>

#include "bind_export.h"
#include "card_interface.h"
#include "variant_names.h"

namespace {

struct VariantFiles {
  char digit;
  const char* buildSource;
  const char* buildTarget;
  const char* controlSource;
  const char* controlTarget;
  const wchar_t* loadName;
  bool removeAfterFailure;  // build 6's copies stay even when it fails
};

constexpr VariantFiles kVariants[] = {
    {'5', "tarnlink5\\Tarnlink5.dll", "Tarnlink5.dll", "tarnlink5\\ControlLib.dll", "ControlLib.dll",
     L"Tarnlink5.dll", true},
    {'6', "tarnlink6\\Tarnlink6.dll", "Tarnlink6.dll", "tarnlink6\\ControlLib.dll", "ControlLib.dll",
     L"Tarnlink6.dll", false},
    {'7', "tarnlink7\\Tarnlink7.dll", "Tarnlink7.dll", "tarnlink7\\ControlLib.dll", "ControlLib.dll",
     L"Tarnlink7.dll", true},
    {'8', "tarnlink8\\Tarnlink8.dll", "Tarnlink8.dll", "tarnlink8\\ControlLib.dll", "ControlLib.dll",
     L"Tarnlink8.dll", true},
    {'9', "tarnlink9\\Tarnlink9.dll", "Tarnlink9.dll", "tarnlink9\\ControlLib.dll", "ControlLib.dll",
     L"Tarnlink9.dll", true},
};

// A copy that fails is ignored: the load then takes whatever the search finds.
void CopyOverwriting(const char* source, const char* target) {
  WideName wideSource = StringToWide(source);
  WideName wideTarget = StringToWide(target);
  if (wideSource && wideTarget) CopyFileW(wideSource.get(), wideTarget.get(), FALSE);
}

bool TryVariant(const VariantFiles& variant, uint32_t cardType) {
  CopyOverwriting(variant.buildSource, variant.buildTarget);
  CopyOverwriting(variant.controlSource, variant.controlTarget);
  HMODULE build = LoadLibraryW(variant.loadName);
  auto init = BindExport<InitFn>(build, "Init");
  if (init && init(cardType) != 0) return true;
  if (variant.removeAfterFailure) {
    remove(variant.controlTarget);
    remove(variant.buildTarget);
  }
  return false;
}

}  // namespace

extern "C" int32_t Init(uint32_t cardType) {
  for (const VariantFiles& variant : kVariants) {
    if (TryVariant(variant, cardType)) {
      Lib_Variant = variant.digit;
      return 1;
    }
  }
  return 0;
}
