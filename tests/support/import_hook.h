// Replaces one imported function in a loaded module's import table, so that a test
// sees the Windows and C runtime calls the shipped selector makes, in their order.
#pragma once

#include <windows.h>

// The module's previous entry, or null when it imports no such function.
void* HookImport(HMODULE module, const char* dllName, const char* function, void* replacement);
