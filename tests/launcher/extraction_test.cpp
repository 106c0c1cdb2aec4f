// The extractor on fixture archives, called as the launcher calls it, each case in
// a process of its own (it changes the current directory and prints its lines).
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <direct.h>
#include <windows.h>

#include <cstdio>
#include <functional>

#include "child_process.h"
#include "fixtures.h"
#include "package_extract.h"

namespace {

using testing::ElementsAreArray;

// The parent compares this line with the target: the extractor should leave the process there on
// success and leave the directory unchanged otherwise.
void PrintCurrentDirectory() {
  char cwd[MAX_PATH] = {};
  _getcwd(cwd, MAX_PATH);
  printf("cwd=%s\n", cwd);
}

// argv: archive, target. It always exits with 0, so the exit code shows only that the child ran to
// its end; the result and the directory are judged from the printed lines.
CHILD_PROGRAM(extract) {
  const int result = ExtractZipToDirectory(argv[0], argv[1]);
  printf("result=%d\n", result);
  PrintCurrentDirectory();
  return 0;
}

// argv: archive, folder, "latin1" or "wide": the folder's name gets U+00E9 or U+0100.
CHILD_PROGRAM(extract_wide) {
  // Any third argument other than "latin1" takes the U+0100 name. The archive is copied into the
  // new folder, so both the archive's path and the target carry the character.
  const std::wstring folder = Widen(argv[1]) + (std::string(argv[2]) == "latin1" ? L"\\caf\u00e9" : L"\\\u0100x");
  CreateDirectoryW(folder.c_str(), nullptr);
  CopyFileW(Widen(argv[0]).c_str(), (folder + L"\\a.zip").c_str(), FALSE);
  const int result = ExtractPackageZip(folder + L"\\a.zip", folder);
  printf("result=%d\n", result);
  // Prints 1 when pkg\stored.txt exists afterwards, since GetFileAttributesW gives
  // INVALID_FILE_ATTRIBUTES for a missing path.
  printf("extracted=%d\n", GetFileAttributesW((folder + L"\\pkg\\stored.txt").c_str()) != INVALID_FILE_ATTRIBUTES);
  return 0;
}

// Paths beyond the buffers: no crash, no write past them, no extraction.
CHILD_PROGRAM(extract_long) {
  const std::string folder = argv[0];
  // 300 characters of name alone already pass MAX_PATH, whatever the folder.
  const std::wstring wideLong = Widen(folder) + L"\\" + std::wstring(300, L'w') + L".zip";
  printf("wide=%d\n", ExtractPackageZip(wideLong, Widen(folder)));
  printf("target=%d\n", ExtractPackageZip(Widen(argv[1]), Widen(folder) + L"\\" + std::wstring(300, L't')));
  // A missing archive of 252 bytes: its retry name would not fit.
  std::string missing = folder + "\\";
  // Pads with 'm' to exactly 252 characters: if folder plus backslash is 40 long, 212 are added,
  // and ".zip" appended would make 256.
  missing += std::string(252 - missing.size(), 'm');
  printf("retry=%d\n", ExtractZipToDirectory(missing.c_str(), folder.c_str()));
  printf("null=%d\n", ExtractZipToDirectory(nullptr, folder.c_str()));
  printf("empty=%d\n", ExtractZipToDirectory("", folder.c_str()));
  return 0;
}

// One fixture run through the "extract" child. Members left out of a brace list stay empty, and
// targetMissing stays false.
struct ExtractCase {
  const char* name;
  std::string archive;                     // fixture name; "-" for none
  std::vector<std::string> lines;          // the extractor's lines, exactly and in order
  // The extractor's expected return: 1 on success, 0 when it gives up.
  int result;
  std::vector<std::pair<std::string, std::string>> files;  // below the target: name, content
  std::vector<std::string> absent;         // relative to the target
  std::vector<std::string> preFolders;     // made in the target first
  std::vector<std::pair<std::string, std::string>> preFiles;
  // Adds "\missing" to the target, a folder that is never made.
  bool targetMissing = false;
};

// An entry name of 255 characters; it is reported and skipped, and the entry after it is still
// extracted.
std::string LongNameLine() { return "error name too long, skipped: pkg/" + std::string(251, 'n'); }

std::vector<ExtractCase> Cases() {
  const std::string big = BigText();
  // Shared by the three cases that extract stored_and_deflated fully.
  const std::vector<std::string> plainLines = {"creating directory: pkg/", " extracting: pkg/stored.txt",
                                               " extracting: pkg/deflated.txt", " extracting: pkg/empty.txt"};
  const std::vector<std::pair<std::string, std::string>> plainFiles = {
      {"pkg\\stored.txt", "stored data\r\n"}, {"pkg\\deflated.txt", big}, {"pkg\\empty.txt", ""}};
  // Positions follow ExtractCase: archive, lines, result, files, absent, preFolders, preFiles,
  // targetMissing. "RetriesWithZipAppended" names the fixture without ".zip". A plain file "deep"
  // makes both folder creations fail, and it stays unchanged. A folder named pkg\stored.txt makes
  // that file impossible to open while the rest go on. An archive without entries gives 1, but the
  // bare empty one gives 0.
  return {
      {"StoredAndDeflated", "stored_and_deflated.zip", plainLines, 1, plainFiles, {}},
      {"OverwritesEarlierFiles", "stored_and_deflated.zip", plainLines, 1, plainFiles, {}, {"pkg"},
       {{"pkg\\stored.txt", "an older and longer content"}}},
      {"RetriesWithZipAppended", "stored_and_deflated", plainLines, 1, plainFiles, {}},
      {"FolderEntriesLate", "folders_late.zip",
       {" extracting: late/sub/a.txt", "creating directory: late/", "creating directory: late/sub/",
        " extracting: late/sub/b.txt"},
       1, {{"late\\sub\\a.txt", "a"}, {"late\\sub\\b.txt", "b"}}, {}},
      {"FolderEntriesMissing", "folders_missing.zip",
       {" extracting: deep/er/est/a.txt", " extracting: deep\\back\\b.txt"}, 1,
       {{"deep\\er\\est\\a.txt", big}, {"deep\\back\\b.txt", "b"}}, {}},
      {"PlainFileWhereAFolderShouldBe", "folders_missing.zip",
       {"couldn't create directory deep/er", "error opening deep/er/est/a.txt",
        "couldn't create directory deep\\back", "error opening deep\\back\\b.txt"},
       1, {{"deep", "a plain file"}}, {}, {}, {{"deep", "a plain file"}}},
      {"CrcMismatchEndsTheWalk", "crc_mismatch.zip",
       {"creating directory: pkg/", " extracting: pkg/bad.txt", "error -105 with zipfile in unzCloseCurrentFile"}, 1,
       {{"pkg\\bad.txt", big}}, {"pkg\\after.txt"}},
      {"DamagedDataEndsTheWalk", "broken_deflate.zip",
       {" extracting: broken.txt", "error -3 with zipfile in unzReadCurrentFile"}, 1, {{"broken.txt", ""}},
       {"after.txt"}},
      {"FileThatCannotBeCreatedIsSkipped", "stored_and_deflated.zip",
       {"creating directory: pkg/", "error opening pkg/stored.txt", " extracting: pkg/deflated.txt",
        " extracting: pkg/empty.txt"},
       1, {{"pkg\\deflated.txt", big}, {"pkg\\empty.txt", ""}}, {}, {"pkg", "pkg\\stored.txt"}},
      {"ArchiveWithoutEntries", "empty_behind_data.zip", {}, 1, {}, {}},
      {"BareEmptyArchiveMinizipCannotOpen", "empty.zip", {}, 0, {}, {}},
      {"UnsafeNamesAreSkipped", "unsafe_names.zip",
       {"error unsafe name, skipped: /rooted.txt", "error unsafe name, skipped: \\rooted2.txt",
        "error unsafe name, skipped: ../up.txt", "error unsafe name, skipped: pkg/../../up2.txt",
        "error unsafe name, skipped: pkg/..\\..\\up3.txt", "error unsafe name, skipped: C:/drive.txt",
        "error unsafe name, skipped: pkg/ .. /up4.txt", "error unsafe name, skipped: ../upfolder/",
        " extracting: pkg/./ok.txt"},
       1, {{"pkg\\ok.txt", "ok"}},
       {"..\\up.txt", "..\\up2.txt", "..\\up3.txt", "..\\upfolder", "\\rooted.txt", "\\rooted2.txt",
        "C:\\drive.txt"}},
      {"OverlongNameIsSkipped", "long_name.zip", {LongNameLine(), " extracting: pkg/ok.txt"}, 1,
       {{"pkg\\ok.txt", "ok"}}, {}},
      {"MissingTargetFolder", "stored_and_deflated.zip", {}, 0, {}, {"pkg"}, {}, {}, true},
      {"NotAnArchive", "not_a_zip.zip", {}, 0, {}, {}},
      {"NoArchive", "-", {}, 0, {}, {}},
  };
}

// gtest prints the case by its name instead of dumping its bytes.
void PrintTo(const ExtractCase& c, std::ostream* out) { *out << c.name; }

class Extraction : public testing::TestWithParam<ExtractCase> {};

TEST_P(Extraction, WritesWhatTheArchiveHoldsAndPrintsItsLines) {
  const ExtractCase& c = GetParam();
  const std::string folder = FreshFolder(std::string("extract-") + c.name);
  // Two levels down, so that "..\" names in "absent" point at folder\a, which the test controls.
  const std::string target = folder + "\\a\\b" + (c.targetMissing ? "\\missing" : "");
  CreateDirectoryA((folder + "\\a").c_str(), nullptr);
  CreateDirectoryA((folder + "\\a\\b").c_str(), nullptr);
  // Folders come before files, in their listed order; CreateDirectoryA makes one level only, so
  // "pkg" must precede "pkg\stored.txt".
  for (const auto& f : c.preFolders) CreateDirectoryA((target + "\\" + f).c_str(), nullptr);
  for (const auto& f : c.preFiles) WriteFileBytes(target + "\\" + f.first, f.second);
  // "none.zip" is never written, so the extractor is given a path to nothing.
  const std::string archive = c.archive == "-" ? folder + "\\none.zip" : FixturePath(c.archive);

  const ChildResult child = RunChild({"extract", {archive, target}});
  ASSERT_EQ(child.exitCode, 0) << child.output;
  std::vector<std::string> expected = c.lines;
  expected.push_back("result=" + std::to_string(c.result));
  // On failure the directory should still be the one RunChild reports for the child.
  expected.push_back("cwd=" + (c.result == 1 ? target : child.folder));
  // Exact count and order: an extra, missing or reordered line fails.
  EXPECT_THAT(Lines(child.output), ElementsAreArray(expected));
  for (const auto& f : c.files) {
    EXPECT_TRUE(FileExists(target + "\\" + f.first)) << f.first;
    EXPECT_EQ(ReadFileBytes(target + "\\" + f.first), f.second) << f.first;
  }
  for (const auto& name : c.absent) {
    const std::string path = name.rfind("\\", 0) == 0 || name.find(':') != std::string::npos ? name : target + "\\" + name;
    EXPECT_FALSE(FileExists(path)) << path;
  }
}

// Case names become the test names, so each must stay a valid identifier.
INSTANTIATE_TEST_SUITE_P(Archives, Extraction, testing::ValuesIn(Cases()),
                         [](const testing::TestParamInfo<ExtractCase>& info) { return std::string(info.param.name); });

// Both children share one folder, but each makes its own subfolder, so the second run does not see
// the first one's files.
TEST(ExtractionPaths, LatinOneFolderNamesReachTheFileFunctionsAndHigherOnesStopIt) {
  const std::string folder = FreshFolder("extract-latin1");
  const ChildResult latin = RunChild({"extract_wide", {FixturePath("stored_and_deflated.zip"), folder, "latin1"}});
  // Substrings, since the extractor's own lines come first in the output.
  EXPECT_THAT(latin.output, testing::HasSubstr("result=1"));
  EXPECT_THAT(latin.output, testing::HasSubstr("extracted=1"));
  const ChildResult wide = RunChild({"extract_wide", {FixturePath("stored_and_deflated.zip"), folder, "wide"}});
  EXPECT_THAT(wide.output, testing::HasSubstr("result=0"));
  EXPECT_THAT(wide.output, testing::HasSubstr("extracted=0"));
}

TEST(ExtractionPaths, PathsBeyondTheBuffersExtractNothing) {
  const std::string folder = FreshFolder("extract-long");
  const ChildResult child = RunChild({"extract_long", {folder, FixturePath("stored_and_deflated.zip")}});
  EXPECT_EQ(child.exitCode, 0) << child.output;
  // Exactly five lines: none of these calls may print a line of its own.
  EXPECT_THAT(Lines(child.output), ElementsAreArray({"wide=0", "target=0", "retry=0", "null=0", "empty=0"}));
}

struct NameCase {
  const char* name;
  bool unsafe;
};

// Quoted, so the empty name shows up as "" in failure messages.
void PrintTo(const NameCase& c, std::ostream* out) { *out << '"' << c.name << '"'; }

class EntryNames : public testing::TestWithParam<NameCase> {};

TEST_P(EntryNames, AbsoluteAndClimbingNamesAreUnsafe) {
  EXPECT_EQ(IsUnsafeEntryName(GetParam().name), GetParam().unsafe) << GetParam().name;
}

// Dots inside a name part, as in "a..b" or "c..", and an empty name are fine. A ".." part is
// unsafe, and so are the parts "..." and ".. ", as are names rooted with a slash or backslash and
// "C:a".
INSTANTIATE_TEST_SUITE_P(Names, EntryNames,
                         testing::Values(NameCase{"QVToolLauncherPackage/", false}, NameCase{"a/b/c.dll", false},
                                         NameCase{"a/./b", false}, NameCase{"a..b/c..", false},
                                         NameCase{".hidden", false}, NameCase{"", false}, NameCase{"/a", true},
                                         NameCase{"\\a", true}, NameCase{"C:a", true}, NameCase{"..", true},
                                         NameCase{"a/../b", true}, NameCase{"a\\..", true},
                                         NameCase{"a/.../b", true}, NameCase{"a/.. /b", true}));

}  // namespace
