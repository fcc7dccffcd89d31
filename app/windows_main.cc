// blockwright.exe: the desktop calculator in a native Windows window.
#include "app/ortolan_app.h"
#include "calc/process_guard.h"
#include "ui/program_resources.h"
#include "winsys/win32/win32_backend.h"

// clang-format off
#include "winsys/win32/platform.h"
// clang-format on

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
  calc::GuardProcess();
  winsys::win32::Win32Backend backend(instance);
  winsys::AfxSetResources(&ui::ProgramResources());
  // The one application object, constructed before main, is the one the framework runs.
  if (winsys::AfxGetApp() != &app::theApp) return 1;
  return winsys::AfxWinMain();
}
