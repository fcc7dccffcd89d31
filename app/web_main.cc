// blockwright.js: the desktop calculator in a web page, on WebAssembly.
#include "app/ortolan_app.h"
#include "calc/process_guard.h"
#include "ui/program_resources.h"
#include "winsys/web/web_backend.h"

int main() {
  calc::GuardProcess();
  winsys::web::WebBackend backend;
  winsys::AfxSetResources(&ui::ProgramResources());
  // The one application object, constructed before main, is the one the framework runs.
  const int status = winsys::AfxGetApp() == &app::theApp ? winsys::AfxWinMain() : 1;
  backend.SayEnded();
  return status;
}
