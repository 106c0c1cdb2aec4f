// The real QVLauncher.exe (or a copy with another string table or archive), started
// under Wine with its temporary folder pointed into the test's own folder.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <thread>

#include "child_process.h"
#include "fixtures.h"
#include "launch_setup.h"
#include "shipped_archive.h"

namespace {

using testing::HasSubstr;

// Holds a file open the way a running tool would: others may read and write, not delete.
struct HeldFile {
  // OPEN_EXISTING only opens a file the test has already written, and leaving FILE_SHARE_DELETE
  // out makes the launcher's delete attempts fail while the handle is open.
  explicit HeldFile(const std::string& path)
      : handle(CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                           FILE_ATTRIBUTE_NORMAL, nullptr)) {}
  ~HeldFile() { CloseHandle(handle); }
  HANDLE handle;
};

// ---- the shipped program ---------------------------------------------------------------

TEST(ShippedLauncher, UnpacksTheWholePackageIntoTheTemporaryFolderAndRecordsItsFolder) {
  // The shipped archive and switches; the tool is left out here (the cases below start
  // a probe in its place), since the real one would run on without its drivers.
  const LaunchSetup s = Prepare("shipped", With(ShippedStrings(), 205, L"not-started.exe"));
  const std::string zipCopy = s.root + "\\embedded.zip";
  // The embedded archive is copied out of resource ZIP 201 so that ReadArchive can list its
  // entries in their stored order.
  WriteFileBytes(zipCopy, ResourceBytes(s.exe, L"ZIP", MAKEINTRESOURCEW(201)));
  const std::vector<ArchiveEntry> entries = ReadArchive(zipCopy);
  ASSERT_FALSE(entries.empty());
  // The archive's first entry must be the package folder itself, so the launcher creates that
  // folder before anything else.
  EXPECT_EQ(entries.front().name, std::string(kPackage) + "/");

  const ProgramResult run = Launch(s);
  EXPECT_EQ(run.exitCode, 0);
  std::vector<std::string> expected;
  for (const auto& entry : entries) {
    const bool folder = entry.name.back() == '/';
    // Folders print "creating directory: " and files " extracting: " with a leading blank, one
    // line per entry in archive order.
    expected.push_back((folder ? "creating directory: " : " extracting: ") + entry.name);
    std::string path = s.temp + "\\" + entry.name;
    // Archive names use '/', and these are turned into backslashes to form the Windows path under
    // temp.
    for (auto& c : path)
      if (c == '/') c = '\\';
    EXPECT_TRUE(FileExists(path)) << entry.name;
    if (!folder) {
      EXPECT_EQ(ReadFileBytes(path), entry.data) << entry.name;
    }
  }
  EXPECT_THAT(Lines(run.output), testing::ElementsAreArray(expected));
  // The archive copy written into temp is removed once it has been unpacked.
  EXPECT_FALSE(FileExists(s.temp + "\\" + kPackage + ".zip"));
  // The path file holds the launcher folder (s.bin) followed by CRLF.
  EXPECT_EQ(ReadFileBytes(s.temp + "\\" + kPackage + "\\QVToolLanucherPath.txt"), s.bin + "\r\n");
}

