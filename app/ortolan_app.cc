#include "app/ortolan_app.h"

#include "ui/ortolan_dlg.h"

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
  dialog.DoModal();
  m_pMainWnd = nullptr;  // the dialog goes with this scope
  return FALSE;
}

}  // namespace app
