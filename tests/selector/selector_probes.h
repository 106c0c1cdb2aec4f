// Calls of each forwarded function with arguments that show a lost bit or a cut
// width at once (device addresses above 0xFF, offsets above 0xFF and 24 bits, a
// negative length), each printing its result and what came back in the buffer.
#pragma once

#include <string>

#include "card_interface.h"

struct SelectorApi {
#define SELECTOR_API_FIELD(name, result, params, args) name##Fn name = nullptr;
  CARD_INTERFACE_FUNCTIONS(SELECTOR_API_FIELD)
#undef SELECTOR_API_FIELD
};

// The printed line, e.g. "ReadDPCD=0x1 buffer=70717273"; empty for an unknown probe.
std::string RunProbe(const SelectorApi& api, const std::string& probe);
extern const char* const kProbeNames[];
extern const int kProbeCount;