TEST(ShippedLauncher, CarriesItsManifestIconVersionStringsAndArchive) {
  const std::wstring exe = Widen(OutDir()) + L"\\QVLauncher.exe";
  // Type 24 is RT_MANIFEST, and type 14 below is RT_GROUP_ICON.
  const std::string manifest = ResourceBytes(exe, MAKEINTRESOURCEW(24), MAKEINTRESOURCEW(1));
  EXPECT_THAT(manifest, HasSubstr("level=\"requireAdministrator\""));
  EXPECT_THAT(manifest, HasSubstr("uiAccess=\"false\""));

  // Icon group 200: 16x16 in 24 bits, then 32, 64 and 128 in 32 bits.
  const std::string group = ResourceBytes(exe, MAKEINTRESOURCEW(14), MAKEINTRESOURCEW(200));
  // A group icon directory has a 6-byte header and one 14-byte entry per image, so four images
  // need 62 bytes; byte 4 is the low byte of the image count.
  ASSERT_GE(group.size(), 6u + 4 * 14);
  EXPECT_EQ(static_cast<unsigned char>(group[4]), 4);
  const int sizes[] = {16, 32, 64, 128}, bits[] = {24, 32, 32, 32};
  for (int i = 0; i < 4; ++i) {
    const unsigned char* e = reinterpret_cast<const unsigned char*>(group.data()) + 6 + 14 * i;
    // A width byte of 0 means 256, and bytes 6 and 7 hold the bit count in little-endian order.
    EXPECT_EQ(e[0] == 0 ? 256 : e[0], sizes[i]);
    EXPECT_EQ(e[6] | (e[7] << 8), bits[i]);
  }

  DWORD ignored = 0;
  // The size call returns 0 on failure, which leaves version empty and stops the test at the next
  // assertion.
  std::string version(GetFileVersionInfoSizeW(exe.c_str(), &ignored), '\0');
  ASSERT_FALSE(version.empty());
  ASSERT_TRUE(GetFileVersionInfoW(exe.c_str(), 0, static_cast<DWORD>(version.size()), &version[0]));
  VS_FIXEDFILEINFO* fixed = nullptr;
  UINT length = 0;
  ASSERT_TRUE(VerQueryValueW(version.data(), L"\\", reinterpret_cast<void**>(&fixed), &length));
  // The high word is the first number and the low word the second, so 0x00010000 and 0x00020000
  // together read as 1.0.2.0.
  EXPECT_EQ(fixed->dwFileVersionMS, 0x00010000u);
  EXPECT_EQ(fixed->dwFileVersionLS, 0x00020000u);
  EXPECT_EQ(fixed->dwProductVersionMS, 0x00010000u);
  EXPECT_EQ(fixed->dwProductVersionLS, 0x00020000u);
  EXPECT_EQ(fixed->dwFileType, static_cast<DWORD>(VFT_APP));
  const std::pair<const wchar_t*, const wchar_t*> texts[] = {
      {L"FileVersion", L"1.0.2.0"},          {L"ProductVersion", L"1.0.2.0"},
      {L"InternalName", L"QVLauncher.exe"},  {L"OriginalFilename", L"QVLauncher.exe"},
      {L"FileDescription", L"Quorin"},       {L"ProductName", L"Quorin QVLauncher"}};
  for (const auto& text : texts) {
    wchar_t* value = nullptr;
    // 040904B0 is the US English block with code page 1200 (Unicode).
    const std::wstring key = std::wstring(L"\\StringFileInfo\\040904B0\\") + text.first;
    ASSERT_TRUE(VerQueryValueW(version.data(), key.c_str(), reinterpret_cast<void**>(&value), &length)) << Narrow(key);
    EXPECT_EQ(std::wstring(value), text.second);
  }

  // Loading the file as a data file lets LoadStringW read its table without running any of the
  // program's code.
  HMODULE module = LoadLibraryExW(exe.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
  ASSERT_TRUE(module);
  for (const auto& entry : ShippedStrings()) {
    wchar_t text[64] = {};
    LoadStringW(module, entry.first, text, 64);
    EXPECT_EQ(std::wstring(text), entry.second) << entry.first;
  }
  wchar_t absent[8] = {};
  // Entry 206 is absent from the shipped table, so LoadStringW copies nothing and returns 0.
  EXPECT_EQ(LoadStringW(module, 206, absent, 8), 0);
  FreeLibrary(module);
  const std::string zip = ResourceBytes(exe, L"ZIP", MAKEINTRESOURCEW(201));
  ASSERT_GT(zip.size(), 22u);
  // The archive must start with a ZIP local file header signature and be longer than 22 bytes, the
  // size of the end record of an empty archive.
  EXPECT_EQ(zip.substr(0, 4), std::string("PK\x03\x04"));
}

// ---- the string table ---------------------------------------------------------------

enum class Base { Temp, Launcher };

// One string-table case: which base folder should hold the package, whether the start uses the
// command-line form, and which file proves that the tool ran.
struct StringCase {
  const char* name;
  LauncherStrings strings;
  std::wstring launcherArguments;
  Base base;
  bool commandLineForm;
  std::string argumentsTail;  // what follows the quoted program path
  std::string started;        // the file that shows the tool ran, in the package folder; "": none ran
};

std::vector<StringCase> StringCases() {
  const LauncherStrings shipped = ShippedStrings();
  // The rows show that entry 202 reading "true", "TRUE " or absent moves the package into the
  // launcher folder; that launcher arguments are ignored; and that entry 206, or ".bat" anywhere
  // in entry 205, selects the command-line form.
  return {
      {"Shipped", shipped, L"", Base::Temp, false, "", "probe.txt"},
      {"CommandLineIgnored", shipped, L"--extract C:\\elsewhere", Base::Temp, false, "", "probe.txt"},
      {"LowerCaseTrueMeansLauncherFolder", With(shipped, 202, L"true"), L"", Base::Launcher, false, "", "probe.txt"},
      {"TrailingBlankMeansLauncherFolder", With(shipped, 202, L"TRUE "), L"", Base::Launcher, false, "", "probe.txt"},
      {"AbsentEntryMeansLauncherFolder", With(shipped, 202, nullptr), L"", Base::Launcher, false, "", "probe.txt"},
      {"ArgumentsUseTheCommandLineForm", With(shipped, 206, L"alpha \"b c\""), L"", Base::Temp, true,
       " alpha \"b c\"", "probe.txt"},
      {"BatAnywhereUsesTheCommandLineForm", With(shipped, 205, L"probe.bat.exe"), L"", Base::Temp, true, "",
       "probe.txt"},
      {"BatchFileInLowerCase", With(shipped, 205, L"run.bat"), L"", Base::Temp, true, "", "bat-ran.txt"},
      // Only the command-line form adds ".exe" to a name without an extension, so these
      // tell the forms apart by what starts.
      {"NoExtensionStartsNothingByApplicationName", With(shipped, 205, L"probe"), L"", Base::Temp, false, "", ""},
      {"NoExtensionWithArgumentsStartsTheExe", With(With(shipped, 205, L"probe"), 206, L"x"), L"", Base::Temp, true,
       " x", "probe.txt"},
      {"NoExtensionBelowABatFolderStartsTheExe", With(shipped, 205, L"sub.bat\\probe"), L"", Base::Temp, true, "",
       "probe.txt"},
  };
}

// This makes gtest print only the case name instead of the struct's bytes.
void PrintTo(const StringCase& c, std::ostream* out) { *out << c.name; }

class StringTable : public testing::TestWithParam<StringCase> {};

TEST_P(StringTable, ChoosesTheFolderAndTheFormOfStart) {
  const StringCase& c = GetParam();
  // Each case gets its own root named after it, and probe_package.zip as the archive, so the probe
  // runs in place of the tool.
  const LaunchSetup s = Prepare(std::string("strings-") + c.name, c.strings, FixturePath("probe_package.zip"));
  const ProgramResult run = Launch(s, c.launcherArguments);
  EXPECT_EQ(run.exitCode, 0);
  const std::string base = c.base == Base::Temp ? s.temp : s.bin;
  const std::string other = c.base == Base::Temp ? s.bin : s.temp;
  const std::string package = base + "\\" + kPackage;
  // The package must appear in exactly one of the two base folders.
  EXPECT_FALSE(FileExists(other + "\\" + kPackage));
  EXPECT_THAT(run.output, HasSubstr("creating directory: QVToolLauncherPackage/"));
  EXPECT_EQ(ReadFileBytes(package + "\\QVToolLanucherPath.txt"), s.bin + "\r\n");
  if (c.started.empty()) {
    EXPECT_FALSE(FileExists(package + "\\probe.txt"));
    return;
  }
  ASSERT_TRUE(FileExists(package + "\\" + c.started)) << run.output;
  // The batch case stops here, because only the probe writes the cwd and cmdline fields.
  if (c.started != "probe.txt") return;
  EXPECT_EQ(ProbeField(package, "cwd"), package);
  // For the argument case, the expected command line is the quoted path
  // package\Quorin_tool_compare_download.exe followed by the tail ` alpha "b c"`.
  const std::string program = package + "\\" + Narrow(c.strings.at(205));
  const std::string commandLine = ProbeField(package, "cmdline");
  if (c.commandLineForm) {
    EXPECT_EQ(commandLine, "\"" + program + "\"" + c.argumentsTail);
  } else {
    // Started by application name alone: the program path is all there is (Wine quotes it).
    std::string unquoted = commandLine;
    // All quotes are removed, so the check holds whether or not Wine quoted the path.
    unquoted.erase(std::remove(unquoted.begin(), unquoted.end(), '"'), unquoted.end());
    EXPECT_EQ(unquoted, program);
  }
}

// The name generator gives each instance the case name, such as
// Entries/StringTable.ChoosesTheFolderAndTheFormOfStart/Shipped.
INSTANTIATE_TEST_SUITE_P(Entries, StringTable, testing::ValuesIn(StringCases()),
                         [](const testing::TestParamInfo<StringCase>& info) { return std::string(info.param.name); });

// ---- cleaning and the existence test ------------------------------------------------------

TEST(PackageFolder, PresentAndNotCleanedIsUsedAsItIs) {
  // With cleaning off and a hand-placed package, empty output means nothing was unpacked;
  // tarnlink6 would come only from the archive.
  const LaunchSetup s = Prepare("present", NoCleaning(), FixturePath("probe_package.zip"));
  const std::string package = PlacePackage(s.temp);
  WriteFileBytes(package + "\\old.txt", "old");
  // A path file that can be deleted is replaced, not appended to.
  WriteFileBytes(package + "\\QVToolLanucherPath.txt", "stale line\r\n");
  const ProgramResult run = Launch(s);
  EXPECT_EQ(run.output, "");
  EXPECT_TRUE(FileExists(package + "\\old.txt"));
  EXPECT_FALSE(FileExists(package + "\\tarnlink6"));
  EXPECT_EQ(ReadFileBytes(package + "\\QVToolLanucherPath.txt"), s.bin + "\r\n");
  EXPECT_TRUE(FileExists(package + "\\probe.txt"));
}

TEST(PackageFolder, CleaningDeletesTheTreeBeforeUnpackingAgain) {
  const LaunchSetup s = Prepare("clean", ShippedStrings(), FixturePath("probe_package.zip"));
  const std::string package = PlacePackage(s.temp);
  WriteFileBytes(package + "\\old.txt", "old");
  // The nested file checks that cleaning removes the whole tree, not just the top level.
  WriteFileBytes(package + "\\deeper\\still\\old.txt", "old");
  const ProgramResult run = Launch(s);
  EXPECT_THAT(run.output, HasSubstr("creating directory: QVToolLauncherPackage/"));
  EXPECT_FALSE(FileExists(package + "\\old.txt"));
  EXPECT_FALSE(FileExists(package + "\\deeper"));
  EXPECT_EQ(ReadFileBytes(package + "\\tarnlink6\\data.txt"), BigText());
  EXPECT_TRUE(FileExists(package + "\\probe.txt"));
}

TEST(PackageFolder, CleaningThatLeavesTheFolderMeansNothingIsUnpacked) {
  const LaunchSetup s = Prepare("clean-held", ShippedStrings(), FixturePath("probe_package.zip"));
  const std::string package = PlacePackage(s.temp);
  WriteFileBytes(package + "\\in-use.txt", "in use");
  WriteFileBytes(package + "\\sub\\other.txt", "other");
  // The held file survives cleaning, so the folder remains and counts as present. Nothing is
  // unpacked, yet the other subfolder is deleted and the path file is still written.
  HeldFile held(package + "\\in-use.txt");
  const ProgramResult run = Launch(s);
  EXPECT_EQ(run.output, "");
  EXPECT_TRUE(FileExists(package + "\\in-use.txt"));
  EXPECT_FALSE(FileExists(package + "\\sub"));
  EXPECT_FALSE(FileExists(package + "\\tarnlink6"));
  EXPECT_EQ(ReadFileBytes(package + "\\QVToolLanucherPath.txt"), s.bin + "\r\n");
}

TEST(PackageFolder, PlainFileOfThatNameCountsAsPresent) {
  const LaunchSetup s = Prepare("plain-file", ShippedStrings(), FixturePath("probe_package.zip"));
  // A plain file with the package name counts as present, so nothing is unpacked and the file is
  // left as it was.
  WriteFileBytes(s.temp + "\\" + kPackage, "not a folder");
  const ProgramResult run = Launch(s);
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.output, "");
  EXPECT_EQ(ReadFileBytes(s.temp + "\\" + kPackage), "not a folder");
}

