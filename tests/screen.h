// What a scenario test sees of the window system and does with it, as a person would: the
// same steps run against the in-memory desktop, real Qt widgets and real Win32 windows.
#pragma once

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "winsys/headless/desktop.h"

namespace dialogtest {

using winsys::Appearance;
using winsys::MessageBoxRecord;
using winsys::headless::Key;

// An icon drawn, where its top left went in the window painted.
struct DrawnIcon {
  int x, y;
  winsys::HICON icon;
};

// What an edit shows: the colours of its last painting, and how often it was painted.
struct Painted : Appearance {
  int paints = 0;
};

// The screen watches the window system it runs on (WindowWatcher) for what the tests count
// and no platform shows: the dialogs made, the paintings of each edit, the owner of each
// box, the icons drawn.
class Screen : private winsys::WindowWatcher {
 public:
  using Step = std::function<void(Screen&)>;
  Screen();
  virtual ~Screen();
  Screen(const Screen&) = delete;
  Screen& operator=(const Screen&) = delete;

  // The person's script: each step runs when the program next waits; with none left, the
  // person closes the top window.
  void Then(Step step) { steps_.push_back(std::move(step)); }
  std::size_t PendingSteps() const { return steps_.size(); }
  virtual const char* Name() const = 0;
  virtual bool HasSystemMenu() const = 0;

  // The topmost dialog and its controls, by id.
  virtual std::string Caption() = 0;
  virtual winsys::CRect DialogRect() = 0;
  virtual std::string Text(int id) = 0;
  virtual bool Enabled(int id) = 0;
  virtual bool Checked(int id) = 0;
  virtual int Limit(int id) = 0;
  // Whether the edit's own undo would bring back a text (false where the platform has no
  // undo of its own).
  virtual bool CanUndo(int id) = 0;
  virtual int FocusId() = 0;
  // The default button's id; by default the core's, for a platform that keeps none of its
  // own to ask.
  virtual int DefaultId();
  // The push button that shows the default frame: the one Enter presses.
  virtual int FramedId() = 0;
  Painted Shown(int id);
  virtual std::vector<std::string> MenuBar() = 0;
  virtual std::string StatusText() = 0;
  const MessageBoxRecord* OpenBox();
  std::vector<MessageBoxRecord> Boxes();
  // The caption of the window that owns the box open ("" for none).
  std::string OwnerOfOpenBox();
  int DialogsCreated() const { return dialogsMade_; }
  // The person's actions that were refused: on anything but the top window, on a control
  // that is disabled or hidden, typing into a read-only edit, a menu item that is not
  // there.
  int RefusedActions() const { return refused_; }

  // The person's actions, on the top window. What a person could not do is refused and
  // counted here, on every screen alike; the rest goes to the platform, its own way.
  void Type(int id, std::string_view characters);
  void Paste(int id, std::string_view text);
  void Backspace(int id, int count = 1);
  void SelectAllAndDelete(int id);
  void Click(int id);
  void PressKey(Key key);
  void ClickCloseBox();
  void ChooseMenu(winsys::UINT id);
  void ChooseSystemMenu(winsys::UINT id);
  void AnswerBox();

  // Each label of the top dialog that has a text: the width the text takes as the platform
  // draws it in the label's font, and the label's own width, in pixels.
  struct Label {
    std::string text;
    int needed, width;
  };
  virtual std::vector<Label> Labels() = 0;
  // The face the top dialog's text is drawn in, as the platform resolved it ("" where no
  // face is drawn).
  virtual std::string FontFace() = 0;

  // The platform refuses to make the program's next dialog window, or its next status bar;
  // false where this screen cannot make it refuse.
  enum class Refusal { kDialog, kStatusBar };
  virtual bool RefuseNext(Refusal what) = 0;

  // A picture of the top window as it shows, as a PNG file; false where nothing is drawn.
  virtual bool SavePicture(const std::string& path) = 0;

