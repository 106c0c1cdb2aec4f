// Finds the message boxes that a program under test shows (by caption), records
// their texts and dismisses them, so that a modal box never blocks a test. Needs a
// display (the tests run under Xvfb); without one MessageBoxA returns at once.
#pragma once

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class BoxWatcher {
 public:
  // When echo is set, every dismissed box is also printed as "BOX: <text>" on
  // standard output, for a parent process to read. With ownProcessOnly, boxes of
  // other processes (tests running in parallel) are left alone.
  explicit BoxWatcher(std::string caption = "Tarnlink", bool echo = false, bool ownProcessOnly = false);
  ~BoxWatcher();

  std::vector<std::string> Texts();

 private:
  void Watch();

  std::string caption_;
  bool echo_;
  bool ownProcessOnly_;
  std::atomic<bool> stop_{false};
  std::mutex mutex_;
  std::vector<std::string> texts_;
  std::thread thread_;
};
