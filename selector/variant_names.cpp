/*
 * Holds the chosen build's digit (0 until Init sets it) and builds wide names and per-digit file
 * names.
 */
#include "variant_names.h"

#include <cstring>
#include <new>

char Lib_Variant = 0;

WideName StringToWide(const char* name) {
  const size_t length = strlen(name);
  WideName wide(new (std::nothrow) wchar_t[length + 1]);
  if (!wide) return wide;
  // Goes through unsigned char so that bytes 0x80 to 0xFF widen to the same value, not to negative
  // numbers.
  for (size_t i = 0; i < length; ++i) wide[i] = static_cast<unsigned char>(name[i]);
  wide[length] = L'\0';
  return wide;
}

VariantName VariantLibName(char digit) {
  VariantName name = {{'T', 'a', 'r', 'n', 'l', 'i', 'n', 'k', digit, '.', 'd', 'l', 'l', '\0'}};
  return name;
}
