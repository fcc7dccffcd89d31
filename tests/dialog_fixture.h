// Runs the program on the in-memory desktop: the test writes the person's steps with
// Then(), and Run() starts the application object, whose modal runs take the steps one by
// one whenever the program waits.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "app/ortolan_app.h"
#include "calc/calculate.h"
#include "headless_screen.h"
#include "ui/ids.h"
#include "ui/program_resources.h"
#include "winsys/headless/desktop.h"

namespace dialogtest {

using winsys::headless::Key;
using namespace ui;

// What Calculate itself gives, for comparison with what the window shows; the selections as
// the dialog's numbers or as their names.
template <class A, class K, class M>
std::string Expected(const std::string& data, const std::string& key, A action, K keyLength,
                     M method) {
  calc::KeyBuffers material;
  return std::string(calc::Calculate(data, key, calc::Action(action), calc::KeyLength(keyLength),
                                     calc::Method(method), material.View())
                         .strResult.view());
}

class DialogTest : public testing::Test {
 protected:
  void SetUp() override { winsys::AfxSetResources(&resources_); }
  void TearDown() override { winsys::AfxSetResources(nullptr); }

  // A step of the person, with the desktop in hand for what only it reads and models.
  void Then(std::function<void(Desktop&)> step) {
    screen_.Then([this, step = std::move(step)](Screen&) { step(desk_); });
  }
  // The program from start to end; returns what InitInstance returned.
  winsys::BOOL Run() { return app::theApp.InitInstance(); }

  winsys::ResourceSet resources_ = ProgramResources();
  HeadlessScreen screen_;
  Desktop& desk_ = screen_.desk();
};

// The same scenarios on each backend: the in-memory desktop and the platform's real windows.
class Scenario : public testing::TestWithParam<BackendKind> {
 protected:
  void SetUp() override {
    winsys::AfxSetResources(&resources_);
    screen_ = MakeScreen(GetParam());
  }
  void TearDown() override {
    screen_.reset();
    winsys::AfxSetResources(nullptr);
  }

  void Then(Screen::Step step) { screen_->Then(std::move(step)); }
  winsys::BOOL Run() { return app::theApp.InitInstance(); }

  winsys::ResourceSet resources_ = ProgramResources();
  std::unique_ptr<Screen> screen_;
};

inline std::string BackendName(const testing::TestParamInfo<BackendKind>& info) {
  switch (info.param) {
    case BackendKind::kHeadless:
      return "Headless";
    case BackendKind::kQt:
      return "Qt";
    case BackendKind::kWin32:
      return "Win32";
    case BackendKind::kWeb:
      return "Web";
  }
  return "";
}

// The in-memory desktop, and the real windows of this platform.
#if defined(_WIN32)
inline constexpr BackendKind kRealBackend = BackendKind::kWin32;
#elif defined(__EMSCRIPTEN__)
inline constexpr BackendKind kRealBackend = BackendKind::kWeb;
#else
inline constexpr BackendKind kRealBackend = BackendKind::kQt;
#endif

#define INSTANTIATE_ON_EVERY_BACKEND(suite)                                                        \
  INSTANTIATE_TEST_SUITE_P(Backends, suite, testing::Values(BackendKind::kHeadless, kRealBackend), \
                           BackendName)

inline const std::string kK1 = "0123456789ABCDEF";
inline const std::string kK2 = "23456789ABCDEF01";
inline const std::string kK3 = "456789ABCDEF0123";
inline const std::string kBlock = "5468652071756663";

}  // namespace dialogtest
