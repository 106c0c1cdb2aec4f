/*
 * Unpacks a minizip archive into a target folder. ExtractPackageZip converts the wide paths to
 * locale text; ExtractZipToDirectory opens the archive, retrying with ".zip" appended, makes the
 * target the process's current directory and walks the entries; ExtractCurrentEntry writes each
 * entry relative to that directory. Names that are rooted, carry a drive letter or hold a
 * dots-only component are skipped, and missing parent folders are made by CreateDirectoryPath. The
 * current directory stays changed after the call.
 */
#include "package_extract.h"

#include <direct.h>
#include <windows.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "unzip.h"
// After unzip.h, which brings the declarations iowin32.h needs.
#include "iowin32.h"
#include "text_conversion.h"

namespace {

constexpr size_t kPathBytes = 260;
constexpr size_t kRetryBytes = 272;
// The retry buffer has 272 bytes, but strcat_s is given 256, so the name with ".zip" must stay
// under 256 bytes, terminator included.
constexpr size_t kRetryLimit = 256;  // the retry name's append is bounded to these bytes
constexpr size_t kNameBytes = 256;
constexpr unsigned kChunkBytes = 8192;

bool IsSeparator(char c) { return c == '/' || c == '\\'; }

// A component of dots and blanks alone other than "." resolves to a parent.
bool ClimbsUp(const char* begin, const char* end) {
  // A single "." and an empty component, as in "a//b", are let through; "..", "..." and ". ." are
  // not.
  if (end - begin == 1 && *begin == '.') return false;
  if (begin == end) return false;
  for (const char* p = begin; p != end; ++p)
    if (*p != '.' && *p != ' ') return false;
  return true;
}

}  // namespace

bool IsUnsafeEntryName(const char* name) {
  // A leading separator is a rooted path; a colon in the second byte is a drive letter, as in
  // "C:x".
  if (IsSeparator(name[0])) return true;
  if (name[0] != '\0' && name[1] == ':') return true;
  const char* begin = name;
  // Every dots-only component is rejected, even one that stays inside: "docs/../x" fails at its
  // "..".
  for (const char* p = name;; ++p) {
    if (*p == '\0' || IsSeparator(*p)) {
      if (ClimbsUp(begin, p)) return true;
      if (*p == '\0') return false;
      begin = p + 1;
    }
  }
}

int ExtractPackageZip(CString archivePath, CString targetFolder) {
  char archive[kPathBytes];
  char target[kPathBytes];
  // Paths are held in 260 bytes of the locale's code page.
  ConvertToLocaleText(archivePath, archive, sizeof archive);
  ConvertToLocaleText(targetFolder, target, sizeof target);
  return ExtractZipToDirectory(archive, target) == 1 ? 1 : 0;
}

int ExtractZipToDirectory(const char* archivePath, const char* targetFolder) {
  // An empty path (a failed conversion) would make the retry open ".zip" in
  // whatever folder is current.
  if (!archivePath || archivePath[0] == '\0' || !targetFolder) return 0;
  char retry[kRetryBytes] = {};
  // Keeps at most 255 bytes of the path. A path of 252 bytes or more gets no retry, since 252 + 4
  // reaches the limit.
  strncpy_s(retry, sizeof retry, archivePath, 255);

  zlib_filefunc64_def files;
  // Win32 file callbacks that take narrow paths, matching the locale text.
  fill_win32_filefunc64A(&files);
  unzFile archive = unzOpen2_64(archivePath, &files);
  if (!archive) {
    if (strlen(retry) + strlen(".zip") >= kRetryLimit) return 0;
    strcat_s(retry, kRetryLimit, ".zip");
    archive = unzOpen2_64(retry, &files);
    if (!archive) return 0;
  }
  // Entry names are opened relative to the current directory, so the target must become it before
  // the walk; the change is process-wide and is not undone.
  if (_chdir(targetFolder) != 0) {
    unzClose(archive);
    return 0;
  }

  unz_global_info64 global = {};
  unzGetGlobalInfo64(archive, &global);
  // Opening leaves minizip on the first entry, so each pass extracts before it advances, and no
  // advance is tried after the last entry.
  for (ZPOS64_T i = 0; i < global.number_entry; ++i) {
    // A nonzero result ends the walk and leaves later entries unextracted, but the function still
    // returns 1.
    if (ExtractCurrentEntry(archive) != 0) break;
    if (i + 1 < global.number_entry) {
      const int error = unzGoToNextFile(archive);
      if (error != UNZ_OK) {
        printf("error %d with zipfile in unzGoToNextFile\n", error);
        break;
      }
    }
  }
  unzClose(archive);
  return 1;
}

