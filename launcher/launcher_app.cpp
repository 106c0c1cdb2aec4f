/*
 * Defines the launcher's application object, whose global instance registers itself with the
 * framework before wWinMain runs. Its InitInstance runs the package launcher only when
 * AcquireSingleInstanceMutex succeeds, then returns FALSE, so AfxWinMain goes straight to
 * ExitInstance.
 */
#include "launcher_app.h"

#include "package_launch.h"
#include "single_instance.h"

BEGIN_MESSAGE_MAP(CQVToolLauncherApp, CWinApp)
ON_COMMAND(ID_HELP, &CWinApp::OnHelp)
END_MESSAGE_MAP()

CQVToolLauncherApp::CQVToolLauncherApp() = default;
CQVToolLauncherApp::~CQVToolLauncherApp() = default;

CQVToolLauncherApp theLauncherApp;

BOOL CQVToolLauncherApp::InitInstance() {
  CWinApp::InitInstance();
  SetRegistryKey(L"Local AppWizard-Generated Applications");
  if (AcquireSingleInstanceMutex(L"QVToolLauncher_QVLauncher")) RunPackageLauncher();
  // No window: the framework ends the program through ExitInstance.
  return FALSE;
}

int CQVToolLauncherApp::ExitInstance() { return CWinApp::ExitInstance(); }
