// The cleaning never walks into a folder link: neither when the package folder is
// one nor when one lies inside it, also when a name ending in a blank makes a second
// look at the path find another folder or nothing. The files behind the link stay,
// and the plain files beside it go.
#include <gtest/gtest.h>

#include <vector>

#include "fixtures.h"
#include "folder_link.h"
#include "launch_setup.h"

namespace {

struct LinkCase {
  const char* label;
  std::vector<const char*> links;  // below the temporary folder, each to the same target
  std::vector<const char*> plain;  // files below the temporary folder that the cleaning removes
  const wchar_t* packageName = L"QVToolLauncherPackage";
};

void PrintTo(const LinkCase& c, std::ostream* out) { *out << c.label; }

class FolderLink : public testing::TestWithParam<LinkCase> {};

TEST_P(FolderLink, CleaningLeavesWhatLiesBehindIt) {
  const LaunchSetup s = Prepare(std::string("link-") + GetParam().label,
                                With(ShippedStrings(), 204, GetParam().packageName), FixturePath("probe_package.zip"));
  const std::string target = s.root + "\\target";
  WriteFileBytes(target + "\\keep.txt", "keep");
  WriteFileBytes(target + "\\sub\\deep.txt", "deep");
  for (const char* file : GetParam().plain) WriteFileBytes(s.temp + "\\" + file, "plain");
  for (const char* name : GetParam().links) {
    const std::string link = s.temp + "\\" + name;
    CreateDirectoryA(link.substr(0, link.rfind('\\')).c_str(), nullptr);
    ASSERT_TRUE(MakeFolderLink(target, link)) << link;
  }

  const ProgramResult run = Launch(s);
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(ReadFileBytes(target + "\\keep.txt"), "keep");
  EXPECT_EQ(ReadFileBytes(target + "\\sub\\deep.txt"), "deep");
  for (const char* file : GetParam().plain) EXPECT_FALSE(FileExists(s.temp + "\\" + file)) << file;
}

INSTANTIATE_TEST_SUITE_P(
    Levels, FolderLink,
    testing::Values(
        LinkCase{"PackageFolder", {"QVToolLauncherPackage"}, {}},
        // The path resolves to nothing, while a walk of "QVToolLauncherPackage \*.*"
        // lists what lies behind the link.
        LinkCase{"PackageFolderNameEndingInABlank", {"QVToolLauncherPackage "}, {}, L"QVToolLauncherPackage "},
        LinkCase{"InsideIt", {"QVToolLauncherPackage\\inner"}, {"QVToolLauncherPackage\\plain.txt"}},
        LinkCase{"DeeperInside",
                 {"QVToolLauncherPackage\\sub\\inner"},
                 {"QVToolLauncherPackage\\plain.txt", "QVToolLauncherPackage\\sub\\plain.txt"}},
        // The same inside the package folder.
        LinkCase{"NameEndingInABlank", {"QVToolLauncherPackage\\inner "}, {"QVToolLauncherPackage\\plain.txt"}},
        // The path "inner " resolves to the plain folder "inner" beside it, which the
        // link inside it keeps in place until "inner " comes.
        LinkCase{"NameEndingInABlankBesideAFolder",
                 {"QVToolLauncherPackage\\inner\\held", "QVToolLauncherPackage\\inner "},
                 {"QVToolLauncherPackage\\plain.txt", "QVToolLauncherPackage\\inner\\plain.txt"}}),
    [](const testing::TestParamInfo<LinkCase>& info) { return std::string(info.param.label); });

}  // namespace
