#include "app/ortolan_app.h"

#include "ui/ortolan_dlg.h"
#include "ui/program_resources.h"
#include "winsys/window_system.h"

namespace app {

using namespace winsys;

COrtolanApp theApp;

BEGIN_MESSAGE_MAP(COrtolanApp, CWinApp)
ON_COMMAND(ID_HELP, OnHelp)
END_MESSAGE_MAP()

BOOL COrtolanApp::InitInstance() {
  const INITCOMMONCONTROLSEX init = {sizeof(INITCOMMONCONTROLSEX), ICC_WIN95_CLASSES};
  InitCommonControlsEx(&init);
  CWinApp::InitInstance();
  ui::COrtolanDlg dialog;
  m_pMainWnd = &dialog;
  if (dialog.DoModal() == -1) {
    // No window could be made: said in a message box without an owner, where the system
    // can still show one, and in the exit status.
    AfxWindowSystem().MessageBox(nullptr, ui::kNoWindow, "Blockwright", MB_OK | MB_ICONERROR);
    SetExitCode(ui::kStartFailed);
  }
  m_pMainWnd = nullptr;  // the dialog goes with this scope
  return FALSE;
}

}  // namespace app
