// What the selector's tests share. A test lays out a working folder (the shipped
// Tarnlink.dll and stand-in builds in their sub-folders) and runs the child scenario
// "selector_script" there. The child loads the selector, hooks its file, load and
// lookup calls and runs the script's steps; the stand-in builds and the hooks append
// to one "calls.log", so the log shows every step in order:
//   "> step"                     a script step begins
//   "- copy SOURCE > TARGET"     CopyFileW, "- load NAME" LoadLibraryW,
//   "- lookup NAME" GetProcAddress, "- remove NAME" remove
//   "N Function(arguments)"      build N received a call
#pragma once

#include <initializer_list>
#include <string>
#include <vector>

#include "child_process.h"

// Builds, e.g. "5:0 6:0 7:1": build N with Init result X. Other forms of a build:
// "N:missing" (no sub-folder; also every build not named), "N:garbage" (a file that is
// no DLL), "N:noinit" (a DLL without the card interface), "N:initonly=X" (a DLL that
// exports Init alone, with result X), "N:present=X" (no sub-folder, but the stand-in
// build with Init result X lies in the working folder already). Each build's
// sub-folder also holds a "ControlLib.dll" whose text is "control N". "stale:NAME"
// puts a file NAME with the text "stale" into the working folder.
// Steps: "init:T", "set:N:Function=value" (a result of build N from now on), and
// "call:Probe" (see selector_probes.h) or "call:all".
ChildSpec SelectorScript(const std::string& builds, const std::vector<std::string>& steps);

std::vector<std::string> CallLog(const ChildResult& child);
// The log lines of the step, up to the next step.
std::vector<std::string> StepLog(const ChildResult& child, const std::string& step);

// The lines that trying build N writes: its two copies, its load and its Init call.
std::vector<std::string> Staged(int build, const std::string& cardType = "0x2");
// The lines of a build whose file cannot be loaded: its two copies and its load.
std::vector<std::string> Unloadable(int build);
std::vector<std::string> Removed(int build);
std::vector<std::string> Lines(std::initializer_list<std::vector<std::string>> parts);