TEST(PackageFolder, ArchiveFileThatCannotBeDeletedIsWhatGetsUnpacked) {
  const LaunchSetup s = Prepare("held-archive", ShippedStrings(), FixturePath("probe_package.zip"));
  // A leftover archive that cannot be deleted or overwritten is unpacked in place of the
  // launcher's own, so other.txt appears and the tool does not.
  const std::string archive = s.temp + "\\" + kPackage + ".zip";
  WriteFileBytes(archive, ReadFileBytes(FixturePath("other_package.zip")));
  {
    // The handle lives only for the launch and is closed before the archive is read back.
    HeldFile held(archive);
    const ProgramResult run = Launch(s);
    EXPECT_EQ(run.exitCode, 0);
  }
  EXPECT_EQ(ReadFileBytes(s.temp + "\\" + kPackage + "\\other.txt"), "other");
  EXPECT_FALSE(FileExists(s.temp + "\\" + kPackage + "\\" + kTool));
  EXPECT_EQ(ReadFileBytes(archive), ReadFileBytes(FixturePath("other_package.zip")));
}

// ---- the path file ---------------------------------------------------------------------

TEST(PathFile, LatinOneFolderIsWrittenByteForByte) {
  // The é folder is written as the single Latin-1 byte 0xE9, one byte per character.
  const LaunchSetup s = Prepare("path-latin1", NoCleaning(), "", L"caf\u00e9");
  const std::string package = PlacePackage(s.temp);
  Launch(s);
  std::string expected = s.root + "\\caf\xE9\r\n";
  EXPECT_EQ(ReadFileBytes(package + "\\QVToolLanucherPath.txt"), expected);
}

