// The application object: starts the program, runs the main dialog modally and ends the
// program when the dialog closes.
#pragma once

#include "winsys/app.h"

namespace app {

class COrtolanApp : public winsys::CWinApp {
 public:
  COrtolanApp() = default;
  ~COrtolanApp() override = default;

  // Runs the main dialog; always FALSE, so that no message loop starts and the program
  // ends with the dialog.
  winsys::BOOL InitInstance() override;

 protected:
  DECLARE_MESSAGE_MAP()
};

extern COrtolanApp theApp;

}  // namespace app
