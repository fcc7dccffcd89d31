// The Screen of the in-memory desktop: a thin forwarding layer.
#include "screen.h"

namespace dialogtest {
namespace {

using winsys::headless::Desktop;

class HeadlessScreen final : public Screen {
 public:
  void Then(Step step) override {
    desk_.Then([this, step](Desktop&) { step(*this); });
  }
  std::size_t PendingSteps() const override { return desk_.PendingSteps(); }
  const char* Name() const override { return "headless"; }
  bool HasSystemMenu() const override { return true; }

  std::string Caption() override { return desk_.Caption(); }
  winsys::CRect DialogRect() override { return desk_.DialogRect(); }
  std::string Text(int id) override { return desk_.Text(id); }
  bool Enabled(int id) override { return desk_.Enabled(id); }
  bool Checked(int id) override { return desk_.Checked(id); }
  int Limit(int id) override { return desk_.Limit(id); }
  int FocusId() override { return desk_.FocusId(); }
  int DefaultId() override { return desk_.DefaultId(); }
  // The model draws no frame: the core's rule for it.
  int FramedId() override {
    winsys::Window* dialog = winsys::AfxWindowSystem().TopDialog();
    return dialog ? winsys::AfxWindowSystem().EnterId(*dialog) : 0;
  }
  Appearance Shown(int id) override { return desk_.Shown(id); }
  std::vector<std::string> MenuBar() override { return desk_.MenuBar(); }
  std::string StatusText() override {
    const auto panes = desk_.StatusPanes();
    return panes.empty() ? "" : panes[0].text;
  }
  const MessageBoxRecord* OpenBox() override { return desk_.OpenBox(); }
  std::vector<MessageBoxRecord> Boxes() override { return desk_.Boxes(); }
  int DialogsCreated() override { return desk_.DialogsCreated(); }
  int RefusedActions() override { return desk_.RefusedActions(); }

  void Type(int id, std::string_view characters) override { desk_.Type(id, characters); }
  void Paste(int id, std::string_view text) override { desk_.Paste(id, text); }
  void Backspace(int id, int count) override { desk_.Backspace(id, count); }
  void SelectAllAndDelete(int id) override { desk_.SelectAllAndDelete(id); }
  void Click(int id) override { desk_.Click(id); }
  void PressKey(Key key) override { desk_.PressKey(key); }
  void ClickCloseBox() override { desk_.ClickCloseBox(); }
  void ChooseMenu(winsys::UINT id) override { desk_.ChooseMenu(id); }
  void ChooseSystemMenu(winsys::UINT id) override { desk_.ChooseSystemMenu(id); }
  void AnswerBox() override { desk_.AnswerBox(); }
  bool SavePicture(const std::string&) override { return false; }
  // The desktop's model of a font: every character as wide as the average one.
  std::vector<Label> Labels() override {
    std::vector<Label> labels;
    if (winsys::Window* dialog = winsys::AfxWindowSystem().TopDialog())
      for (const winsys::Window* w : dialog->children)
        if (w->Is(winsys::ControlKind::kLabel) && !w->text.empty())
          labels.push_back({w->text, winsys::AfxWindowSystem().backend().TextWidth(*w, w->text), w->rect.Width()});
    return labels;
  }
  std::string FontFace() override { return ""; }
  bool RefuseNext(Refusal what) override {
    if (what == Refusal::kDialog) desk_.FailDialogCreation(true);
    else desk_.FailStatusBarCreation(true);
    return true;
  }

  std::vector<std::string> SystemMenu() override { return desk_.SystemMenu(); }
  void SendSystemCommand(winsys::UINT command) override { desk_.SendSystemCommand(command); }
  void Minimise() override { desk_.SetIconic(true); }
  std::vector<winsys::headless::DrawnIcon> DrawnIcons() override { return desk_.DrawnIcons(); }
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

 private:
  Desktop desk_;
};

}  // namespace

std::unique_ptr<Screen> MakeHeadlessScreen() { return std::make_unique<HeadlessScreen>(); }

}  // namespace dialogtest
