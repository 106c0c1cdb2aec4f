// The framework's wide string, with the string-table loading the launcher uses.
#pragma once

#include <windows.h>

#include <string>

class CString {
 public:
  CString() = default;
  CString(const wchar_t* text) : text_(text ? text : L"") {}
  CString(const std::wstring& text) : text_(text) {}

  // Reads entry id of the module's string table; an absent entry reads as empty.
  BOOL LoadString(UINT id);

  int GetLength() const { return static_cast<int>(text_.size()); }
  bool IsEmpty() const { return text_.empty(); }
  operator const wchar_t*() const { return text_.c_str(); }
  const std::wstring& str() const { return text_; }

  // Cuts the text before its last backslash; a text without one becomes empty.
  CString BeforeLastBackslash() const;
  // Only the letters a to z change.
  CString UpperAscii() const;
  int Find(const wchar_t* part) const;

  CString& operator+=(const CString& more) {
    text_ += more.text_;
    return *this;
  }
  friend CString operator+(CString left, const CString& right) { return left += right; }
  friend bool operator==(const CString& a, const CString& b) { return a.text_ == b.text_; }
  friend bool operator!=(const CString& a, const CString& b) { return a.text_ != b.text_; }
  friend bool operator==(const CString& a, const wchar_t* b) { return a.text_ == b; }
  friend bool operator!=(const CString& a, const wchar_t* b) { return a.text_ != b; }

 private:
  std::wstring text_;
};
