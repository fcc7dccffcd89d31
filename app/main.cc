// blockwright: the desktop calculator, in a real window on Qt 6 Widgets.
#include <QApplication>
#include <cstdio>
#include <cstdlib>
#include <optional>

#include "app/erased_frees.h"
#include "app/start.h"
#include "winsys/qt/qt_backend.h"

namespace {

bool HasDisplay() {
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
    const char* value = std::getenv(name);
    if (value != nullptr && *value != '\0') return true;
  }
  return false;
}

class QtPlatform final : public app::Platform {
 public:
  QtPlatform(int& argc, char** argv) : argc_(argc), argv_(argv) {}

  bool Open() override {
    if (!HasDisplay()) {
      std::fprintf(stderr,
                   "blockwright: no display to open the window on.\n"
                   "Run it in a desktop session, or under a virtual one: xvfb-run make run.\n"
                   "For calculations without a window there is blockwright-cli "
                   "(blockwright-cli --help).\n");
      return false;
    }
    application_.emplace(argc_, argv_);
    QApplication::setApplicationName("Blockwright");
    backend_.emplace();
    return true;
  }

 private:
  int& argc_;
  char** argv_;
  std::optional<QApplication> application_;
  std::optional<winsys::qt::QtBackend> backend_;  // ends before the application object
};

}  // namespace

int main(int argc, char** argv) {
  app::EraseFreedBlocks(argv);
  QtPlatform platform(argc, argv);
  return app::Start(platform);
}
