#include "winsys/app.h"

#include "winsys/window_system.h"

namespace winsys {
namespace {
CWinApp* g_app = nullptr;
}  // namespace

CWinApp::CWinApp() {
  g_app = this;
  AfxSetCommandFallback(this);
}

CWinApp::~CWinApp() {
  if (g_app != this) return;
  g_app = nullptr;
  AfxSetCommandFallback(nullptr);
}

BEGIN_MESSAGE_MAP(CWinApp, CCmdTarget)
ON_COMMAND(ID_HELP, OnHelp)
END_MESSAGE_MAP()

CWinApp* AfxGetApp() { return g_app; }

int AfxWinMain() {
  CWinApp* app = AfxGetApp();
  if (app == nullptr) return 1;
  app->SetExitCode(0);
  if (!app->InitInstance()) return app->ExitInstance();
  return app->Run();
}

BOOL InitCommonControlsEx(const INITCOMMONCONTROLSEX* init) {
  if (init == nullptr || init->dwSize != sizeof(INITCOMMONCONTROLSEX)) return FALSE;
  AfxWindowSystem().InitCommonControls(init->dwICC);
  return TRUE;
}

}  // namespace winsys
