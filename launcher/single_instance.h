// The per-user guard against a second running launcher.
#pragma once

#include <cstddef>

#include "framework/afx_string.h"

// 1 when this process created the mutex (first instance), else 0. The handle stays
// open until the process ends.
int AcquireSingleInstanceMutex(CString baseName);

// The mutex name from the base name and the user's name (null when it could not be
// obtained) into a block of capacity characters, terminator included. A name that
// would not fit is the base name alone, as when the user's name is unknown.
void ComposeMutexName(const wchar_t* baseName, const wchar_t* userName, wchar_t* name, size_t capacity);
