// blockwright: the desktop calculator, in a real window on Qt 6 Widgets.
#include <QApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "app/ortolan_app.h"
#include "ui/resources.h"
#include "winsys/qt/qt_backend.h"

namespace {

bool HasDisplay() {
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
    const char* value = std::getenv(name);
    if (value != nullptr && *value != '\0') return true;
  }
  return false;
}

// For the startup benchmark: with BLOCKWRIGHT_REPORT_FIRST_FRAME set, once the first window
// has painted, the program prints the wall-clock time of that moment and its peak resident
// memory, and ends.
class FirstFrameProbe : public QObject {
 public:
  bool eventFilter(QObject* target, QEvent* event) override {
    if (!reported_ && event->type() == QEvent::Paint && target->isWidgetType() &&
        static_cast<QWidget*>(target)->isWindow()) {
      reported_ = true;
      QTimer::singleShot(0, [] { Report(); });  // after the whole frame
    }
    return false;
  }

 private:
  static void Report() {
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    std::string line, peak = "?";
    for (std::ifstream status("/proc/self/status"); std::getline(status, line);)
      if (line.rfind("VmHWM:", 0) == 0) peak = line.substr(6);
    std::printf("first-frame-ns %lld peak-rss-kb %lld\n",
                static_cast<long long>(std::chrono::nanoseconds(now).count()),
                std::atoll(peak.c_str()));
    std::fflush(stdout);
    std::_Exit(0);
  }
  bool reported_ = false;
};

}  // namespace

int main(int argc, char** argv) {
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
  FirstFrameProbe probe;
  if (std::getenv("BLOCKWRIGHT_REPORT_FIRST_FRAME") != nullptr)
    application.installEventFilter(&probe);
  winsys::qt::QtBackend backend;
  winsys::AfxSetResources(&ui::ProgramResources());
  // The one application object, constructed before main, is the one the framework runs.
  if (winsys::AfxGetApp() != &app::theApp) return 1;
  return winsys::AfxWinMain();
}
