// A window system in memory, for tests: the shared core's records are the whole screen,
// and what a platform adds is modelled where the dialog code relies on it:
//
// - typing takes characters up to the edit limit (pasting too, from the clipboard's first
//   line), turns letters into capitals under ES_UPPERCASE, and is refused by read-only and
//   disabled controls;
// - Enter, Esc, Tab, Alt+F4, F1 and the close box act as on a dialog;
// - a dialog has a frame, a title bar and a menu bar of fixed sizes, and a system menu;
// - repaint requests are answered after every action of the person;
// - whenever the program waits for the person (a modal run, a message box), the desktop
//   hands the turn to whoever acts as the person (WhenWaiting); with nobody there, a dialog
//   ends at once with -1 and a box with OK;
// - brushes are counted, and the next one can be made to fail.
//
// Input to anything but the top window, or to a disabled or hidden control, is ignored, as
// the real window system ignores it.
#pragma once

#include <functional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "winsys/backend.h"
#include "winsys/window_system.h"

namespace winsys::headless {

using Key = DialogKey;

class Desktop final : public Backend {
 public:
  // Its window system becomes the process's for the desktop's lifetime.
  Desktop() = default;

  // Called each time the program waits for the person, until the run or the box ends.
  void WhenWaiting(std::function<void()> turn) { waiting_ = std::move(turn); }

  // Knobs of the modelled system.
  void SetSystemMenuAvailable(bool available) { systemMenuAvailable_ = available; }
  void FailStatusBarCreation(bool fail) { failStatusBar_ = fail; }
  void FailDialogCreation(bool fail) { failDialog_ = fail; }
  void SetIconicClientSize(int width, int height) { iconicClient_ = {0, 0, width, height}; }
  void FailNextBrush() { failNextBrush_ = true; }
  // A window manager that frames a dialog only once it shows, as one on X11 does: the frame
  // grows the outer rectangle from its top left by these many pixels on each side.
  void FrameWhenShown(const CRect& extents) { lateFrame_ = extents; }

  // Reading the screen: the topmost dialog and its controls, by control id.
  std::string Caption() const;
  CRect DialogRect() const;  // screen pixels
  CRect DialogClient() const;
  CRect ControlRect(int id) const;  // client pixels
  std::string Text(int id) const;
  bool Enabled(int id) const;
  bool Checked(int id) const;
  int Limit(int id) const;
  int FocusId() const;  // 0 when nothing has the focus
  int DefaultId() const;
  Appearance Shown(int id) const;
  std::vector<int> ControlIds() const;          // template order
  std::vector<std::string> SystemMenu() const;  // item texts, "" for a separator
  std::vector<std::string> MenuBar() const;
  std::vector<StatusPane> StatusPanes() const;
  CRect StatusBarRect() const;
  HICON WindowIcon(bool big) const;
  int IconBackgroundErasures() const { return iconErasures_; }
  bool CommonControlsReady() const;
  int LiveBrushes() const { return liveBrushes_; }

  const MessageBoxRecord* OpenBox() const { return core_.OpenBox(); }
  const std::vector<MessageBoxRecord>& Boxes() const { return core_.Boxes(); }

  // Acting as the person, on the top window.
  void Type(int id, std::string_view characters);
  void Paste(int id, std::string_view text);
  void Backspace(int id, int count = 1);
  void SelectAllAndDelete(int id);
  void Click(int id);
  void PressKey(Key key);
  void ClickCloseBox();
  void ChooseMenu(UINT id);
  void ChooseSystemMenu(UINT id);
  void SendSystemCommand(UINT command);  // as the keyboard or the frame would
  void SetIconic(bool iconic);
  void AnswerBox(int answer = IDOK);

  static constexpr CRect kWorkArea = {0, 0, 1920, 1040};
  static constexpr int kStatusBarHeight = 20;

 private:
  // Backend.
  BaseUnits DialogBaseUnits(const FontTemplate& font) override;
  int TextWidth(const Window& control, std::string_view text) override;
  CRect WorkArea() override { return kWorkArea; }
  bool CreateNative(Window& dialog, const DialogTemplate& from) override;
  bool CreateNativeStatusBar(Window& bar) override;
  bool HasSystemMenu() const override { return systemMenuAvailable_; }
  bool IsIconic(const Window& dialog) override { return iconic_.count(&dialog) != 0; }
  CRect ClientRect(const Window& dialog) override;
  void RunModal(Window& dialog) override;
  int RunMessageBox(const MessageBoxRecord& box, Window* owner) override;
  HBRUSH CreateBrush(COLORREF color) override;
  void DeleteBrush(HBRUSH brush) override;
  void EraseIconBackground(Window&, HDC) override { ++iconErasures_; }

  Window* TopDialog() const { return core_.TopDialog(); }
  Window* Control(int id) const;  // in the top dialog, or null
  Window* ActionTarget(int id);   // as Control, null when it takes no input
  Window* EditTarget(int id);     // an edit that takes typing, focused
  Window* DialogTarget();         // the top dialog when it takes input, else null
  void Insert(Window& edit, std::string_view characters);

  WindowSystem core_{*this};
  std::function<void()> waiting_;
  std::set<const Window*> iconic_;
  bool systemMenuAvailable_ = true;
  bool failStatusBar_ = false;
  bool failDialog_ = false;
  bool failNextBrush_ = false;
  CRect iconicClient_ = {0, 0, 36, 36};
  CRect lateFrame_ = {0, 0, 0, 0};
  int iconErasures_ = 0;
  int liveBrushes_ = 0;
};

}  // namespace winsys::headless
