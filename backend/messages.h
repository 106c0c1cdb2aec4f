// The back-end's user-facing failure reports: a modal box captioned "Tarnlink".
#pragma once

#include <cstdarg>
#include <windows.h>

constexpr int kErrorTextSize = 100;

int ShowError(const char* text, UINT style);

// printf-style formatting into a buffer of kErrorTextSize characters. A text that
// does not fit is cut to 99 characters; the result is the number of characters
// written, or -1 when formatting failed (the buffer then holds an empty text).
int FormatErrorText(char* buffer, const char* format, ...) __attribute__((format(printf, 2, 3)));
int FormatErrorTextV(char* buffer, const char* format, va_list args);

// FormatErrorText followed by ShowError with the error icon: what every vendor path does.
void ReportError(const char* format, ...) __attribute__((format(printf, 1, 2)));
