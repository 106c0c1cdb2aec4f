// The framework layer the launcher stands on, and the tree deletion built on its
// file finder.
#include <gtest/gtest.h>

#include <windows.h>

#include "child_process.h"
#include "fixtures.h"
#include "folder_link.h"
#include "framework/afx_app.h"
#include "framework/afx_file_find.h"
#include "package_launch.h"

namespace {

// Starts as the launcher does: InitInstance returns FALSE. A Run would give 9.
class RecordingApp : public CWinApp {
 public:
  // Counts the call and fails, as the launcher's start does.
  BOOL InitInstance() override {
    ++initCalls;
    return FALSE;
  }
  int ExitInstance() override {
    ++exitCalls;
    return 7;
  }
  // Never expected to run: a result of 9 would show that Run was reached instead of ExitInstance.
  int Run() override { return 9; }
  int initCalls = 0;
  int exitCalls = 0;
};

TEST(Framework, FailedInitInstanceEndsThroughExitInstanceWithItsResult) {
  RecordingApp app;
  // The test expects the constructed app to be the one AfxGetApp hands out.
  EXPECT_EQ(AfxGetApp(), &app);
  EXPECT_EQ(AfxWinMain(GetModuleHandleW(nullptr)), 7);
  EXPECT_EQ(app.initCalls, 1);
  EXPECT_EQ(app.exitCalls, 1);
}

TEST(Framework, AbsentStringReadsAsEmpty) {
  CString text(L"before");
  // Resource 206 is expected to be absent; the string must then read as empty, not keep "before".
  EXPECT_FALSE(text.LoadString(206));
  EXPECT_TRUE(text.IsEmpty());
}

TEST(Framework, FileFinderVisitsEveryEntryIncludingTheLast) {
  const std::string folder = FreshFolder("finder");
  for (const char* name : {"a.txt", "b.txt", "c.txt"}) WriteFileBytes(folder + "\\" + name, "x");
  CFileFind finder;
  BOOL working = finder.FindFile((Widen(folder) + L"\\*.*").c_str());
  int files = 0, dots = 0;
  while (working) {
    // Advances before the entry is read, while the loop tests the previous result. The entry
    // loaded by the call that returns FALSE is still counted before the loop ends.
    working = finder.FindNextFile();
    if (finder.IsDots()) {
      ++dots;
      continue;
    }
    ++files;
    EXPECT_EQ(Narrow(finder.GetFilePath().str()), folder + "\\" + Narrow(finder.GetFileName().str()));
  }
  EXPECT_EQ(files, 3);
  // The two dot entries "." and "..".
  EXPECT_EQ(dots, 2);
}

struct TreeCase {
  const char* name;
  std::vector<std::string> files;  // below the folder
  std::string suffix;              // appended to the folder's path in the call
};

void PrintTo(const TreeCase& c, std::ostream* out) { *out << c.name; }

class DeleteTree : public testing::TestWithParam<TreeCase> {};

TEST_P(DeleteTree, RemovesTheFolderAndEverythingInIt) {
  const std::string root = FreshFolder(std::string("tree-") + GetParam().name);
  const std::string folder = root + "\\pkg";
  CreateDirectoryA(folder.c_str(), nullptr);
  for (const auto& file : GetParam().files) WriteFileBytes(folder + "\\" + file, "x");
  // A file beside the folder shows that the deletion stays inside it.
  WriteFileBytes(root + "\\beside.txt", "stays");
  DeleteDirectoryTree(Widen(folder + GetParam().suffix).c_str());
  EXPECT_FALSE(FileExists(folder));
  EXPECT_TRUE(FileExists(root + "\\beside.txt"));
}

// "TrailingBackslashes" passes "pkg\\", that is pkg followed by two backslashes, and still expects
// pkg itself to be gone.
INSTANTIATE_TEST_SUITE_P(
    Trees, DeleteTree,
    testing::Values(TreeCase{"Empty", {}, ""}, TreeCase{"OneFile", {"only.txt"}, ""},
                    TreeCase{"Nested", {"a.txt", "sub\\b.txt", "sub\\deeper\\c.txt", "sub\\deeper\\d.txt"}, ""},
                    TreeCase{"TrailingBackslashes", {"a.txt", "sub\\b.txt"}, "\\\\"}),
    [](const testing::TestParamInfo<TreeCase>& info) { return std::string(info.param.name); });

TEST(DeleteTreeOf, PlainFileIsLeftAlone) {
  const std::string root = FreshFolder("tree-file");
  WriteFileBytes(root + "\\pkg", "a file");
  // A plain file at the given path must keep its content.
  DeleteDirectoryTree(Widen(root + "\\pkg").c_str());
  EXPECT_EQ(ReadFileBytes(root + "\\pkg"), "a file");
}

// Wine answers for the folder behind a link when the path ends in a backslash: the
// backslashes go before the one look that decides.
TEST(DeleteTreeOf, FolderLinkGivenWithATrailingBackslashIsNotEntered) {
  const std::string root = FreshFolder("tree-link");
  WriteFileBytes(root + "\\target\\keep.txt", "keep");
  ASSERT_TRUE(MakeFolderLink(root + "\\target", root + "\\pkg"));
  // One trailing backslash on the link; keep.txt behind it must survive.
  DeleteDirectoryTree(Widen(root + "\\pkg\\").c_str());
  EXPECT_EQ(ReadFileBytes(root + "\\target\\keep.txt"), "keep");
}

}  // namespace
