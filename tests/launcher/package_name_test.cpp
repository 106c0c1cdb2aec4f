// Entry 204 names the folder that the cleaning deletes: anything but a plain folder
// name makes the launcher do nothing at all.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <windows.h>

#include "fixtures.h"
#include "launch_setup.h"
#include "package_launch.h"

namespace {

using testing::ElementsAre;

struct NameCase {
  const char* label;
  const wchar_t* name;  // null: entry 204 is absent
};

void PrintTo(const NameCase& c, std::ostream* out) { *out << c.label; }

// The names cover absence, empty text, names made only of dots or blanks, either slash, a trailing
// separator, a drive prefix and a stream suffix.
std::vector<NameCase> RefusedNames() {
  return {
      {"Absent", nullptr},          {"Empty", L""},
      {"Dot", L"."},                {"DotDot", L".."},
      {"DotsAndBlanks", L". . "},   {"Blank", L" "},
      {"DotBackslash", L".\\"},     {"DotDotBackslash", L"..\\"},
      {"ClimbsBackDown", L"x\\.."}, {"BesideTheBase", L"..\\name"},
      {"TwoUp", L"..\\..\\"},       {"TrailingBackslash", L"name\\"},
      {"SubFolder", L"name\\sub"},   {"Slash", L"../name"},
      {"LeadingSlash", L"/name"},   {"DriveRelative", L"C:name"},
      {"Stream", L"name:x"},
  };
}

class RefusedPackageName : public testing::TestWithParam<NameCase> {};

// The base folder is root\up\temp, holding the folder name; ".." reaches up, beside
// the base lies up\name, and root is two levels above. Every file stays, and nothing
// new appears anywhere.
TEST_P(RefusedPackageName, LauncherDeletesWritesAndStartsNothing) {
  // s is not const because its temp path is moved below.
  LaunchSetup s = Prepare(std::string("name-") + GetParam().label, With(ShippedStrings(), 204, GetParam().name),
                          FixturePath("probe_package.zip"));
  const std::string up = s.root + "\\up";
  s.temp = up + "\\temp";
  // The folder literally named "name" gives path names a target: "..\name" resolves to up\name
  // holding kept.txt, and "x\.." resolves to temp itself.
  WriteFileBytes(s.temp + "\\name\\inside.txt", "inside");
  WriteFileBytes(up + "\\beside.txt", "beside");
  WriteFileBytes(up + "\\name\\kept.txt", "kept");
  WriteFileBytes(s.root + "\\above.txt", "above");

  const ProgramResult run = Launch(s);
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.output, "");
  EXPECT_EQ(ReadFileBytes(s.temp + "\\name\\inside.txt"), "inside");
  EXPECT_EQ(ReadFileBytes(up + "\\beside.txt"), "beside");
  EXPECT_EQ(ReadFileBytes(up + "\\name\\kept.txt"), "kept");
  EXPECT_EQ(ReadFileBytes(s.root + "\\above.txt"), "above");
  // These exact listings prove that no package folder, archive or path file appeared anywhere.
  EXPECT_THAT(FolderEntries(s.temp), ElementsAre("name"));
  EXPECT_THAT(FolderEntries(s.temp + "\\name"), ElementsAre("inside.txt"));
  EXPECT_THAT(FolderEntries(up), ElementsAre("beside.txt", "name", "temp"));
  EXPECT_THAT(FolderEntries(up + "\\name"), ElementsAre("kept.txt"));
  EXPECT_THAT(FolderEntries(s.root), ElementsAre("above.txt", "bin", "temp", "up"));
  EXPECT_THAT(FolderEntries(s.bin), ElementsAre("QVLauncher.exe"));
}

INSTANTIATE_TEST_SUITE_P(Names, RefusedPackageName, testing::ValuesIn(RefusedNames()),
                         [](const testing::TestParamInfo<NameCase>& info) { return std::string(info.param.label); });

TEST(PackageFolderName, IsPlainOnlyWithoutSeparatorsDrivesOrDotsAndBlanksAlone) {
  for (const NameCase& c : RefusedNames()) {
    // The Absent case has no string to test, so it is skipped.
    if (c.name) {
      EXPECT_FALSE(IsPlainFolderName(c.name)) << c.label;
    }
  }
  // Dots and blanks mixed with other characters are accepted, as in ".pkg", "a." or " a", so only
  // names made entirely of dots and blanks are refused.
  for (const wchar_t* name : {L"QVToolLauncherPackage", L".pkg", L"a.", L"..a", L"a b", L" a"})
    EXPECT_TRUE(IsPlainFolderName(name)) << Narrow(name);
}

}  // namespace
