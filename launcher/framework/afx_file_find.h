// The framework's file finder: walks the entries that match a pattern.
#pragma once

#include <windows.h>

#include "afx_string.h"

class CFileFind {
 public:
  CFileFind() = default;
  CFileFind(const CFileFind&) = delete;
  CFileFind& operator=(const CFileFind&) = delete;
  ~CFileFind() { Close(); }

  // Starts the search; FALSE when nothing matches.
  BOOL FindFile(const wchar_t* pattern);
  // Moves to the next entry; FALSE when the entry it moved to is the last one.
  BOOL FindNextFile();
  void Close();

  BOOL IsDots() const;
  BOOL IsDirectory() const { return MatchesMask(FILE_ATTRIBUTE_DIRECTORY); }
  BOOL MatchesMask(DWORD mask) const;
  CString GetFileName() const { return CString(found_.cFileName); }
  CString GetFilePath() const { return root_ + L"\\" + GetFileName(); }

 private:
  HANDLE search_ = INVALID_HANDLE_VALUE;
  WIN32_FIND_DATAW found_ = {};
  WIN32_FIND_DATAW next_ = {};
  bool hasNext_ = false;
  CString root_;
};
