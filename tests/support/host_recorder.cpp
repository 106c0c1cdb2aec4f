/*
 * Routes the back-end's host calls to hooks that write into the live HostRecorder, reached through
 * the file-level pointer current. The constructor sets that pointer and installs five hooks in
 * Host(); the destructor restores DefaultHost() and clears it, so the hooks may only run while a
 * recorder exists. Display and power queries pass through to Windows until a test fills their
 * fields.
 */
#include "host_recorder.h"

#include <cstring>

namespace {

HostRecorder* current = nullptr;

void WINAPI RecordSleep(DWORD ms) {
  current->sleeps.push_back(ms);
  if (current->realSleep) ::Sleep(ms);
}

// A null text or caption is kept as an empty string; answering IDOK lets the caller go on at once.
int WINAPI RecordBox(HWND, LPCSTR text, LPCSTR caption, UINT style) {
  current->boxes.push_back({text ? text : "", caption ? caption : "", style});
  return IDOK;
}

void RecordOutput(const char* text) { current->output += text; }

BOOL WINAPI ListDisplayDevices(LPCSTR device, DWORD index, PDISPLAY_DEVICEA info, DWORD flags) {
  if (current->displayDevices.empty()) return ::EnumDisplayDevicesA(device, index, info, flags);
  // Only the top-level list (null device) is faked; an index past its end returns FALSE, which
  // ends the caller's enumeration.
  if (device || index >= current->displayDevices.size()) return FALSE;
  const auto& entry = current->displayDevices[index];
  DWORD size = info->cb;
  memset(info, 0, size);
  info->cb = size;
  // The memset leaves the last byte zero, so a cut name still ends in a terminator.
  strncpy(info->DeviceName, entry.first.c_str(), sizeof info->DeviceName - 1);
  info->StateFlags = entry.second;
  return TRUE;
}

BOOL WINAPI ReportPowerStatus(LPSYSTEM_POWER_STATUS status) {
  if (current->acLineStatus < 0) return ::GetSystemPowerStatus(status);
  memset(status, 0, sizeof *status);
  status->ACLineStatus = static_cast<BYTE>(current->acLineStatus);
  return TRUE;
}

}  // namespace

HostRecorder::HostRecorder(bool realSleep) : realSleep(realSleep) {
  current = this;
  HostFunctions& host = Host();
  host.sleep = RecordSleep;
  host.messageBox = RecordBox;
  host.writeOut = RecordOutput;
  host.enumDisplayDevices = ListDisplayDevices;
  host.getSystemPowerStatus = ReportPowerStatus;
}

HostRecorder::~HostRecorder() {
  // The whole table returns to its defaults, so entries that other code changed meanwhile are
  // reset too.
  Host() = DefaultHost();
  current = nullptr;
}

HostRecorder* HostRecorder::Current() { return current; }

DWORD HostRecorder::TotalSleepMs() const {
  DWORD total = 0;
  for (DWORD ms : sleeps) total += ms;
  return total;
}

std::vector<std::string> HostRecorder::BoxTexts() const {
  std::vector<std::string> texts;
  for (const auto& box : boxes) texts.push_back(box.text);
  return texts;
}
