// blockwright.js: the desktop calculator in a web page, on WebAssembly.
#include <optional>

#include "app/start.h"
#include "winsys/web/web_backend.h"

namespace {

class WebPlatform final : public app::Platform {
 public:
  bool Open() override {
    backend_.emplace();
    return true;
  }
  // The page says that the program has ended and offers to start it again.
  void Close(int) override { backend_->SayEnded(); }

 private:
  std::optional<winsys::web::WebBackend> backend_;
};

}  // namespace

int main() {
  WebPlatform platform;
  return app::Start(platform);
}
