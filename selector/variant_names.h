// The selector's state and the names it builds: the digit of the chosen build and
// the file names derived from it.
#pragma once

#include <memory>

// The ASCII digit of the build that the last successful Init chose, '5' to '9';
// NUL until one succeeds.
extern char Lib_Variant;

// A narrow ASCII name as a new wide string for the platform's wide calls, each byte
// widened to the character of the same value; null when no memory was left.
using WideName = std::unique_ptr<wchar_t[]>;
WideName StringToWide(const char* name);

// "Tarnlink" + digit + ".dll".
struct VariantName {
  char text[14];
};
VariantName VariantLibName(char digit);
