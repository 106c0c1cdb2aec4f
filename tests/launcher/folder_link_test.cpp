// The cleaning never walks into a folder link: neither when the package folder is
// one nor when one lies inside it. The files behind the link stay.
#include <gtest/gtest.h>

#include "fixtures.h"
#include "folder_link.h"
#include "launch_setup.h"

namespace {

struct LinkCase {
  const char* label;
  const char* link;  // below the temporary folder
};

void PrintTo(const LinkCase& c, std::ostream* out) { *out << c.label; }

class FolderLink : public testing::TestWithParam<LinkCase> {};

TEST_P(FolderLink, CleaningLeavesWhatLiesBehindIt) {
  const LaunchSetup s =
      Prepare(std::string("link-") + GetParam().label, ShippedStrings(), FixturePath("probe_package.zip"));
  const std::string target = s.root + "\\target";
  WriteFileBytes(target + "\\keep.txt", "keep");
  WriteFileBytes(target + "\\sub\\deep.txt", "deep");
  const std::string link = s.temp + "\\" + GetParam().link;
  CreateDirectoryA(link.substr(0, link.rfind('\\')).c_str(), nullptr);
  ASSERT_TRUE(MakeFolderLink(target, link)) << link;

  const ProgramResult run = Launch(s);
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(ReadFileBytes(target + "\\keep.txt"), "keep");
  EXPECT_EQ(ReadFileBytes(target + "\\sub\\deep.txt"), "deep");
}

INSTANTIATE_TEST_SUITE_P(Levels, FolderLink,
                         testing::Values(LinkCase{"PackageFolder", "QVToolLauncherPackage"},
                                         LinkCase{"InsideIt", "QVToolLauncherPackage\\inner"}),
                         [](const testing::TestParamInfo<LinkCase>& info) { return std::string(info.param.label); });

}  // namespace
