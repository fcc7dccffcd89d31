// The shared core of the window system: one record per window, and the rules that every
// platform keeps the same way. The layer's classes (wnd.h, dialog.h) call its operations by
// window handle; a backend (backend.h) shows the records on its platform and reports the
// person's input through the input functions below. The core holds:
//
// - the handle table: every dialog and control as a Window record, found by handle, and a
//   dialog's controls by id;
// - dialog units: template rectangles converted with the platform's base units;
// - text: a set by the program reports EN_CHANGE to the parent at once, also when the
//   text is unchanged;
// - radio groups: a click on an auto radio button checks it and clears the others of its
//   group, from the WS_GROUP control before it up to the next; a check set by the program
//   raises nothing;
// - focus and the tab walk: template order over enabled WS_TABSTOP controls;
// - the dialog keys: Enter presses the focused push button, else the default button (the
//   one SetDefID named, else the last BS_DEFPUSHBUTTON, else IDOK), which is also the
//   button that shows the default frame; Esc is the Cancel command, Tab and Shift+Tab walk
//   the tab stops, F1 is the Help command and Alt+F4 the Close system command;
// - repainting: a repaint request is answered after the current message through the
//   parent's colour query, and what a field is shown in is kept;
// - placement: a dialog centred on the work area or on its owner, frame included, then
//   kept inside the work area; centred once more where the frame is known only once the
//   window shows, and never again after that;
// - message boxes: every box shown, with its answer;
// - modal runs: which dialogs run, innermost last, and how each ended.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "winsys/backend.h"
#include "winsys/templates.h"
#include "winsys/types.h"

namespace winsys {

// Receives the messages of one dialog and of the controls on it (as notifications and
// queries addressed to the parent, as the window system sends them).
class WindowProc {
 public:
  virtual LRESULT WindowProcedure(UINT message, WPARAM wParam, LPARAM lParam) = 0;

 protected:
  ~WindowProc() = default;
};

struct StatusPane {
  UINT id;
  UINT style;
  int width;
  std::string text;
};

// What an edit control was last painted in: the answer of its colour query.
struct Appearance {
  bool defaultColours = true;  // no brush from the query: the platform's own colours
  COLORREF text = 0;
  COLORREF background = 0;
  COLORREF brush = 0;
};

struct MessageBoxRecord {
  std::string text;
  std::string caption;
  UINT type;
  int answer = 0;  // 0 while open
};

struct MenuItem {
  UINT flags;
  UINT id;
  std::string text;
};

inline constexpr int kDefaultEditLimit = 30000;

// The keys a dialog takes itself, whatever control has the focus.
enum class DialogKey { kEnter, kEscape, kTab, kShiftTab, kAltF4, kF1 };

// One window: a dialog, or a control on one.
struct Window {
  bool isDialog = false;
  Window* parent = nullptr;   // controls: their dialog
  Window* owner = nullptr;    // dialogs: the dialog that owns them
  ControlTemplate control{};  // controls: as the template gives them
  std::string text;           // dialogs: the caption
  bool enabled = true;
  bool visible = false;
  bool checked = false;
  int limit = kDefaultEditLimit;
  CRect rect;  // dialogs: outer, in screen pixels; controls: in the parent's client pixels
  WindowProc* procedure = nullptr;  // dialogs
  std::vector<Window*> children;    // dialogs: controls in template order, then bars
  void* native = nullptr;           // the backend's own object for it

  // The text replaced, the old one erased first: a string that shrinks keeps its storage,
  // and the old text in it past the new end, and an edit's text may be a key.
  void ReplaceText(std::string_view with);

  // Dialogs.
  FontTemplate font;  // as the template names it
  CRect client;
  bool ended = false;
  int endCode = 0;
  int defId = 0;
  Window* focus = nullptr;
  std::vector<MenuItem> menuBar;
  std::vector<MenuItem> systemMenu;     // empty: none
  HICON icons[2] = {nullptr, nullptr};  // small, big
  // Centred on another window (`centredOver`) or on the work area (null), by an outer size
  // that may lack the frame: a platform that learns the frame only once the window shows
  // reports it (FrameKnown), and the dialog is centred once more.
  bool centredWithoutFrame = false;
  HWND centredOver = nullptr;

