// One run of the shipped selector in a fresh child: the layout, the steps, and what
// must be seen afterwards.
#pragma once

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <ostream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "selector_harness.h"

struct SelectorRunCase {
  std::string name;
  std::string builds;
  std::vector<std::string> steps;
  std::vector<std::string> output;  // every line the child prints, in order
  std::vector<std::pair<std::string, std::vector<std::string>>> stepLogs;  // exactly
  std::vector<std::string> present = {};  // files in the working folder afterwards
  std::vector<std::string> absent = {};
  std::string controlLib = "";            // the staged copy's text; "none": no copy left
};

inline std::ostream& operator<<(std::ostream& out, const SelectorRunCase& c) { return out << c.name; }

inline std::vector<std::string> OutputLines(const std::string& output) {
  std::vector<std::string> lines;
  std::istringstream text(output);
  std::string line;
  while (std::getline(text, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!line.empty()) lines.push_back(line);
  }
  return lines;
}

inline void CheckSelectorRun(const SelectorRunCase& c) {
  const ChildResult child = RunChild(SelectorScript(c.builds, c.steps));
  ASSERT_EQ(child.exitCode, 0) << child.output;
  EXPECT_EQ(OutputLines(child.output), c.output);
  for (const auto& step : c.stepLogs) EXPECT_EQ(StepLog(child, step.first), step.second) << step.first;
  for (const auto& file : c.present) EXPECT_TRUE(FileExists(child.folder + "\\" + file)) << file;
  for (const auto& file : c.absent) EXPECT_FALSE(FileExists(child.folder + "\\" + file)) << file;
  if (c.controlLib == "none") {
    EXPECT_FALSE(FileExists(child.folder + "\\ControlLib.dll"));
  } else if (!c.controlLib.empty()) {
    EXPECT_EQ(ReadFileBytes(child.folder + "\\ControlLib.dll"), c.controlLib);
  }
}

inline std::string CaseName(const testing::TestParamInfo<SelectorRunCase>& info) { return info.param.name; }
