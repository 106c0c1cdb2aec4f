/*
 * Wraps FindFirstFileW and FindNextFileW with a one-entry look-ahead: FindFile keeps the first
 * match in next_, and each FindNextFile moves it into found_, which the accessors report, before
 * fetching the next one. A caller must call FindNextFile before reading any entry, and still
 * handles that entry when it returns FALSE.
 */
#include "afx_file_find.h"

BOOL CFileFind::FindFile(const wchar_t* pattern) {
  Close();
  CString text(pattern);
  // GetFilePath puts this root before each name; a pattern without a backslash gives an empty
  // root.
  root_ = text.BeforeLastBackslash();
  search_ = FindFirstFileW(pattern, &next_);
  if (search_ == INVALID_HANDLE_VALUE) return FALSE;
  hasNext_ = true;
  return TRUE;
}

BOOL CFileFind::FindNextFile() {
  if (search_ == INVALID_HANDLE_VALUE || !hasNext_) return FALSE;
  found_ = next_;
  hasNext_ = FindNextFileW(search_, &next_) != 0;
  return hasNext_ ? TRUE : FALSE;
}

void CFileFind::Close() {
  if (search_ != INVALID_HANDLE_VALUE) FindClose(search_);
  search_ = INVALID_HANDLE_VALUE;
  hasNext_ = false;
}

BOOL CFileFind::IsDots() const {
  const wchar_t* name = found_.cFileName;
  return IsDirectory() && name[0] == L'.' && (name[1] == L'\0' || (name[1] == L'.' && name[2] == L'\0'));
}

BOOL CFileFind::MatchesMask(DWORD mask) const { return (found_.dwFileAttributes & mask) != 0; }
