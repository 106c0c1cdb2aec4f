// The launcher's 8-bit texts: converted in the start-up locale, where every
// character up to U+00FF becomes the byte of the same value.
#pragma once

#include <cstddef>

// Converts text into buffer (size bytes, terminator included). A text with a
// character above U+00FF, or one that does not fit, becomes empty text. Returns
// false in both cases.
bool ConvertToLocaleText(const wchar_t* text, char* buffer, size_t size);
