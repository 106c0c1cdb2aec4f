/*
 * Holds the one application object and drives start-up: constructing a CWinApp records it as what
 * AfxGetApp returns, and AfxWinMain calls its InitInstance, then Run's message loop, or
 * ExitInstance at once when InitInstance returns FALSE. The map here ends every message-map chain,
 * with no base map.
 */
#include "afx_app.h"

namespace {
CWinApp* g_app = nullptr;
}

CWinApp::CWinApp(const wchar_t* appName) {
  g_app = this;
  if (appName) {
    m_pszAppName = appName;
    return;
  }
  // No name given: the program file's name without its extension.
  wchar_t path[MAX_PATH] = {};
  GetModuleFileNameW(nullptr, path, MAX_PATH);
  // GetModuleFileNameW can leave a cut path without a terminator, so the last slot is forced to
  // end it.
  path[MAX_PATH - 1] = L'\0';
  const wchar_t* name = path;
  for (const wchar_t* p = path; *p; ++p)
    if (*p == L'\\' || *p == L'/') name = p + 1;
  lstrcpynW(appName_, name, MAX_PATH);
  // Every dot becomes a terminator, so the name ends at the first one: "tool.v2.exe" gives "tool".
  for (wchar_t* p = appName_; *p; ++p)
    if (*p == L'.') *p = L'\0';
  m_pszAppName = appName_;
}

CWinApp::~CWinApp() {
  if (g_app == this) g_app = nullptr;
}

const AFX_MSGMAP* CWinApp::GetThisMessageMap() {
  static const AFX_MSGMAP_ENTRY entries[] = {{0, 0, 0, 0, AfxSig_end, nullptr}};
  static const AFX_MSGMAP map = {nullptr, &entries[0]};
  return &map;
}

const AFX_MSGMAP* CWinApp::GetMessageMap() const { return GetThisMessageMap(); }

BOOL CWinApp::InitInstance() { return TRUE; }

int CWinApp::Run() {
  MSG msg;
  // The loop ends on WM_QUIT, when GetMessageW returns 0, and also on an error, when it returns
  // -1.
  while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
  ExitInstance();
  return static_cast<int>(msg.wParam);
}

int CWinApp::ExitInstance() { return 0; }

void CWinApp::OnHelp() {}

CWinApp* AfxGetApp() { return g_app; }

HINSTANCE AfxGetResourceHandle() { return GetModuleHandleW(nullptr); }

int AfxWinMain(HINSTANCE) {
  CWinApp* app = AfxGetApp();
  if (!app) return -1;
  if (!app->InitInstance()) return app->ExitInstance();
  return app->Run();
}
