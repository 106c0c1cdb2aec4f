// How the launcher starts the tool: in a console of its own, inheriting no handle.
#include <gtest/gtest.h>

#include <windows.h>

#include "launch_setup.h"

namespace {

// The launcher gets an inheritable handle from this test (its starter passes handles
// on); the probe writes through that value, which works only if it was passed on again.
TEST(ToolStart, ToolGetsAConsoleOfItsOwnAndNoHandleOfTheLaunchers) {
  const LaunchSetup s = Prepare("console", NoCleaning());
  const std::string package = PlacePackage(s.temp);
  const std::string marker = s.root + "\\marker.txt";
  SECURITY_ATTRIBUTES inheritable{sizeof inheritable, nullptr, TRUE};
  HANDLE handle = CreateFileA(marker.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, &inheritable,
                              CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(handle, INVALID_HANDLE_VALUE);
  WriteFileBytes(package + "\\probe-handle.txt", std::to_string(reinterpret_cast<ULONG_PTR>(handle)));
  const ProgramResult run = Launch(s);
  CloseHandle(handle);
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(ProbeField(package, "attached"), "1") << "the tool is the only process of its console";
  EXPECT_EQ(ProbeField(package, "handle"), "none");
  EXPECT_EQ(ReadFileBytes(marker), "");
}

}  // namespace