  // Edits: a repaint request pending, and the last painting.
  bool dirty = false;
  Appearance shown;
  // Status bars.
  std::vector<StatusPane> panes;

  HWND handle() { return reinterpret_cast<HWND>(this); }
  bool Is(ControlKind kind) const { return !isDialog && control.kind == kind; }
  bool ReadOnly() const { return (control.style & ES_READONLY) != 0; }
  // A control that can hold the focus now (not a frame, a label or a bar).
  bool TakesFocus() const;
};

// Watches what the window system does, for a layer that checks or records it (the tests'
// screens do): each dialog made, each painting of an edit, each box shown and its owner,
// each icon drawn (at x, y in the window being painted).
class WindowWatcher {
 public:
  virtual void DialogMade(const Window& dialog) = 0;
  virtual void EditPainted(const Window& edit) = 0;
  virtual void BoxShown(const MessageBoxRecord& box, const Window* owner) = 0;
  virtual void IconDrawn(int x, int y, HICON icon) = 0;

 protected:
  ~WindowWatcher() = default;
};

class WindowSystem {
 public:
  // Becomes the process's window system for its lifetime, on `backend`.
  explicit WindowSystem(Backend& backend);
  ~WindowSystem();
  WindowSystem(const WindowSystem&) = delete;
  WindowSystem& operator=(const WindowSystem&) = delete;

  Backend& backend() { return backend_; }
  void Watch(WindowWatcher* watcher) { watcher_ = watcher; }  // null: none

  // The layer's operations, by handle; an unknown handle does nothing and gives nothing.
  void InitCommonControls(std::uint32_t classes) { commonControls_ |= classes; }
  HWND CreateDialogWindow(const DialogTemplate& dialog, HWND owner, WindowProc* procedure);
  void DestroyWindow(HWND window);
  HWND GetDlgItem(HWND dialog, int id) const;
  std::string GetWindowText(HWND window) const;
  void SetWindowText(HWND window, std::string_view text);
  void EnableWindow(HWND window, bool enable);
  bool IsWindowEnabled(HWND window) const;
  void SetCheck(HWND button, bool checked);
  bool GetCheck(HWND button) const;
  void LimitText(HWND edit, int characters);
  void SetFocus(HWND window);  // a dialog: its first tab stop
  void SetDefID(HWND dialog, int id);
  void Invalidate(HWND window);
  CRect GetClientRect(HWND window);
  CRect GetWindowRect(HWND window);
  void MoveWindow(HWND dialog, const CRect& rect);
  // Centres a dialog's outer rectangle on another window's (null: on the work area), then
  // moves it only as far as needed to keep it inside the work area.
  void CentreWindow(HWND dialog, HWND over);
  CRect GetWorkArea() { return backend_.WorkArea(); }
  bool IsIconic(HWND window);
  void SetIcon(HWND dialog, bool big, HICON icon);
  int RunModal(HWND dialog);
  void EndModal(HWND dialog, int code);
  int MessageBox(HWND owner, std::string_view text, std::string_view caption, UINT type);
  bool HasSystemMenu(HWND window) const;
  bool AppendSystemMenu(HWND window, UINT flags, UINT id, std::string_view text);
  HWND CreateStatusBar(HWND parent, std::uint32_t style, UINT id);
  void SetStatusPanes(HWND bar, const std::vector<StatusPane>& panes);
  void RepositionBars(HWND parent);
  HDC BeginPaint(HWND window);
  void EraseIconBackground(HWND window, HDC dc);
  void DrawIcon(HDC dc, int x, int y, HICON icon);

