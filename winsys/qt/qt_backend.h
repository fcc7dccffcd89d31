// The window-system backend on Qt 6 Widgets: real windows for the core's records, built
// from the same dialog templates. What Qt gives natively is used as it is: typing, the
// exclusive radio groups, modal loops and message boxes. Where Qt differs from the window
// system the dialog code is written for, the widgets are made to behave as it does:
//
// - a paste takes the clipboard's first line only, and under ES_UPPERCASE typed letters
//   become capitals (a validator); the edit limit holds for both;
// - the dialog keys (Enter, Esc, Tab, Shift+Tab, Alt+F4, F1) are the core's: each is handed
//   to WindowSystem::PressKey and Qt's own handling of it is kept out, so that Enter
//   presses the core's default button, Tab walks the WS_TABSTOP controls in template order,
//   and Esc and the close box give the dialog's Cancel command and its Close system
//   command; only the dialog code ends a dialog;
// - a read-only edit without a colour of its own is drawn on the dialog's background;
// - Qt on Linux has no access to the window manager's system menu, so there is none;
// - a dialog and a message box offer the window manager no resizing, and are centred again,
//   frames counted, once the window manager has framed them (qt_x11.h).
//
// Dialog units are converted with the dialog font's own metrics; "MS Shell Dlg" is the
// desktop's sans-serif font at the same point size. The menu bar sits above the client
// area, so control positions count from below it.
#pragma once

#include <memory>
#include <vector>

#include "winsys/backend.h"
#include "winsys/qt/qt_x11.h"
#include "winsys/window_system.h"

class QObject;
class QWidget;

namespace winsys::qt {

class QtBackend final : public Backend {
 public:
  // Needs the QApplication to exist; its window system becomes the process's for the
  // backend's lifetime.
  QtBackend();
  ~QtBackend() override;

  // The widget of a window: the dialog's top-level widget, or the control's.
  static QWidget* Widget(HWND window);

  struct NativeDialog;

 private:
  BaseUnits DialogBaseUnits(const FontTemplate& font) override;
  int TextWidth(const Window& control, std::string_view text) override;
  CRect WorkArea() override;
  bool CreateNative(Window& dialog, const DialogTemplate& from) override;
  void DestroyNative(Window& dialog) override;
  bool CreateNativeStatusBar(Window& bar) override;
  void Show(Window& window, Aspect aspect) override;
  bool IsIconic(const Window& dialog) override;
  CRect WindowRect(const Window& dialog) override;
  void ScheduleRepaint() override;
  void RunModal(Window& dialog) override;
  void EndModal(Window& dialog) override;
  int RunMessageBox(const MessageBoxRecord& box, Window* owner) override;

  // One for each aspect.
  void ShowText(Window& window);
  void ShowEnabled(Window& window);
  void ShowCheck(Window& window);
  void ShowLimit(Window& window);
  void ShowDefaultFrame(Window& dialog);
  void ShowColours(Window& edit);
  void ShowPlace(Window& window);
  void ShowIcon(Window& dialog);
  void ShowStatusPanes(Window& bar);
  void MakeMenuBar(Window& dialog, NativeDialog& native, int width);
  QWidget* MakeControl(Window& control, QWidget* parent, NativeDialog& native);

  WindowSystem core_{*this};
  // The context of the backend's connections and timers, which end with it.
  std::unique_ptr<QObject> context_;
  std::vector<std::unique_ptr<NativeDialog>> dialogs_;
  FrameWatch frames_;
  bool repaintPending_ = false;
};

}  // namespace winsys::qt
