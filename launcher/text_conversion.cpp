#include "text_conversion.h"

#include <cstdlib>
#include <cwchar>

bool ConvertToLocaleText(const wchar_t* text, char* buffer, size_t size) {
  if (size == 0) return false;
  buffer[0] = '\0';
  const size_t length = wcslen(text);
  // Checked first: an overlong text must not reach the runtime's range check.
  if (length >= size) return false;
  size_t converted = 0;
  if (wcstombs_s(&converted, buffer, size, text, length) != 0) {
    buffer[0] = '\0';
    return false;
  }
  return true;
}
