/*
 * Builds the host table from the real Windows calls once, on first use, and gives a printf that
 * formats into a buffer sized in advance before handing the text to the table's output entry, so a
 * test that swaps writeOut sees every printed line.
 */
#include "host.h"

#include <cstdarg>
#include <cstdio>
#include <string>

namespace {

// Flushed at once, so the text appears even when stdout is buffered.
void WriteStandardOutput(const char* text) {
  fputs(text, stdout);
  fflush(stdout);
}

}  // namespace

HostFunctions DefaultHost() {
  return {::Sleep,
          ::MessageBoxA,
          ::PeekMessageA,
          ::DispatchMessageA,
          ::EnumDisplayDevicesA,
          ::GetSystemPowerStatus,
          WriteStandardOutput};
}

HostFunctions& Host() {
  static HostFunctions host = DefaultHost();
  return host;
}

void HostPrintf(const char* format, ...) {
  va_list args;
  va_start(args, format);
  va_list measure;
  va_copy(measure, args);
  // Measured on a copy because a va_list can be walked only once; a negative size, from a bad
  // format, prints nothing.
  const int size = vsnprintf(nullptr, 0, format, measure);
  va_end(measure);
  if (size >= 0) {
    // One extra byte for the terminator vsnprintf writes; the resize then drops it.
    std::string text(static_cast<size_t>(size) + 1, '\0');
    vsnprintf(&text[0], text.size(), format, args);
    text.resize(static_cast<size_t>(size));
    Host().writeOut(text.c_str());
  }
  va_end(args);
}
