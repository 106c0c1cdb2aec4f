// The composition of the single-instance mutex name.
#include <gtest/gtest.h>

#include <string>

#include "single_instance.h"

namespace {

struct NameCase {
  const char* name;
  const wchar_t* user;  // null: the user's name could not be obtained
  std::wstring expected;
};

class MutexName : public testing::TestWithParam<NameCase> {};

TEST_P(MutexName, IsTheBaseNameAndTheUserWithBackslashesTurnedIntoUnderscores) {
  wchar_t name[256];
  // The buffer holds 256 characters including the terminator.
  ComposeMutexName(L"QVToolLauncher_QVLauncher", GetParam().user, name, 256);
  EXPECT_EQ(std::wstring(name), GetParam().expected);
}

const std::wstring kBase = L"QVToolLauncher_QVLauncher";
// The base name is 25 characters and "_" makes 26, so 229 u's fill 255 characters plus the
// terminator; kTooLong needs 257 and falls back to the base name.
const std::wstring kFits(255 - 26, L'u');  // base, "_" and this fill 255 characters
const std::wstring kTooLong = kFits + L"x";

void PrintTo(const NameCase& c, std::ostream* out) { *out << c.name; }

INSTANTIATE_TEST_SUITE_P(
    Users, MutexName,
    testing::Values(NameCase{"DomainUser", L"PC01\\operator", kBase + L"_PC01_operator"},
                    NameCase{"NoDomain", L"operator", kBase + L"_operator"},
                    NameCase{"Unknown", nullptr, kBase},
                    NameCase{"ExactlyFits", kFits.c_str(), kBase + L"_" + kFits},
                    NameCase{"TooLongFallsBackToTheBaseName", kTooLong.c_str(), kBase}),
    [](const testing::TestParamInfo<NameCase>& info) { return std::string(info.param.name); });

}  // namespace