  // Input from the platform: what the person did, as the window system reports it.
  void Typed(Window& edit, std::string text);  // the edit's whole new text
  void Clicked(Window& control);
  // A dialog key, as the platform's keyboard gave it; a backend translates its own key
  // events into these and leaves the keys to the core.
  void PressKey(Window& dialog, DialogKey key);
  void Command(Window& dialog, UINT id, UINT code = 0);  // a menu item, a key's command
  void SystemCommand(Window& dialog, UINT command);
  void FocusChanged(Window& control);
  // The platform has just learnt the dialog's frame, which it could not measure before the
  // window showed: a dialog centred when it opened is centred again, its frame counted. Only
  // the first report counts, so that a dialog the person moved stays where it is.
  void FrameKnown(Window& dialog);
  // Answers the pending repaint requests at once.
  void Repaint();
  // An edit's colours from its parent's colour query, kept as what it is shown in.
  const Appearance& ColourQuery(Window& edit);

  // Reading, for the platforms and the tests.
  Window* Find(HWND handle) const;
  Window* TopDialog() const { return modal_.empty() ? nullptr : modal_.back(); }
  Window* Control(const Window& dialog, int id) const;  // status bars excluded
  int DefaultId(const Window& dialog) const;
  // The push button Enter presses now, which also shows the default frame: the focused
  // push button, else the default one.
  int EnterId(const Window& dialog) const;
  const std::vector<MessageBoxRecord>& Boxes() const { return boxes_; }
  // The innermost box still open, and its answer given (which ends its run on a platform
  // that waits for it); false when none is open.
  const MessageBoxRecord* OpenBox() const;
  bool AnswerOpenBox(int answer);
  std::uint32_t CommonControls() const { return commonControls_; }

 private:
  void Notify(Window& control, UINT code);
  void PressEnter(Window& dialog);
  // The next tab stop from the focus, forwards (+1) or backwards (-1), which takes the
  // focus; false for none.
  bool MoveFocus(Window& dialog, int step);
  // The focus or the default button changed: the platform frames the button Enter presses.
  void Reframe(Window& dialog) { backend_.Show(dialog, Aspect::kDefaultFrame); }
  void Centre(Window& dialog, Window* over);
  void Remove(Window* window);
  void WidenLabels(Window& dialog, BaseUnits base);

  Backend& backend_;
  WindowSystem* previous_;  // the process's window system again once this one goes
  std::vector<std::unique_ptr<Window>> windows_;
  std::vector<Window*> modal_;  // running dialogs, innermost last
  std::vector<MessageBoxRecord> boxes_;
  DeviceContext paintContext_;
  std::uint32_t commonControls_ = 0;
  WindowWatcher* watcher_ = nullptr;
};

// Where a window of `mine`'s size stands centred on `over`, then moved only as far as needed
// to stay inside `area`: how every dialog and message box is placed, frames included.
CRect CentredOn(const CRect& mine, const CRect& over, const CRect& area);

// The dialog's control whose native object is `native`, if any.
Window* ControlWithNative(const Window& dialog, const void* native);

// The label on the same line left of the control, nearest to it, if any: a field's label.
const Window* LabelBefore(const Window& dialog, const Window& control);

// The name a screen reader gives a control that has no text of its own: a field its
// label's (mnemonic removed), an error line (a read-only edit under a field) its field's
// label's and " error", an icon its dialog's caption and " icon"; "" for the others.
std::string AccessibleName(const Window& dialog, const Window& control);

// The error line that speaks of a field (an editable edit), if it has one.
const Window* ErrorLineOf(const Window& dialog, const Window& field);

// The dialog's controls as a reader meets them: line by line from the top, each line from
// the left, whatever order the template lists them in.
std::vector<Window*> InReadingOrder(const Window& dialog);

// The smallest group box of the dialog that frames the control, if any.
const Window* FrameAround(const Window& dialog, const Window& control);

// The control's rectangle from the top left of that group box (of the client area where
// none frames it): where a toolkit that nests a box's controls inside it places them.
CRect RectInFrame(const Window& dialog, const Window& control);

// The window system of this process; installed by main or by a test before any window.
WindowSystem& AfxWindowSystem();

// Metrics of the platform (SM_CXICON, SM_CYICON).
int GetSystemMetrics(int index);

}  // namespace winsys
