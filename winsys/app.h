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
  // The process's exit code: 0, unless the program set another during the run.
  virtual int ExitInstance() { return exitCode_; }
  void SetExitCode(int code) { exitCode_ = code; }
  // The message loop after a successful InitInstance: this framework's programs are
  // dialogs that have ended by then, so it returns at once.
  virtual int Run() { return ExitInstance(); }

  CWnd* m_pMainWnd = nullptr;

 protected:
  void OnHelp() {}  // no help content: the Help command shows nothing

  DECLARE_MESSAGE_MAP()

 private:
  int exitCode_ = 0;
};

CWinApp* AfxGetApp();

// Start-up: InitInstance of the one application object, then the loop only if it asks for
// one. Returns the process's exit code, which each run starts at 0.
int AfxWinMain();

// Makes the common control classes available (the status bar's among them).
BOOL InitCommonControlsEx(const INITCOMMONCONTROLSEX* init);

}  // namespace winsys
