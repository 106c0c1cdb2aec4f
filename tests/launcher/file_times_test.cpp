// What an extracted file gets: its entry's DOS date-time read as local time, and
// the platform's default attributes. The launcher tests run in the fixed zone UTC+3
// without daylight saving (set for them in CMake), so the expected times are known.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <windows.h>

#include <cstdio>

#include "child_process.h"
#include "fixtures.h"
#include "import_hook.h"
#include "package_extract.h"

namespace {

// 2021-06-15 13:45:30 at UTC+3.
constexpr ULONGLONG kEntryTimeUtc = 132682275300000000ULL;    // 2021-06-15 10:45:30 UTC
constexpr ULONGLONG kEarlierAccess = 129121527680000000ULL;   // 2010-03-04 05:06:08 UTC
constexpr ULONGLONG kLeftOverTime = 125911584000000000ULL;    // 2000-01-01 00:00:00 UTC
constexpr uint32_t kEntryDosTime = ((2021 - 1980) << 25) | (6 << 21) | (15 << 16) | (13 << 11) | (45 << 5) | 15;

FILETIME AsFileTime(ULONGLONG ticks) { return {static_cast<DWORD>(ticks), static_cast<DWORD>(ticks >> 32)}; }
ULONGLONG Ticks(const FILETIME& t) { return (static_cast<ULONGLONG>(t.dwHighDateTime) << 32) | t.dwLowDateTime; }

struct FileTimes {
  FILETIME created{}, accessed{}, written{};
};

FileTimes TimesOf(const std::string& path) {
  FileTimes times;
  HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                            FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  GetFileTime(file, &times.created, &times.accessed, &times.written);
  CloseHandle(file);
  return times;
}

// A failed GetFileTime, leaving a time behind in what it was given.
BOOL WINAPI FailingGetFileTime(HANDLE, LPFILETIME created, LPFILETIME accessed, LPFILETIME written) {
  for (LPFILETIME time : {created, accessed, written})
    if (time) *time = AsFileTime(kLeftOverTime);
  SetLastError(ERROR_ACCESS_DENIED);
  return FALSE;
}

// argv: a file, written here with a known last-access time; "fail" makes every
// GetFileTime of this program fail.
CHILD_PROGRAM(set_times) {
  WriteFileBytes(argv[0], "t");
  HANDLE file = CreateFileA(argv[0], GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  const FILETIME earlier = AsFileTime(kEarlierAccess);
  SetFileTime(file, nullptr, &earlier, nullptr);
  CloseHandle(file);
  if (argc > 1) printf("hooked=%d\n", HookImport(GetModuleHandleW(nullptr), "kernel32.dll", "GetFileTime",
                                                  reinterpret_cast<void*>(FailingGetFileTime)) != nullptr);
  SetFileTimeFromDosDate(argv[0], kEntryDosTime);
  return 0;
}

TEST(ExtractionTimes, FileTimesAreTheDosDateTimeAsLocalTimeWithEvenSeconds) {
  const std::string target = FreshFolder("extract-times");
  FILETIME before;
  GetSystemTimeAsFileTime(&before);
  const ChildResult child = RunChild({"extract", {FixturePath("times.zip"), target}});
  ASSERT_THAT(child.output, testing::HasSubstr("result=1"));

  // The entry says 13:45:31; DOS times keep even seconds.
  const FileTimes odd = TimesOf(target + "\\odd.txt");
  EXPECT_EQ(Ticks(odd.written), kEntryTimeUtc);
  EXPECT_EQ(Ticks(odd.created), kEntryTimeUtc);
  EXPECT_GE(Ticks(odd.accessed) + 20000000ULL, Ticks(before)) << "last access is the one after the writing";

  // No valid MS-DOS date: the times the writing gave stay.
  const FileTimes bad = TimesOf(target + "\\bad_date.txt");
  EXPECT_GE(Ticks(bad.written) + 20000000ULL, Ticks(before));
}

TEST(ExtractionTimes, NtfsTimesAndAttributesGiveOrdinaryFilesWithTheirDosTimes) {
  // NTFS times of 2005 and hidden, read-only and archive attributes in every entry.
  const std::string target = FreshFolder("extract-ntfs-times-attributes");
  const ChildResult child = RunChild({"extract", {FixturePath("ntfs_times_attributes.zip"), target}});
  EXPECT_THAT(Lines(child.output),
              testing::ElementsAre("creating directory: pkg/", " extracting: pkg/stored.txt",
                                   "creating directory: pkg/sub/", " extracting: pkg/sub/deflated.txt", "result=1",
                                   "cwd=" + target));
  EXPECT_EQ(ReadFileBytes(target + "\\pkg\\stored.txt"), "stored data\r\n");
  EXPECT_EQ(ReadFileBytes(target + "\\pkg\\sub\\deflated.txt"), BigText());
  for (const char* name : {"pkg", "pkg\\sub", "pkg\\stored.txt", "pkg\\sub\\deflated.txt"}) {
    const DWORD attributes = GetFileAttributesA((target + "\\" + name).c_str());
    EXPECT_NE(attributes, INVALID_FILE_ATTRIBUTES) << name;
    EXPECT_EQ(attributes & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_SYSTEM), 0u) << name;
  }
  for (const char* name : {"pkg\\stored.txt", "pkg\\sub\\deflated.txt"}) {
    const FileTimes times = TimesOf(target + "\\" + name);
    EXPECT_EQ(Ticks(times.written), kEntryTimeUtc) << name;
    EXPECT_EQ(Ticks(times.created), kEntryTimeUtc) << name;
  }
}

struct AccessCase {
  const char* label;
  std::vector<std::string> args;
};

void PrintTo(const AccessCase& c, std::ostream* out) { *out << c.label; }

class LastAccess : public testing::TestWithParam<AccessCase> {};

TEST_P(LastAccess, StaysAsItWasWhetherOrNotItCouldBeRead) {
  const std::string file = FreshFolder(std::string("times-") + GetParam().label) + "\\f.txt";
  std::vector<std::string> args = {file};
  args.insert(args.end(), GetParam().args.begin(), GetParam().args.end());
  const ChildResult child = RunChild({"set_times", args});
  ASSERT_EQ(child.exitCode, 0) << child.output;
  if (!GetParam().args.empty()) {
    ASSERT_THAT(Lines(child.output), testing::ElementsAre("hooked=1"));
  }
  const FileTimes times = TimesOf(file);
  EXPECT_EQ(Ticks(times.accessed), kEarlierAccess);
  EXPECT_EQ(Ticks(times.written), kEntryTimeUtc);
  EXPECT_EQ(Ticks(times.created), kEntryTimeUtc);
}

INSTANTIATE_TEST_SUITE_P(GetFileTime, LastAccess,
                         testing::Values(AccessCase{"Read", {}}, AccessCase{"Failed", {"fail"}}),
                         [](const testing::TestParamInfo<AccessCase>& info) { return std::string(info.param.label); });

}  // namespace
