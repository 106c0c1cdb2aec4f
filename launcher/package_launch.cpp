/*
 * Carries out the launcher's run. String-table entries choose the base folder (the temporary
 * folder or the launcher's own), the package folder name, the tool and its arguments, and whether
 * to delete the package first. When the package folder is missing, the archive embedded as a
 * resource is written beside it, unpacked into the base folder and deleted. Then a path file
 * inside the package records the launcher's folder, and the tool is started with the package
 * folder as its current directory. The deletion walks the tree itself and removes links without
 * entering them.
 */
#include "package_launch.h"

#include <windows.h>

#include <cstring>

#include "framework/afx_file_find.h"
#include "package_extract.h"
#include "resource.h"
#include "text_conversion.h"

namespace {

constexpr DWORD kPathChars = 260;
constexpr DWORD kToolWaitMs = 2000;

// A request that failed or did not fit gives an empty folder.
CString TemporaryFolder() {
  wchar_t buffer[kPathChars] = {};
  const DWORD length = GetTempPathW(kPathChars, buffer);
  // Zero is a failure, and 260 or more is the size needed rather than a path; BeforeLastBackslash
  // then cuts GetTempPathW's trailing backslash, so "C:\Temp\" gives "C:\Temp".
  if (length == 0 || length >= kPathChars) return CString();
  return CString(buffer).BeforeLastBackslash();
}

CString LauncherFolder() {
  wchar_t buffer[kPathChars] = {};
  const DWORD length = GetModuleFileNameW(nullptr, buffer, kPathChars);
  // A length equal to the buffer means the path was cut, so it is refused; cutting at the last
  // backslash leaves the program's folder.
  if (length == 0 || length >= kPathChars) return CString();
  return CString(buffer).BeforeLastBackslash();
}

CString LoadEntry(UINT id) {
  CString text;
  // A missing entry gives an empty text, which the caller takes as not "TRUE", as no package name
  // or as no arguments.
  text.LoadString(id);
  return text;
}

bool Exists(const CString& path) {
  // FILE_FLAG_BACKUP_SEMANTICS lets CreateFileW open folders as well as files, so either counts as
  // existing.
  HANDLE handle = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return false;
  CloseHandle(handle);
  return true;
}

// An archive file that survived its deletion is left as it is.
void WriteArchiveResource(const CString& archive) {
  // The archive is resource IDR_PACKAGE_ZIP of type "ZIP" in the program's own module.
  HRSRC resource = FindResourceW(nullptr, MAKEINTRESOURCEW(IDR_PACKAGE_ZIP), L"ZIP");
  if (!resource) return;
  HGLOBAL loaded = LoadResource(nullptr, resource);
  const void* data = loaded ? LockResource(loaded) : nullptr;
  const DWORD size = SizeofResource(nullptr, resource);
  if (!data) return;
  // The OPEN_EXISTING attempt tests whether the file is there; the file is created and the
  // resource written only when it is absent.
  HANDLE file = CreateFileW(archive, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                            FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    file = CreateFileW(archive, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return;
    DWORD written = 0;
    WriteFile(file, data, size, &written, nullptr);
  }
  CloseHandle(file);
}

void StartTool(const CString& packageFolder, const CString& program, const CString& toolName,
               const CString& arguments) {
  // The program path is quoted so that a folder with blanks stays one argument.
  CString commandLine = CString(L"\"") + program + L"\"";
  if (!arguments.IsEmpty()) commandLine += CString(L" ") + arguments;
  // A batch file, found by ".BAT" anywhere in the upper-cased name, or any arguments need the
  // command-line form; otherwise the program path is passed as the application name with no
  // command line.
  const bool commandLineForm = toolName.UpperAscii().Find(L".BAT") >= 0 || !arguments.IsEmpty();

  STARTUPINFOW startup = {};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process = {};
  // CreateProcessW may write into its command line, so it gets a writable copy.
  std::wstring writable = commandLine.str();
  // Each tool gets its own console and runs with the package folder as its current directory.
  const DWORD flags = CREATE_NEW_CONSOLE | NORMAL_PRIORITY_CLASS | CREATE_UNICODE_ENVIRONMENT;
  const BOOL started =
      commandLineForm
          ? CreateProcessW(nullptr, &writable[0], nullptr, nullptr, FALSE, flags, nullptr, packageFolder, &startup,
                           &process)
          : CreateProcessW(program, nullptr, nullptr, nullptr, FALSE, flags, nullptr, packageFolder, &startup,
                           &process);
  if (!started) return;
  // Waits at most 2 seconds, then lets the tool run on; both handles are closed either way.
  WaitForSingleObject(process.hProcess, kToolWaitMs);
  CloseHandle(process.hProcess);
  CloseHandle(process.hThread);
}

}  // namespace

bool IsPlainFolderName(const CString& packageFolderName) {
  // Any separator or colon fails the name, so it cannot reach another folder, a drive or a stream:
  // "..\x" fails on its backslash, "..." on the dots-only rule.
  bool onlyDotsAndBlanks = true;
  for (const wchar_t c : packageFolderName.str()) {
    if (c == L'\\' || c == L'/' || c == L':') return false;
    if (c != L'.' && c != L' ') onlyDotsAndBlanks = false;
  }
  // Windows drops trailing dots and blanks, so "", ".", ". " and the like name the
  // base folder, and ".." its parent.
  return !onlyDotsAndBlanks;
}

void RunPackageLauncher() {
  const CString temporaryFolder = TemporaryFolder();
  const CString launcherFolder = LauncherFolder();
  const CString extractToTemp = LoadEntry(IDS_EXTRACT_TO_TEMP);
  const CString cleanPackage = LoadEntry(IDS_CLEAN_PACKAGE);
  const CString packageName = LoadEntry(IDS_PACKAGE_FOLDER);
  const CString toolName = LoadEntry(IDS_TOOL_PROGRAM);
  const CString toolArguments = LoadEntry(IDS_TOOL_ARGUMENTS);

  // Only the exact text "TRUE" picks the temporary folder; anything else, a missing entry
  // included, picks the launcher's folder.
  const CString baseFolder = extractToTemp == L"TRUE" ? temporaryFolder : launcherFolder;
  // The cleaning deletes the package folder: it must be one folder inside a known
  // base folder, never the base folder itself, one above it or one beside it.
  if (baseFolder.IsEmpty() || !IsPlainFolderName(packageName)) return;

  // With base "C:\Temp" and name "Pkg", the package is "C:\Temp\Pkg", the archive
  // "C:\Temp\Pkg.zip" sits beside it, and the path file and the tool sit inside it.
  const CString packageFolder = baseFolder + L"\\" + packageName;
  const CString archive = packageFolder + L".zip";
  const CString pathFile = packageFolder + L"\\QVToolLanucherPath.txt";
  const CString program = packageFolder + L"\\" + toolName;

  // After the deletion the folder is missing, so the package is unpacked afresh below.
  if (cleanPackage == L"TRUE") DeleteDirectoryTree(packageFolder);

  // An existing package folder is used as it is; the archive is written and unpacked only when the
  // folder is missing.
  if (!Exists(packageFolder)) {
    // A leftover archive is removed first, because WriteArchiveResource keeps any file already at
    // that path.
    DeleteFileW(archive);
    WriteArchiveResource(archive);
    // Unpacked into the base folder, so the entries must carry the package folder name as their
    // top folder for the tool path to exist; the result is ignored.
    ExtractPackageZip(archive, baseFolder);
    DeleteFileW(archive);
  }

  // The path file is recreated on each run, so it holds only this run's launcher folder.
  DeleteFileW(pathFile);
  AppendLineToFile(pathFile, launcherFolder);

  // The tool is started whether or not the unpacking succeeded.
  StartTool(packageFolder, program, toolName, toolArguments);
}

// Each folder is looked at once, and only a plain folder is entered: the path rules
// can resolve the same name to another entry, or to none, on a second look.
void DeleteDirectoryTree(CString path) {
  // Trailing backslashes are trimmed so that the attribute check and the last RemoveDirectoryW see
  // the folder itself; the recursion passes entry + "\".
  std::wstring trimmed = path.str();
  while (!trimmed.empty() && trimmed.back() == L'\\') trimmed.pop_back();
  const CString folder(trimmed);
  const DWORD attributes = GetFileAttributesW(folder);
  // A missing path or a file is left alone.
  if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_DIRECTORY)) return;
  // A junction or folder link is removed, never entered.
  if (attributes & FILE_ATTRIBUTE_REPARSE_POINT) {
    RemoveDirectoryW(folder);
    return;
  }

  CFileFind finder;
  // The first match is held back until FindNextFile moves it into view, which is why the loop body
  // handles an entry even when FindNextFile returns FALSE.
  BOOL working = finder.FindFile(folder + L"\\*.*");
  while (working) {
    working = finder.FindNextFile();
    // Skipping "." and ".." keeps the walk from turning to the folder itself or its parent.
    if (finder.IsDots()) continue;
    const CString entry = finder.GetFilePath();
    if (!finder.IsDirectory())
      DeleteFileW(entry);
    else if (finder.MatchesMask(FILE_ATTRIBUTE_REPARSE_POINT))
      RemoveDirectoryW(entry);  // the finder's own record of the entry decides
    else
      DeleteDirectoryTree(entry + L"\\");
  }
  // Failures inside are ignored; an entry that stays makes the last RemoveDirectoryW fail and
  // leaves the folder in place.
  finder.Close();
  RemoveDirectoryW(folder);
}

void AppendLineToFile(CString path, CString text) {
  // FILE_APPEND_DATA alone makes each write go to the end of an existing file; a missing file is
  // created with CREATE_NEW, which fails when another caller made it in between.
  HANDLE file = CreateFileW(path, FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE)
    file = CreateFileW(path, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, CREATE_NEW,
                       FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (file == INVALID_HANDLE_VALUE) return;
  if (!text.IsEmpty()) {
    char line[260];
    // The text is written in the locale's code page, cut to fit 260 bytes, then followed by CRLF;
    // an empty text leaves the file as it is, or creates it empty.
    ConvertToLocaleText(text, line, sizeof line);
    DWORD written = 0;
    WriteFile(file, line, static_cast<DWORD>(strlen(line)), &written, nullptr);
    WriteFile(file, "\r\n", 2, &written, nullptr);
  }
  CloseHandle(file);
}
