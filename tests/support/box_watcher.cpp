/*
 * Starts a background thread when constructed, and it runs until destruction. Every 5 ms the
 * thread looks for a visible window with the caption, records its text, optionally prints it, and
 * posts OK to dismiss it. thread_ is declared last, so the thread starts only after the other
 * members are built. The destructor sets stop_ and joins, so the thread ends within one round, and
 * Texts returns a copy under the mutex.
 */
#include "box_watcher.h"

#include <windows.h>

#include <cstdio>

BoxWatcher::BoxWatcher(std::string caption, bool echo, bool ownProcessOnly)
    : caption_(std::move(caption)), echo_(echo), ownProcessOnly_(ownProcessOnly), thread_([this] { Watch(); }) {}

BoxWatcher::~BoxWatcher() {
  stop_ = true;
  thread_.join();
}

std::vector<std::string> BoxWatcher::Texts() {
  std::lock_guard<std::mutex> lock(mutex_);
  return texts_;
}

void BoxWatcher::Watch() {
  while (!stop_) {
    HWND box = FindWindowA(nullptr, caption_.c_str());
    // Walks the windows with this caption until one belongs to this process; if none does, box
    // ends null and nothing is touched.
    while (box && ownProcessOnly_) {
      DWORD process = 0;
      GetWindowThreadProcessId(box, &process);
      if (process == GetCurrentProcessId()) break;
      box = FindWindowExA(nullptr, box, nullptr, caption_.c_str());
    }
    if (box && IsWindowVisible(box)) {
      char text[512] = {};
      GetWindowTextA(GetDlgItem(box, 0xFFFF), text, sizeof text);
      {
        std::lock_guard<std::mutex> lock(mutex_);
        texts_.push_back(text);
      }
      if (echo_) {
        printf("BOX: %s\n", text);
        fflush(stdout);
      }
      PostMessageA(box, WM_COMMAND, IDOK, 0);
      // Let the box go away before looking again, so it is counted once.
      for (int i = 0; i < 200 && IsWindow(box); ++i) Sleep(5);
    }
    Sleep(5);
  }
}