int ExtractCurrentEntry(unzFile archive) {
  char name[kNameBytes] = {};
  unz_file_info64 info = {};
  // Only the name is fetched; no extra-field or comment buffers are given.
  int error = unzGetCurrentFileInfo64(archive, &info, name, sizeof name, nullptr, 0, nullptr, 0);
  if (error != UNZ_OK) {
    printf("error %d with zipfile in unzGetCurrentFileInfo\n", error);
    return error;
  }
  // minizip leaves a name that fills the buffer unterminated; a cut name would
  // write to another file.
  if (info.size_filename >= sizeof name) {
    name[sizeof name - 1] = '\0';
    printf("error name too long, skipped: %s\n", name);
    return 0;
  }
  // Skipping returns 0, so the walk goes on with the next entry.
  if (IsUnsafeEntryName(name)) {
    printf("error unsafe name, skipped: %s\n", name);
    return 0;
  }

  void* data = malloc(kChunkBytes);
  if (!data) {
    printf("Error allocating memory\n");
    return UNZ_INTERNALERROR;
  }

  // The text after the last separator is empty only for a folder entry, as "docs/" is.
  char* lastComponent = name;
  for (char* p = name; *p; ++p)
    if (IsSeparator(*p)) lastComponent = p + 1;

  if (*lastComponent == '\0') {
    printf("creating directory: %s\n", name);
    // A failure is ignored; when parents are missing, a later file entry below this folder makes
    // the whole path.
    _mkdir(name);
    free(data);
    return 0;
  }

  // No password is given.
  error = unzOpenCurrentFilePassword(archive, nullptr);
  if (error != UNZ_OK) {
    printf("error %d with zipfile in unzOpenCurrentFilePassword\n", error);
    unzCloseCurrentFile(archive);
    free(data);
    return error;
  }

  FILE* out = nullptr;
  // out is reset so that only a successful open counts.
  if (fopen_s(&out, name, "wb") != 0) out = nullptr;
  // A first failure is taken as missing parent folders: for "a/b/c.txt" the name is cut to "a/b",
  // that path is made, the separator is put back and the open is tried once more.
  if (!out && lastComponent != name) {
    char* separator = lastComponent - 1;
    const char kept = *separator;
    *separator = '\0';
    CreateDirectoryPath(name);
    *separator = kept;
    if (fopen_s(&out, name, "wb") != 0) out = nullptr;
  }
  if (!out) {
    printf("error opening %s\n", name);
    // The close's own result is returned, which is 0 when it succeeds, so a file that cannot be
    // opened does not end the walk.
    error = unzCloseCurrentFile(archive);
    if (error != UNZ_OK) printf("error %d with zipfile in unzCloseCurrentFile\n", error);
    free(data);
    return error;
  }

  printf(" extracting: %s\n", name);
  for (;;) {
    // A negative count is a minizip error, and 0 is the end of the entry's data.
    const int got = unzReadCurrentFile(archive, data, kChunkBytes);
    if (got < 0) {
      printf("error %d with zipfile in unzReadCurrentFile\n", got);
      error = got;
      break;
    }
    if (got == 0) {
      error = 0;
      break;
    }
    // The chunk is written as one element, so a short write counts as a failure.
    if (fwrite(data, static_cast<size_t>(got), 1, out) != 1) {
      printf("error in writing extracted file\n");
      error = UNZ_ERRNO;
      break;
    }
  }
  // Closed before the times are set, because SetFileTimeFromDosDate reopens the file without
  // sharing.
  fclose(out);

  if (error != 0) {
    // The close's result is dropped, so the read or write error is what the walk sees.
    unzCloseCurrentFile(archive);
    free(data);
    return error;
  }
  // The entry's MS-DOS date and time become the file's creation and write times.
  SetFileTimeFromDosDate(name, static_cast<uint32_t>(info.dosDate));
  error = unzCloseCurrentFile(archive);
  // A failed close is returned and ends the walk, though the file stays written.
  if (error != UNZ_OK) printf("error %d with zipfile in unzCloseCurrentFile\n", error);
  free(data);
  return error;
}

void CreateDirectoryPath(const char* folder) {
  // An empty name makes nothing.
  if (folder[0] == '\0') return;
  const size_t length = strlen(folder);
  char* copy = static_cast<char*>(malloc(length + 1));
  if (!copy) {
    printf("Error allocating memory\n");
    return;
  }
  strcpy_s(copy, length + 1, folder);
  // Only a trailing forward slash is dropped, so "a/b/" makes "a/b".
  if (copy[length - 1] == '/') copy[length - 1] = '\0';
  // One attempt covers the case where only the last folder is missing.
  if (_mkdir(copy) == 0) {
    free(copy);
    return;
  }
  // Outermost first; a separator in the first byte ends no component.
  char* p = copy + 1;
  // When dropping the slash emptied the copy, as "/" does, the scan starts on its terminator and
  // the loop ends on its first pass.
  if (copy[0] == '\0') p = copy;
  for (;;) {
    while (*p != '\0' && !IsSeparator(*p)) ++p;
    const char kept = *p;
    *p = '\0';
    // Each prefix is made in turn, "a", then "a/b", then "a/b/c"; an existing folder fails with
    // EEXIST and is passed over, while ENOENT means a parent could not be made and stops the walk.
    if (_mkdir(copy) == -1 && errno == ENOENT) {
      printf("couldn't create directory %s\n", copy);
      free(copy);
      return;
    }
    if (kept == '\0') {
      free(copy);
      return;
    }
    *p = kept;
    ++p;
  }
}

void SetFileTimeFromDosDate(const char* fileName, uint32_t dosDate) {
  // Opened without sharing and only if it exists; when the open fails, the file keeps the times
  // its writing gave.
  HANDLE file = CreateFileA(fileName, GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return;
  // created and written are read only to be replaced; the access time is what is kept.
  FILETIME created, accessed, written;
  // Without the last-access time read, it is left as it is rather than set.
  const bool accessRead = GetFileTime(file, &created, &accessed, &written) != 0;
  // The MS-DOS value holds the date in its high word and the time in its low word, in local time,
  // so it is converted to UTC before it sets the creation and write times.
  FILETIME local, utc;
  // A date-time that is no valid MS-DOS one leaves the times the writing gave.
  if (DosDateTimeToFileTime(HIWORD(dosDate), LOWORD(dosDate), &local) && LocalFileTimeToFileTime(&local, &utc))
    SetFileTime(file, &utc, accessRead ? &accessed : nullptr, &utc);
  CloseHandle(file);
}
