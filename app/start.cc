#include "app/start.h"

#include "app/ortolan_app.h"
#include "calc/process_guard.h"
#include "ui/program_resources.h"
#include "winsys/app.h"

namespace app {

int Start(Platform& platform) {
  calc::GuardProcess();
  if (!platform.Open()) return 1;
  winsys::AfxSetResources(&ui::ProgramResources());
  // The one application object, constructed before main, is the one the framework runs.
  const int status = winsys::AfxGetApp() == &theApp ? winsys::AfxWinMain() : 1;
  platform.Close(status);
  return status;
}

}  // namespace app
