/*
 * Turns a compact list of build tokens into a child spec for the selector_script scenario, then
 * reads back the calls.log that the fake builds and the script write. StepLog cuts that log at the
 * "> step" markers. Copies, Staged, Unloadable and Removed build the log fragments that tests
 * expect for one build, and Lines joins them.
 */
#include "selector_harness.h"

#include <sstream>

// Each token is "N:kind" with a one-digit N, or "stale:path", which writes the text "stale" to
// that path. Example: "7:1" stages the fake build as tarnlink7/Tarnlink7.dll, writes a ControlLib
// saying "control 7", and adds "[build7] Init=1". "present=" puts the build in the working folder
// itself, with no folder or ControlLib.
ChildSpec SelectorScript(const std::string& builds, const std::vector<std::string>& steps) {
  ChildSpec spec;
  spec.scenario = "selector_script";
  spec.args = steps;
  spec.copies = {"Tarnlink.dll"};
  std::string ini;
  std::istringstream tokens(builds);
  std::string token;
  while (tokens >> token) {
    if (token.rfind("stale:", 0) == 0) {
      spec.files.push_back({token.substr(6), "stale"});
      continue;
    }
    const std::string n = token.substr(0, 1);
    const std::string kind = token.substr(2);
    const std::string folder = "tarnlink" + n + "/";
    const std::string build = folder + "Tarnlink" + n + ".dll";
    if (kind == "missing") continue;
    if (kind.rfind("present=", 0) == 0) {
      spec.copies.push_back("selector_fake_build.dll=>Tarnlink" + n + ".dll");
      // Profile lines use CR LF.
      ini += "[build" + n + "]\r\nInit=" + kind.substr(8) + "\r\n";
      continue;
    }
    spec.files.push_back({folder + "ControlLib.dll", "control " + n});
    if (kind == "garbage") {
      spec.files.push_back({build, "not a library"});
    } else if (kind == "noinit") {
      spec.copies.push_back("simmachine.dll=>" + build);
    } else if (kind.rfind("initonly=", 0) == 0) {
      spec.copies.push_back("selector_fake_init_only.dll=>" + build);
      ini += "[build" + n + "]\r\nInit=" + kind.substr(9) + "\r\n";
    } else {
      spec.copies.push_back("selector_fake_build.dll=>" + build);
      ini += "[build" + n + "]\r\nInit=" + kind + "\r\n";
    }
  }
  // builds.ini is always written, even when it is empty.
  spec.files.push_back({"builds.ini", ini});
  return spec;
}

std::vector<std::string> CallLog(const ChildResult& child) {
  std::vector<std::string> lines;
  std::istringstream log(ReadFileBytes(child.folder + "\\calls.log"));
  std::string line;
  while (std::getline(log, line)) {
    // The trailing CR is dropped so the lines compare equal to plain strings.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

// A line starting with "> " marks the start of a step. Only the lines after the first "> step"
// marker are collected, up to the next marker.
std::vector<std::string> StepLog(const ChildResult& child, const std::string& step) {
  std::vector<std::string> lines;
  bool inside = false;
  for (const std::string& line : CallLog(child)) {
    if (line.rfind("> ", 0) == 0) {
      if (inside) break;
      inside = line == "> " + step;
    } else if (inside) {
      lines.push_back(line);
    }
  }
  return lines;
}

namespace {
// The expected log of staging one build: copy the build and its ControlLib out of its folder, then
// load the build.
std::vector<std::string> Copies(int build) {
  const std::string n = std::to_string(build);
  return {"- copy tarnlink" + n + "\\Tarnlink" + n + ".dll > Tarnlink" + n + ".dll",
          "- copy tarnlink" + n + "\\ControlLib.dll > ControlLib.dll", "- load Tarnlink" + n + ".dll"};
}
}  // namespace

// Adds the Init lookup and the build's own Init line, which names the ControlLib text that was
// staged.
std::vector<std::string> Staged(int build, const std::string& cardType) {
  std::vector<std::string> lines = Copies(build);
  const std::string n = std::to_string(build);
  lines.push_back("- lookup Init");
  lines.push_back(n + " Init(" + cardType + ") ControlLib=control " + n);
  return lines;
}

// A build that cannot be loaded logs the copies and the load attempt, with no lookup.
std::vector<std::string> Unloadable(int build) { return Copies(build); }

std::vector<std::string> Removed(int build) {
  return {"- remove ControlLib.dll", "- remove Tarnlink" + std::to_string(build) + ".dll"};
}

std::vector<std::string> Lines(std::initializer_list<std::vector<std::string>> parts) {
  std::vector<std::string> lines;
  for (const auto& part : parts) lines.insert(lines.end(), part.begin(), part.end());
  return lines;
}