TEST(PathFile, FolderAboveLatinOneGivesAnEmptyLine) {
  // U+0100 is the first character outside Latin-1, so the line is left empty, yet the tool still
  // starts.
  const LaunchSetup s = Prepare("path-wide", NoCleaning(), "", L"bin\u0100");
  const std::string package = PlacePackage(s.temp);
  Launch(s);
  EXPECT_EQ(ReadFileBytes(package + "\\QVToolLanucherPath.txt"), "\r\n");
  EXPECT_TRUE(FileExists(package + "\\probe.txt"));
}

// The held path file cannot be deleted, so the new line is appended after its old content.
TEST(PathFile, OldFileThatCannotBeDeletedGetsTheLineAppended) {
  const LaunchSetup s = Prepare("path-held", NoCleaning());
  const std::string package = PlacePackage(s.temp);
  WriteFileBytes(package + "\\QVToolLanucherPath.txt", "old line\r\n");
  {
    HeldFile held(package + "\\QVToolLanucherPath.txt");
    Launch(s);
  }
  EXPECT_EQ(ReadFileBytes(package + "\\QVToolLanucherPath.txt"), "old line\r\n" + s.bin + "\r\n");
}

// ---- the wait and the single instance ----------------------------------------------------

TEST(ToolStart, WaitsAtLeastTwoSecondsForATool_ThatKeepsRunning) {
  const LaunchSetup s = Prepare("wait", NoCleaning());
  // The probe sleeps 6000 ms, long past the launcher's wait.
  const std::string package = PlacePackage(s.temp, 6000);
  const ULONGLONG start = GetTickCount64();
  const ProgramResult run = Launch(s);
  const ULONGLONG elapsed = GetTickCount64() - start;
  EXPECT_EQ(run.exitCode, 0);
  // 1950 rather than 2000 allows for the coarse resolution of GetTickCount64.
  EXPECT_GE(elapsed, 1950u);
  EXPECT_TRUE(FileExists(package + "\\probe.txt"));
  // A missing probe-done.txt shows the launcher returned while the probe was still asleep.
  EXPECT_FALSE(FileExists(package + "\\probe-done.txt")) << "the tool keeps running after the launcher";
}

