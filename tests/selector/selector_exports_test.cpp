// The shipped selector's export directory, the other builds' names, and the names
// the selector builds.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "child_process.h"
#include "pe_exports.h"
#include "variant_names.h"

namespace {

// The names are expected in byte order, so "IICReadWord" comes before "IICRead_S" because 'W' is
// below '_'. Ordinals run from 1 in that order, and dllName is the name stored in the export
// directory.
TEST(SelectorExports, AreTheCardInterfaceByNameWithOrdinalsInByteOrder) {
  const ExportTable table = ReadExports(OutDir() + "\\Tarnlink.dll");
  ASSERT_TRUE(table.loaded);
  EXPECT_EQ(table.dllName, "Tarnlink.dll");
  const std::vector<std::string> expected = {
      "DPST_Disable", "DPST_Enable", "Get_DPST", "Get_PSR", "IICRead", "IICReadInt",
      "IICReadWord", "IICRead_S", "IICWrite", "IICWriteInt", "IICWriteWord", "IICWrite_S",
      "Init", "PSR_Disable", "PSR_Enable", "ReadDPCD", "WriteDPCD"};
  ASSERT_EQ(table.entries.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(table.entries[i].name, expected[i]);
    EXPECT_EQ(table.entries[i].ordinal, i + 1) << expected[i];
  }
}

class OtherBuild : public testing::TestWithParam<int> {};

// Builds 5, 7, 8 and 9 must list the same export names, in the same order as build 6, while naming
// themselves.
TEST_P(OtherBuild, ExportsWhatBuildSixExportsUnderItsOwnName) {
  const std::string name = "Tarnlink" + std::to_string(GetParam()) + ".dll";
  const ExportTable build = ReadExports(OutDir() + "\\" + name);
  const ExportTable six = ReadExports(OutDir() + "\\Tarnlink6.dll");
  ASSERT_TRUE(build.loaded);
  EXPECT_EQ(build.dllName, name);
  std::vector<std::string> names, sixNames;
  for (const auto& entry : build.entries) names.push_back(entry.name);
  for (const auto& entry : six.entries) sixNames.push_back(entry.name);
  EXPECT_EQ(names, sixNames);
}

INSTANTIATE_TEST_SUITE_P(Builds, OtherBuild, testing::Values(5, 7, 8, 9));

struct WideCase {
  std::string narrow;
  std::wstring wide;
};

void PrintTo(const WideCase& c, std::ostream* out) { *out << '"' << c.narrow << '"'; }

class StringToWideCase : public testing::TestWithParam<WideCase> {};

// Each byte becomes the code unit of the same value, with no code-page conversion: "\xE9\xFF"
// becomes U+00E9 U+00FF. An embedded NUL ends the name, and an empty string still yields a
// non-null result.
TEST_P(StringToWideCase, WidensEveryByteToTheSameValueUpToTheFirstNul) {
  const WideName wide = StringToWide(GetParam().narrow.c_str());
  ASSERT_TRUE(wide);
  EXPECT_EQ(std::wstring(wide.get()), GetParam().wide);
}

INSTANTIATE_TEST_SUITE_P(
    Names, StringToWideCase,
    testing::Values(WideCase{"Tarnlink7.dll", L"Tarnlink7.dll"},
                    WideCase{"tarnlink5\\ControlLib.dll", L"tarnlink5\\ControlLib.dll"},
                    WideCase{"", L""},
                    WideCase{std::string("ab\0cd", 5), L"ab"},
                    WideCase{"\xE9\xFF", L"\u00E9\u00FF"}));

}  // namespace
