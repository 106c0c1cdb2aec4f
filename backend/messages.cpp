/*
 * Formats failure texts into a buffer of kErrorTextSize characters and shows them in a modal box
 * through the host; ReportError does both steps.
 */
#include "messages.h"

#include <cstdio>

#include "host.h"

int ShowError(const char* text, UINT style) {
  return Host().messageBox(nullptr, text, "Tarnlink", style);
}

int FormatErrorTextV(char* buffer, const char* format, va_list args) {
  const int written = vsnprintf(buffer, kErrorTextSize, format, args);
  if (written < 0) {
    buffer[0] = '\0';
    return -1;
  }
  // vsnprintf returns the length the whole text would have needed, so a 150-character text is
  // reported as 99, the characters the buffer actually holds.
  return written < kErrorTextSize ? written : kErrorTextSize - 1;
}

int FormatErrorText(char* buffer, const char* format, ...) {
  va_list args;
  va_start(args, format);
  const int written = FormatErrorTextV(buffer, format, args);
  va_end(args);
  return written;
}

void ReportError(const char* format, ...) {
  char text[kErrorTextSize];
  va_list args;
  va_start(args, format);
  FormatErrorTextV(text, format, args);
  va_end(args);
  ShowError(text, MB_ICONERROR);
}
