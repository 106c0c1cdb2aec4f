// Builds one request-log entry for a simulated driver call.
//   SimLogCall call("ADL_Display_DDCBlockAccess_Get");
//   call.Arg(adapter).Arg(display).Bytes(message, length);
//   return call.Result(code);
#pragma once

#include <algorithm>
#include <cstring>

#include "sim_machine.h"

class SimLogCall {
 public:
  explicit SimLogCall(const char* function) {
    memset(&entry_, 0, sizeof entry_);
    strncpy(entry_.function, function, sizeof entry_.function - 1);
    entry_.timeMs = SimClock_NowMs();
  }

  SimLogCall& Arg(int64_t value) {
    if (entry_.argCount < kSimLogArgs) entry_.args[entry_.argCount++] = value;
    return *this;
  }

  SimLogCall& Bytes(const void* data, int64_t length) {
    const int64_t room = kSimLogBytes - entry_.byteCount;
    const int64_t count = data ? std::max<int64_t>(0, std::min(length, room)) : 0;
    memcpy(entry_.bytes + entry_.byteCount, data, static_cast<size_t>(count));
    entry_.byteCount += static_cast<int32_t>(count);
    return *this;
  }

  // Records the result and appends the entry; returns the result for the caller.
  template <typename T>
  T Result(T value) {
    entry_.result = static_cast<int64_t>(value);
    SimLog_Append(&entry_);
    return value;
  }

 private:
  SimLogEntry entry_;
};