TEST(SingleInstance, SecondStartWhileTheFirstWaitsEndsAtOnceAndTouchesNothing) {
  const LaunchSetup first = Prepare("first", NoCleaning());
  const std::string package = PlacePackage(first.temp, 6000);
  ProgramResult firstRun;
  // Launch blocks until the program ends, so the first launcher runs on another thread.
  std::thread runner([&] { firstRun = Launch(first); });
  // This polls for up to 400 × 10 ms = 4 s for the probe's record, which shows the first launcher
  // has started its tool.
  for (int i = 0; i < 400 && !FileExists(package + "\\probe.txt"); ++i) Sleep(10);
  ASSERT_TRUE(FileExists(package + "\\probe.txt"));

  // The first launcher is in its wait now, holding its mutex.
  HANDLE mutex = OpenMutexW(SYNCHRONIZE, FALSE, LauncherMutexName().c_str());
  EXPECT_NE(mutex, nullptr) << Narrow(LauncherMutexName());
  if (mutex) CloseHandle(mutex);
  // The second setup cleans and has its own temp folder, so an empty temp afterwards proves that
  // it did nothing.
  const LaunchSetup second = Prepare("second", ShippedStrings(), FixturePath("probe_package.zip"));
  const ProgramResult secondRun = Launch(second);
  // This is sampled before the join, so it shows the second launcher ended while the first was
  // still waiting.
  const bool firstStillWaiting = !FileExists(package + "\\probe-done.txt");
  runner.join();

  EXPECT_TRUE(firstStillWaiting);
  EXPECT_EQ(secondRun.exitCode, 0);
  EXPECT_EQ(secondRun.output, "");
  EXPECT_TRUE(FolderIsEmpty(second.temp));
  EXPECT_EQ(firstRun.exitCode, 0);

  // Once the first launcher has ended, a new start goes ahead while its tool runs on.
  const ProgramResult again = Launch(second);
  EXPECT_EQ(again.exitCode, 0);
  EXPECT_TRUE(FileExists(second.temp + "\\" + kPackage + "\\probe.txt"));
}

}  // namespace