  // Where there is a system menu (HasSystemMenu): the system menu's items ("" for a
  // separator), a system command as the keyboard or the frame would send it, the top
  // dialog minimised, what it drew since, its client area as the program reads it, and
  // the icon it gives to be dragged. Without one, the actions are refused.
  virtual std::vector<std::string> SystemMenu() = 0;
  void SendSystemCommand(winsys::UINT command);
  void Minimise();
  const std::vector<DrawnIcon>& DrawnIcons() const { return drawn_; }
  virtual winsys::CRect ClientRect() = 0;
  virtual winsys::HICON DragIcon() = 0;

 protected:
  // The window system the screen runs on, and a control of its top dialog by id.
  static winsys::WindowSystem& Core() { return winsys::AfxWindowSystem(); }
  winsys::Window* Record(int id);

  // Called by a screen once its backend, and so its window system, is made.
  void WatchTheWindowSystem();
  // The colours an edit of the top dialog shows, as the platform shows them.
  virtual Appearance ShownAs(int id) = 0;

  // The person's turn, when the program waits: the next step, or with none left, the top
  // window closed (a box answered; a dialog by its close box, and one that will not close
  // abandoned). A screen calls it from its platform's waiting, only while it is the newest
  // screen: the one whose window system runs.
  void TakeTurn();
  bool Current() const;

  // The platform's own ways of putting the person's input in, each for an action the
  // person may take: an edit clicked into, its caret at the end, before it is typed into;
  // characters typed; a paste; backspaces; the text selected and deleted; a click; a key
  // to the focus (or to the box open); the top window's close box; a menu item of the
  // menu bar, of the system menu, and a system command from the frame; the dialog
  // minimised; the box's OK clicked.
  virtual void ClickInto(winsys::Window& edit) = 0;
  virtual void TypeInto(winsys::Window& edit, std::string_view characters) = 0;
  virtual void PasteInto(winsys::Window& edit, std::string_view text) = 0;
  virtual void BackspaceIn(winsys::Window& edit, int count) = 0;
  virtual void DeleteAllOf(winsys::Window& edit) = 0;
  virtual void ClickOn(winsys::Window& control) = 0;
  virtual void KeyDown(Key key) = 0;
  virtual void CloseBoxOfTop() = 0;
  virtual void MenuItem(winsys::UINT id) = 0;
  virtual void SystemMenuItem(winsys::UINT id) = 0;
  virtual void FrameCommand(winsys::UINT command) = 0;
  virtual void Iconify() = 0;
  virtual void ClickOk() = 0;

 private:
  void DialogMade(const winsys::Window& dialog) override;
  void EditPainted(const winsys::Window& edit) override;
  void BoxShown(const MessageBoxRecord& box, const winsys::Window* owner) override;
  void IconDrawn(int x, int y, winsys::HICON icon) override { drawn_.push_back({x, y, icon}); }

  winsys::Window* DialogTarget();      // the top dialog if it takes input
  winsys::Window* Target(int id);      // a control of it that takes input
  winsys::Window* EditTarget(int id);  // an edit of it that takes typing, clicked into
  bool Refuse();

  std::deque<Step> steps_;
  int refused_ = 0;
  int dialogsMade_ = 0;
  std::map<const winsys::Window*, int> paints_;  // the edits of the dialogs that live
  std::vector<std::string> owners_;              // of every box shown, in order
  std::vector<DrawnIcon> drawn_;
  Screen* previous_;  // the screen that was newest before this one
};

enum class BackendKind { kHeadless, kQt, kWin32, kWeb };

// The screens that a test program has, one registered per kind by the file that defines
// it (the in-memory desktop's in screen.cc): a test program links the screens it runs on.
using ScreenMaker = std::unique_ptr<Screen> (*)();
bool RegisterScreen(BackendKind kind, ScreenMaker make);  // true, for a static's initialiser

// A new screen of that kind, which becomes the process's backend while it lives; a program
// without a screen of that kind stops, saying so.
std::unique_ptr<Screen> MakeScreen(BackendKind kind);

}  // namespace dialogtest
