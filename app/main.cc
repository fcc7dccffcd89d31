// blockwright: the desktop calculator, in a real window on Qt 6 Widgets.
#include <QApplication>
#include <cstdio>
#include <cstdlib>

#include "app/erased_frees.h"
#include "app/ortolan_app.h"
#include "calc/process_guard.h"
#include "ui/program_resources.h"
#include "winsys/qt/qt_backend.h"

namespace {

bool HasDisplay() {
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
    const char* value = std::getenv(name);
    if (value != nullptr && *value != '\0') return true;
  }
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  app::EraseFreedBlocks(argv);
  calc::GuardProcess();
  if (!HasDisplay()) {
    std::fprintf(stderr,
                 "blockwright: no display to open the window on.\n"
                 "Run it in a desktop session, or under a virtual one: xvfb-run make run.\n"
                 "For calculations without a window there is blockwright-cli "
                 "(blockwright-cli --help).\n");
    return 1;
  }
  QApplication application(argc, argv);
  QApplication::setApplicationName("Blockwright");
  winsys::qt::QtBackend backend;
  winsys::AfxSetResources(&ui::ProgramResources());
  // The one application object, constructed before main, is the one the framework runs.
  if (winsys::AfxGetApp() != &app::theApp) return 1;
  return winsys::AfxWinMain();
}
