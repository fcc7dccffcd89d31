// blockwright.exe: the desktop calculator in a native Windows window.
#include <optional>

#include "app/start.h"
#include "winsys/win32/win32_backend.h"

// clang-format off
#include "winsys/win32/platform.h"
// clang-format on

namespace {

class Win32Platform final : public app::Platform {
 public:
  explicit Win32Platform(HINSTANCE instance) : instance_(instance) {}

  bool Open() override {
    backend_.emplace(instance_);
    return true;
  }

 private:
  HINSTANCE instance_;
  std::optional<winsys::win32::Win32Backend> backend_;
};

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
  Win32Platform platform(instance);
  return app::Start(platform);
}
