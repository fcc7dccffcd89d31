// What a scenario test sees of the window system and does with it, as a person would: the
// same steps run against the in-memory desktop, real Qt widgets and real Win32 windows.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "winsys/headless/desktop.h"

namespace dialogtest {

using winsys::Appearance;
using winsys::MessageBoxRecord;
using winsys::headless::Key;

class Screen {
 public:
  using Step = std::function<void(Screen&)>;
  virtual ~Screen() = default;

  // The person's script: each step runs when the program next waits; with none left, the
  // person closes the top window.
  virtual void Then(Step step) = 0;
  virtual std::size_t PendingSteps() const = 0;
  virtual const char* Name() const = 0;
  virtual bool HasSystemMenu() const = 0;

  // The topmost dialog and its controls, by id.
  virtual std::string Caption() = 0;
  virtual winsys::CRect DialogRect() = 0;
  virtual std::string Text(int id) = 0;
  virtual bool Enabled(int id) = 0;
  virtual bool Checked(int id) = 0;
  virtual int Limit(int id) = 0;
  virtual int FocusId() = 0;
  virtual int DefaultId() = 0;
  // The push button that shows the default frame: the one Enter presses.
  virtual int FramedId() = 0;
  virtual Appearance Shown(int id) = 0;
  virtual std::vector<std::string> MenuBar() = 0;
  virtual std::string StatusText() = 0;
  virtual const MessageBoxRecord* OpenBox() = 0;
  virtual std::vector<MessageBoxRecord> Boxes() = 0;
  virtual int DialogsCreated() = 0;
  virtual int RefusedActions() = 0;

  virtual void Type(int id, std::string_view characters) = 0;
  virtual void Paste(int id, std::string_view text) = 0;
  virtual void Backspace(int id, int count = 1) = 0;
  virtual void SelectAllAndDelete(int id) = 0;
  virtual void Click(int id) = 0;
  virtual void PressKey(Key key) = 0;
  virtual void ClickCloseBox() = 0;
  virtual void ChooseMenu(winsys::UINT id) = 0;
  virtual void ChooseSystemMenu(winsys::UINT id) = 0;
  virtual void AnswerBox() = 0;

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
  // the icon it gives to be dragged.
  virtual std::vector<std::string> SystemMenu() = 0;
  virtual void SendSystemCommand(winsys::UINT command) = 0;
  virtual void Minimise() = 0;
  virtual std::vector<winsys::headless::DrawnIcon> DrawnIcons() = 0;
  virtual winsys::CRect ClientRect() = 0;
  virtual winsys::HICON DragIcon() = 0;
};

enum class BackendKind { kHeadless, kQt, kWin32 };

// A new screen of that kind, which becomes the process's backend while it lives.
std::unique_ptr<Screen> MakeScreen(BackendKind kind);

}  // namespace dialogtest
