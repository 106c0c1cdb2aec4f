// The few Windows calls whose effect a test must steer or watch without a person:
// pauses, the error box, the message pump, the display-device list, the AC line
// status and standard output. The shipped library always uses the real calls;
// unit tests that link the back-end's code directly swap entries.
#pragma once

#include <windows.h>

struct HostFunctions {
  decltype(&::Sleep) sleep;
  decltype(&::MessageBoxA) messageBox;
  decltype(&::PeekMessageA) peekMessage;
  decltype(&::DispatchMessageA) dispatchMessage;
  decltype(&::EnumDisplayDevicesA) enumDisplayDevices;
  decltype(&::GetSystemPowerStatus) getSystemPowerStatus;
  void (*writeOut)(const char* text);
};

HostFunctions& Host();
HostFunctions DefaultHost();

// printf to standard output through the host table.
void HostPrintf(const char* format, ...) __attribute__((format(printf, 1, 2)));
