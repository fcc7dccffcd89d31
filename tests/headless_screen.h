// The Screen of the in-memory desktop: a thin layer over the desktop's own input and
// reading, and the desktop itself for what only it models.
#pragma once

#include "screen.h"

namespace dialogtest {

using winsys::headless::Desktop;

class HeadlessScreen final : public Screen {
 public:
  HeadlessScreen() {
    WatchTheWindowSystem();
    desk_.WhenWaiting([this] { TakeTurn(); });
  }
  const char* Name() const override { return "headless"; }
  bool HasSystemMenu() const override { return true; }

  std::string Caption() override { return desk_.Caption(); }
  winsys::CRect DialogRect() override { return desk_.DialogRect(); }
  std::string Text(int id) override { return desk_.Text(id); }
  bool Enabled(int id) override { return desk_.Enabled(id); }
  bool Checked(int id) override { return desk_.Checked(id); }
  int Limit(int id) override { return desk_.Limit(id); }
  bool CanUndo(int) override { return false; }  // the model has no undo
  int FocusId() override { return desk_.FocusId(); }
  int DefaultId() override { return desk_.DefaultId(); }
  // The model draws no frame: the core's rule for it.
  int FramedId() override {
    winsys::Window* dialog = winsys::AfxWindowSystem().TopDialog();
    return dialog ? winsys::AfxWindowSystem().EnterId(*dialog) : 0;
  }
  Appearance ShownAs(int id) override { return desk_.Shown(id); }
  std::vector<std::string> MenuBar() override { return desk_.MenuBar(); }
  std::string StatusText() override {
    const auto panes = desk_.StatusPanes();
    return panes.empty() ? "" : panes[0].text;
  }
  bool SavePicture(const std::string&) override { return false; }
  // The desktop's model of a font: every character as wide as the average one.
  std::vector<Label> Labels() override {
    std::vector<Label> labels;
    if (winsys::Window* dialog = winsys::AfxWindowSystem().TopDialog())
      for (const winsys::Window* w : dialog->children)
        if (w->Is(winsys::ControlKind::kLabel) && !w->text.empty())
          labels.push_back({w->text, winsys::AfxWindowSystem().backend().TextWidth(*w, w->text),
                            w->rect.Width()});
    return labels;
  }
  std::string FontFace() override { return ""; }
  bool RefuseNext(Refusal what) override {
    what == Refusal::kDialog ? desk_.FailDialogCreation(true) : desk_.FailStatusBarCreation(true);
    return true;
  }

  std::vector<std::string> SystemMenu() override { return desk_.SystemMenu(); }
  winsys::CRect ClientRect() override {
    winsys::Window* dialog = winsys::AfxWindowSystem().TopDialog();
    return dialog ? winsys::AfxWindowSystem().GetClientRect(dialog->handle()) : winsys::CRect{};
  }
  // Asked as the platform asks it, when the person starts to drag the minimised window.
  winsys::HICON DragIcon() override {
    winsys::Window* dialog = winsys::AfxWindowSystem().TopDialog();
    if (dialog == nullptr) return nullptr;
    return reinterpret_cast<winsys::HICON>(
        dialog->procedure->WindowProcedure(winsys::WM_QUERYDRAGICON, 0, 0));
  }

  Desktop& desk() { return desk_; }

 protected:
  // The desktop's own input: a click focuses the edit (the caret is always at the end).
  void ClickInto(winsys::Window& edit) override { desk_.Click(edit.control.id); }
  void TypeInto(winsys::Window& edit, std::string_view characters) override {
    desk_.Type(edit.control.id, characters);
  }
  void PasteInto(winsys::Window& edit, std::string_view text) override {
    desk_.Paste(edit.control.id, text);
  }
  void BackspaceIn(winsys::Window& edit, int count) override {
    desk_.Backspace(edit.control.id, count);
  }
  void DeleteAllOf(winsys::Window& edit) override { desk_.SelectAllAndDelete(edit.control.id); }
  void ClickOn(winsys::Window& control) override { desk_.Click(control.control.id); }
  void KeyDown(Key key) override { desk_.PressKey(key); }
  void CloseBoxOfTop() override { desk_.ClickCloseBox(); }
  void MenuItem(winsys::UINT id) override { desk_.ChooseMenu(id); }
  void SystemMenuItem(winsys::UINT id) override { desk_.ChooseSystemMenu(id); }
  void FrameCommand(winsys::UINT command) override { desk_.SendSystemCommand(command); }
  void Iconify() override { desk_.SetIconic(true); }
  void ClickOk() override { desk_.AnswerBox(); }

 private:
  Desktop desk_;
};

}  // namespace dialogtest
