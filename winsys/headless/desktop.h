// A window system in memory, for tests: every window and control is plain data, and the
// behaviour of the real thing is modelled where the dialog code relies on it:
//
// - a text set by the program makes an edit control report EN_CHANGE at once, also when
//   the text is the same; data exchange sets a text only when it differs;
// - clicks come only from the person; an auto radio button switches its group, from its
//   WS_GROUP control up to the next one; a check set by the program raises nothing;
// - typing takes characters up to the edit limit (pasting too), turns letters into
//   capitals under ES_UPPERCASE, and is refused by read-only and disabled controls;
// - focus follows clicks and the tab order; Enter presses the focused push button, else
//   the default button; Esc, the close box and Alt+F4 act as on a dialog;
// - repaint requests are answered after the current message, through the parent's colour
//   query, and what a field is shown in is kept for the test to read;
// - whenever the program waits for the person (a modal run, a message box), the next step
//   of the person's script runs; with none left, the person closes the top window.
//
// Actions on anything but the top window, or on a disabled or hidden control, are refused
// and counted, as the real window system would ignore them.
#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "winsys/backend.h"
#include "winsys/gdi.h"

namespace winsys::headless {

enum class Key { kEnter, kEscape, kTab, kShiftTab, kAltF4, kF1 };

struct MessageBoxRecord {
  std::string ownerCaption;  // caption of the window that owns the box; empty for none
  std::string text;
  std::string caption;
  UINT type;
  int answer = 0;  // 0 while open
};

// What a control was last painted in.
struct Appearance {
  int paints = 0;
  bool defaultColours = true;  // no brush from the colour query: the system's colours
  COLORREF text = 0;
  COLORREF background = 0;
  COLORREF brush = 0;
};

struct DrawnIcon {
  int x, y;
  HICON icon;
};

class Desktop final : public Backend {
 public:
  using Step = std::function<void(Desktop&)>;

  // Becomes the process's backend for its lifetime.
  Desktop();
  ~Desktop() override;

  // The person's script.
  void Then(Step step);
  std::size_t PendingSteps() const { return steps_.size(); }

  // Knobs of the modelled system.
  void SetSystemMenuAvailable(bool available) { systemMenuAvailable_ = available; }
  void FailStatusBarCreation(bool fail) { failStatusBar_ = fail; }
  void SetIconicClientSize(int width, int height) { iconicClient_ = {0, 0, width, height}; }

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
  const std::vector<DrawnIcon>& DrawnIcons() const { return drawnIcons_; }
  int IconBackgroundErasures() const { return iconErasures_; }
  bool CommonControlsReady() const { return commonControls_ != 0; }

  const MessageBoxRecord* OpenBox() const;
  const std::vector<MessageBoxRecord>& Boxes() const { return boxes_; }
  int DialogsCreated() const { return dialogsCreated_; }
  int RefusedActions() const { return refused_; }
  int Beeps() const { return beeps_; }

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

  // Backend.
  void InitCommonControls(std::uint32_t classes) override { commonControls_ |= classes; }
  int GetSystemMetrics(int index) override;
  HWND CreateDialogWindow(const DialogTemplate& dialog, HWND owner, WindowProc* procedure) override;
  void DestroyWindow(HWND window) override;
  HWND GetDlgItem(HWND dialog, int id) override;
  std::string GetWindowText(HWND window) override;
  void SetWindowText(HWND window, std::string_view text) override;
  void EnableWindow(HWND window, bool enable) override;
  bool IsWindowEnabled(HWND window) override;
  void SetCheck(HWND button, bool checked) override;
  bool GetCheck(HWND button) override;
  void LimitText(HWND edit, int characters) override;
  void SetFocus(HWND window) override;
  void SetDefID(HWND dialog, int id) override;
  void Invalidate(HWND window, bool erase) override;
  CRect GetClientRect(HWND window) override;
  CRect GetWindowRect(HWND window) override;
  void MoveWindow(HWND window, const CRect& rect) override;
  CRect GetWorkArea() override { return kWorkArea; }
  bool IsIconic(HWND window) override;
  void SetIcon(HWND window, bool big, HICON icon) override;
  int RunModal(HWND dialog) override;
  void EndModal(HWND dialog, int code) override;
  int MessageBox(HWND owner, std::string_view text, std::string_view caption, UINT type) override;
  HMENU GetSystemMenu(HWND window) override;
  bool AppendMenu(HMENU menu, UINT flags, UINT id, std::string_view text) override;
  HWND CreateStatusBar(HWND parent, std::uint32_t style, UINT id) override;
  void SetStatusPanes(HWND bar, const std::vector<StatusPane>& panes) override;
  void RepositionBars(HWND parent) override;
  HDC BeginPaint(HWND window) override;
  void EndPaint(HWND window, HDC dc) override;
  void EraseIconBackground(HWND window, HDC dc) override;
  void DrawIcon(HDC dc, int x, int y, HICON icon) override;

  static constexpr CRect kWorkArea = {0, 0, 1920, 1040};
  static constexpr int kStatusBarHeight = 20;

 private:
  struct Window;
  struct Menu;

  Window* Get(HWND handle) const;
  Window* TopDialog() const;
  Window* Control(int id) const;  // in the top dialog, or null
  Window* ActionTarget(int id);   // as Control, counting a refusal when unusable
  Window* EditTarget(int id);     // an edit that takes typing, focused
  bool TopIsBox() const { return !boxes_.empty() && openBoxes_ > 0; }
  void Notify(Window* control, UINT code);
  void SendCommand(Window* dialog, int id, UINT code, Window* control);
  void Insert(Window* edit, std::string_view characters);
  void MoveFocus(int step);
  void PressDefault(Window* dialog);
  void FlushPaints();
  bool RunNextStep();
  void Remove(Window* window);

  Backend* previous_;  // the backend again once this desktop goes
  std::vector<std::unique_ptr<Window>> windows_;
  std::vector<std::unique_ptr<Menu>> menus_;
  std::vector<Window*> modal_;  // running dialogs, innermost last
  std::deque<Step> steps_;
  std::vector<MessageBoxRecord> boxes_;
  std::vector<DrawnIcon> drawnIcons_;
  DeviceContext paintContext_;
  int openBoxes_ = 0;
  std::uint32_t commonControls_ = 0;
  bool systemMenuAvailable_ = true;
  bool failStatusBar_ = false;
  CRect iconicClient_ = {0, 0, 36, 36};
  int dialogsCreated_ = 0;
  int refused_ = 0;
  int beeps_ = 0;
  int iconErasures_ = 0;
};

}  // namespace winsys::headless
