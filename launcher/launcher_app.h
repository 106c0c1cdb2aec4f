// The launcher's application object: its start-up is the whole program.
#pragma once

#include "framework/afx_app.h"

class CQVToolLauncherApp : public CWinApp {
 public:
  CQVToolLauncherApp();
  ~CQVToolLauncherApp() override;

  BOOL InitInstance() override;
  int ExitInstance() override;

  DECLARE_MESSAGE_MAP()
};

extern CQVToolLauncherApp theLauncherApp;
