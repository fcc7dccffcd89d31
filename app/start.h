// The program's start, one for every platform: the process guarded first, then the
// platform's own part opens its window system and makes its backend, the resources go to
// the framework, the one application object runs, and the platform's part ends it.
#pragma once

namespace app {

class Platform {
 public:
  virtual ~Platform() = default;
  // What the platform needs before the program runs (its toolkit's application object, a
  // display) and its backend; false, having said why, when the program cannot run here.
  virtual bool Open() = 0;
  // What the platform does once the program has ended with `status`, its backend still
  // alive.
  virtual void Close(int /*status*/) {}
};

// The program's exit status: 1 when it cannot start.
int Start(Platform& platform);

}  // namespace app
