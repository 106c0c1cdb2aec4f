// The part of an application framework the launcher stands on: the application
// object and its start-up, the message map and the resource module.
#pragma once

#include <windows.h>

class CWinApp;

// Message maps: the command handlers of a class, chained to its base class's map.
typedef void (CWinApp::*AFX_PMSG)();

struct AFX_MSGMAP_ENTRY {
  UINT nMessage;
  UINT nCode;
  UINT nID;
  UINT nLastID;
  UINT_PTR nSig;
  AFX_PMSG pfn;
};

struct AFX_MSGMAP {
  const AFX_MSGMAP* (*pfnGetBaseMap)();
  const AFX_MSGMAP_ENTRY* lpEntries;
};

enum { AfxSig_end = 0, AfxSig_vv = 1 };

#ifndef ID_HELP
#define ID_HELP 0xE146
#endif

#define DECLARE_MESSAGE_MAP()                     \
 protected:                                       \
  static const AFX_MSGMAP* GetThisMessageMap();   \
  const AFX_MSGMAP* GetMessageMap() const override;

#define BEGIN_MESSAGE_MAP(theClass, baseClass)                                     \
  const AFX_MSGMAP* theClass::GetMessageMap() const { return GetThisMessageMap(); } \
  const AFX_MSGMAP* theClass::GetThisMessageMap() {                                \
    typedef baseClass TheBaseClass;                                                \
    static const AFX_MSGMAP_ENTRY _messageEntries[] = {
#define ON_COMMAND(id, memberFxn) \
  {WM_COMMAND, 0, static_cast<UINT>(id), static_cast<UINT>(id), AfxSig_vv, static_cast<AFX_PMSG>(memberFxn)},
#define END_MESSAGE_MAP()                                                        \
  {0, 0, 0, 0, AfxSig_end, nullptr}};                                            \
  static const AFX_MSGMAP messageMap = {&TheBaseClass::GetThisMessageMap, &_messageEntries[0]}; \
  return &messageMap;                                                            \
  }

class CWinApp {
 public:
  explicit CWinApp(const wchar_t* appName = nullptr);
  virtual ~CWinApp();

  virtual const AFX_MSGMAP* GetMessageMap() const;
  virtual BOOL InitInstance();
  virtual int Run();
  virtual int ExitInstance();

  void OnHelp();

  const wchar_t* m_pszAppName = nullptr;
  const wchar_t* m_pszRegistryKey = nullptr;

 protected:
  static const AFX_MSGMAP* GetThisMessageMap();
  // Only recorded: nothing here reads or writes profile settings.
  void SetRegistryKey(const wchar_t* registryKey) { m_pszRegistryKey = registryKey; }

 private:
  wchar_t appName_[MAX_PATH] = {};
};

CWinApp* AfxGetApp();
HINSTANCE AfxGetResourceHandle();

// The wide-character entry's work: InitInstance, then Run or, when it fails, ExitInstance.
int AfxWinMain(HINSTANCE instance);
