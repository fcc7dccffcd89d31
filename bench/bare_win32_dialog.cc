// The Windows startup benchmark's counterpart: a bare Win32 dialog from the same dialog
// template (22 controls, the same font), with a menu bar and a status bar, made straight
// by the platform's dialog manager and run by a plain message loop; nothing of the
// program's window-system layer or dialog code. Built with the same first-frame probe as
// the program (win32_first_frame_probe.cc).
#include <vector>

#include "ui/ids.h"
#include "ui/program_resources.h"
#include "winsys/win32/dialog_template.h"

// clang-format off
#include "winsys/win32/platform.h"
// clang-format on

namespace {

INT_PTR CALLBACK BareProc(::HWND dialog, UINT message, WPARAM wParam, LPARAM) {
  if (message == WM_COMMAND && (LOWORD(wParam) == IDCANCEL || LOWORD(wParam) == IDOK)) {
    PostQuitMessage(0);
    return TRUE;
  }
  if (message == WM_CLOSE) {
    DestroyWindow(dialog);
    PostQuitMessage(0);
    return TRUE;
  }
  return FALSE;
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
  const winsys::DialogTemplate& main = ui::ProgramResources().dialogs.at(ui::IDD_MAIN_DIALOG);
  const std::vector<std::uint16_t> record =
      winsys::win32::DialogTemplateRecord(main, main.style & ~WS_VISIBLE);
  ::HWND dialog = CreateDialogIndirectParamW(
      instance, reinterpret_cast<LPCDLGTEMPLATEW>(record.data()), nullptr, BareProc, 0);
  ::HMENU menu = CreateMenu();
  AppendMenuW(menu, MF_STRING, ui::ID_ABOUT, L"About");
  SetMenu(dialog, menu);
  INITCOMMONCONTROLSEX classes{sizeof classes, ICC_BAR_CLASSES};
  InitCommonControlsEx(&classes);
  ::HWND bar = CreateWindowExW(0, STATUSCLASSNAMEW, L"", WS_CHILD | WS_VISIBLE, 0, 0, 0, 0, dialog,
                               nullptr, instance, nullptr);
  SendMessageW(bar, SB_SETTEXTW, 0, reinterpret_cast<LPARAM>(L"Bare dialog"));
  ShowWindow(dialog, SW_SHOW);
  MSG message;
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    if (!IsDialogMessageW(dialog, &message)) {
      TranslateMessage(&message);
      DispatchMessageW(&message);
    }
  }
  return 0;
}
