// The application object: one per program, constructed before start-up.
#pragma once

#include "winsys/wnd.h"

namespace winsys {

class CWinApp : public CCmdTarget {
 public:
  CWinApp();
  ~CWinApp() override;
  CWinApp(const CWinApp&) = delete;
  CWinApp& operator=(const CWinApp&) = delete;

  virtual BOOL InitInstance() { return TRUE; }
  virtual int ExitInstance() { return 0; }
  // The message loop after a successful InitInstance: this framework's programs are
  // dialogs that have ended by then, so it returns at once.
  virtual int Run() { return ExitInstance(); }

  CWnd* m_pMainWnd = nullptr;

 protected:
  void OnHelp() {}  // no help content: the Help command shows nothing

  DECLARE_MESSAGE_MAP()
};

CWinApp* AfxGetApp();

// Start-up: InitInstance of the one application object, then the loop only if it asks for
// one. Returns the process's exit code.
int AfxWinMain();

// Makes the common control classes available (the status bar's among them).
BOOL InitCommonControlsEx(const INITCOMMONCONTROLSEX* init);

}  // namespace winsys
