// Looks up a DLL export by name as a typed function pointer; the one place where a
// FARPROC is converted.
#pragma once

#include <windows.h>

template <typename Fn>
Fn BindExport(HMODULE module, const char* name) {
  FARPROC address = module ? GetProcAddress(module, name) : nullptr;
  return reinterpret_cast<Fn>(reinterpret_cast<void*>(address));
}
