/*
 * Implements the CString members that need more than one line; the text lives in a std::wstring,
 * and each transformation returns a new CString.
 */
#include "afx_string.h"

#include "afx_app.h"

BOOL CString::LoadString(UINT id) {
  // A string-table entry is read in place: length 0 means absent.
  const wchar_t* entry = nullptr;
  // With a buffer length of 0, LoadStringW stores a read-only pointer to the resource text in
  // entry and returns its length. That text has no terminator, so it is copied by its count.
  const int length = LoadStringW(AfxGetResourceHandle(), id, reinterpret_cast<LPWSTR>(&entry), 0);
  if (length <= 0 || !entry) {
    text_.clear();
    return FALSE;
  }
  text_.assign(entry, static_cast<size_t>(length));
  return TRUE;
}

CString CString::BeforeLastBackslash() const {
  const size_t slash = text_.rfind(L'\\');
  return slash == std::wstring::npos ? CString() : CString(text_.substr(0, slash));
}

CString CString::UpperAscii() const {
  std::wstring upper = text_;
  for (auto& c : upper)
    if (c >= L'a' && c <= L'z') c = static_cast<wchar_t>(c - L'a' + L'A');
  return upper;
}

int CString::Find(const wchar_t* part) const {
  const size_t at = text_.find(part);
  return at == std::wstring::npos ? -1 : static_cast<int>(at);
}
