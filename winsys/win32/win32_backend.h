// The window-system backend on the Win32 API itself. Dialogs are made by the platform's
// dialog manager from in-memory templates of the same dialog templates, so that dialog
// units and the dialog font, the controls, typing, upper-casing, the edit limit, pasting,
// radio groups, the default button's look, the system menu, the status bar control and
// message boxes are the platform's own; the dialog keys are the core's (below). What the person does comes back
// to the core from the platform's notifications (BN_CLICKED, EN_CHANGE, WM_SYSCOMMAND,
// menu commands), and the platform's paint-time colour queries go to the dialog code.
//
// Where the layer's rules and the platform's differ, the layer's hold:
// - a text set by the program notifies EN_CHANGE once, from the core, changed or not; the
//   edit control's own notification of a set is not passed on;
// - the dialog keys of a dialog of ours are the core's (WindowSystem::PressKey): Enter
//   presses nothing when the default button is disabled (the dialog manager would send
//   IDOK instead), Tab and Shift+Tab walk the WS_TABSTOP controls in template order
//   (Wine's dialog manager also stops at the checked radio button of a group), and the
//   default frame is on the button Enter presses (the dialog manager leaves it on the
//   button that had the focus when a click moves it into a field);
// - the platform's own system commands (move, size, minimise, the menu's keyboard) are
//   carried out by the platform; the program sees Close and its own items.
//
// Native handles are kept in the records (Window::native holds the window's HWND).
#pragma once

#include <memory>

#include "winsys/backend.h"
#include "winsys/window_system.h"

struct HICON__;

namespace winsys::win32 {

class Win32Backend final : public Backend {
 public:
  // `instance`: the module whose resources hold the icons (null: the program's own). Its
  // window system becomes the process's for the backend's lifetime.
  explicit Win32Backend(void* instance = nullptr);
  ~Win32Backend() override;
  Win32Backend(const Win32Backend&) = delete;
  Win32Backend& operator=(const Win32Backend&) = delete;

 private:
  struct Native;
  friend struct Native;
  friend bool HandlePendingMessages(Win32Backend& backend);

  // The platform's icon for a resource icon at a size in pixels (cached; null for none).
  HICON__* NativeIcon(HICON icon, int size);

  BaseUnits DialogBaseUnits(const FontTemplate& font) override;
  int TextWidth(const Window& control, std::string_view text) override;
  CRect WorkArea() override;
  int SystemMetric(int index) override;
  bool CreateNative(Window& dialog, const DialogTemplate& from) override;
  void DestroyNative(Window& dialog) override;
  bool CreateNativeStatusBar(Window& bar) override;
  bool HasSystemMenu() const override { return true; }
  void Show(Window& window, Aspect aspect) override;
  bool IsIconic(const Window& dialog) override;
  CRect WindowRect(const Window& dialog) override;
  CRect ClientRect(const Window& dialog) override;
  void ScheduleRepaint() override;
  bool RepaintNative(Window& window) override;
  void RunModal(Window& dialog) override;
  void EndModal(Window& dialog) override;
  int RunMessageBox(const MessageBoxRecord& box, Window* owner) override;
  // Painting a minimised window's icon, into the device context of the paint under way.
  void EraseIconBackground(Window& dialog, HDC dc) override;
  void DrawIcon(HDC dc, int x, int y, HICON icon) override;

  WindowSystem core_{*this};
  std::unique_ptr<Native> native_;
};

}  // namespace winsys::win32
