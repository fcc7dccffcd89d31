// The window-system backend on Qt 6 Widgets: real windows built from the same dialog
// templates, with the behaviour that the dialog code relies on kept as the window system
// gives it:
//
// - every text set by the program reports EN_CHANGE, also when it is unchanged (Qt itself
//   reports nothing then); typing reports it through Qt's own edit signal;
// - clicks come only from the person; radio groups run from a WS_GROUP control to the
//   next; a check set by the program raises nothing;
// - the edit limit holds for typing and pasting, typed letters become capitals under
//   ES_UPPERCASE, text is centred, read-only lines take no typing;
// - tab order is template order over WS_TABSTOP controls; Enter presses the focused push
//   button, else the default button; Esc and the close box give the dialog's Cancel;
// - a repaint request is answered after the current message through the parent's colour
//   query, shown through the field's palette (text colour, and the brush as background);
// - message boxes are modal and owned by the dialog; Qt on Linux has no access to the
//   window manager's system menu, so there is none.
//
// Dialog units are converted with the dialog font's own metrics; "MS Shell Dlg" is the
// desktop's sans-serif font at the same point size. The menu bar sits above the client
// area, so control positions count from below it.
//
// For tests, a person can be attached: whenever the program waits (a modal run, a message
// box), the backend lets it act once from the event loop; when it has nothing left to do,
// the backend closes the top window.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "winsys/backend.h"
#include "winsys/gdi.h"

class QWidget;
class QMessageBox;
class QAction;

namespace winsys::qt {

struct BoxRecord {
  std::string ownerCaption, text, caption;
  UINT type;
  int answer = 0;  // 0 while open
  QMessageBox* box = nullptr;
};

// What an edit control was last painted in.
struct EditColours {
  bool defaultColours = true;
  COLORREF text = 0, background = 0;
  int paints = 0;
};

class QtBackend final : public Backend {
 public:
  // Needs the QApplication to exist; becomes the process's backend for its lifetime.
  QtBackend();
  ~QtBackend() override;

  // The person of a test: called once per turn while the program waits; returns false
  // when it has nothing more to do.
  void SetPerson(std::function<bool()> person) { person_ = std::move(person); }

  // For tests and pictures: the widgets behind handles, the innermost running dialog, and
  // what the colour queries and message boxes gave.
  QWidget* Widget(HWND window) const;
  HWND TopDialog() const;
  HWND Control(HWND dialog, int id) const;
  int IdOf(const QWidget* widget) const;  // the control id of a widget; 0 for none
  EditColours Colours(HWND edit) const;
  std::vector<BoxRecord>& Boxes() { return boxes_; }
  int DefaultId(HWND dialog) const;
  std::vector<std::string> MenuBar(HWND dialog) const;
  QAction* MenuAction(HWND dialog, UINT id) const;  // the menu bar's item; null for none
  int DialogsCreated() const { return dialogsCreated_; }
  void RepaintNow();  // answer the pending repaint requests at once

  void InitCommonControls(std::uint32_t) override {}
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
  CRect GetWorkArea() override;
  bool IsIconic(HWND window) override;
  void SetIcon(HWND window, bool big, HICON icon) override;
  int RunModal(HWND dialog) override;
  void EndModal(HWND dialog, int code) override;
  int MessageBox(HWND owner, std::string_view text, std::string_view caption, UINT type) override;
  HMENU GetSystemMenu(HWND) override { return nullptr; }
  bool AppendMenu(HMENU, UINT, UINT, std::string_view) override { return false; }
  HWND CreateStatusBar(HWND parent, std::uint32_t style, UINT id) override;
  void SetStatusPanes(HWND bar, const std::vector<StatusPane>& panes) override;
  void RepositionBars(HWND parent) override;
  HDC BeginPaint(HWND window) override;
  void EndPaint(HWND, HDC) override {}
  void EraseIconBackground(HWND, HDC) override {}
  void DrawIcon(HDC, int, int, HICON) override {}

  struct Window;

  // Messages from the widgets into the layer.
  void Notify(Window* control, UINT code);
  void Command(Window* dialog, int id);
  void SystemCommand(Window* dialog, UINT command);

 private:
  Window* Get(HWND handle) const;
  void ScheduleRepaint();
  void ScheduleTurn();
  void Turn();

  Backend* previous_;
  std::vector<std::unique_ptr<Window>> windows_;
  std::vector<Window*> modal_;  // running dialogs, innermost last
  std::vector<BoxRecord> boxes_;
  int openBoxes_ = 0;
  int dialogsCreated_ = 0;
  std::function<bool()> person_;
  bool repaintPending_ = false;
  DeviceContext paintContext_;
};

}  // namespace winsys::qt
