// For unit tests that link the back-end's code: swaps the host table so that error
// boxes, pauses and standard output are recorded instead of shown, slept or printed.
// One recorder at a time; the destructor puts the real calls back.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "host.h"

struct RecordedBox {
  std::string text;
  std::string caption;
  UINT style;
};

class HostRecorder {
 public:
  // realSleep: the pauses also take their time (for tests of a pause's effect).
  explicit HostRecorder(bool realSleep = false);
  ~HostRecorder();

  std::vector<RecordedBox> boxes;
  std::vector<DWORD> sleeps;       // every pause, in ms, in order
  std::string output;              // everything written to standard output
  bool realSleep;

  // Display devices that EnumDisplayDevicesA reports (DeviceName, StateFlags); empty
  // means the real call. AC line status reported by GetSystemPowerStatus; -1: real.
  std::vector<std::pair<std::string, DWORD>> displayDevices;
  int acLineStatus = -1;

  DWORD TotalSleepMs() const;
  std::vector<std::string> BoxTexts() const;

  static HostRecorder* Current();
};
