// The person, the same on every screen: the script, the refusals and the closing of the
// top window. What decides is the window system's own state (the core's records), which
// every backend keeps the same way; only putting the input in is the platform's.
#include "screen.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>

#include "headless_screen.h"

namespace dialogtest {
namespace {

using winsys::Window;

// Head of a chain of living screens, linked through previous_; null while there is none.
Screen* g_newest = nullptr;

bool Lists(const std::vector<winsys::MenuItem>& items, winsys::UINT id) {
  return std::any_of(items.begin(), items.end(),
                     [id](const winsys::MenuItem& item) { return item.id == id; });
}

}  // namespace

Screen::Screen() : previous_(g_newest) { g_newest = this; }
// Screens must go in the reverse order of their making: if an older one went first, a later
// destructor would set g_newest to a screen already gone.
Screen::~Screen() { g_newest = previous_; }

bool Screen::Current() const { return g_newest == this; }

Window* Screen::Record(int id) {
  Window* dialog = Core().TopDialog();
  return dialog ? Core().Control(*dialog, id) : nullptr;
}

int Screen::DefaultId() {
  Window* dialog = Core().TopDialog();
  return dialog ? Core().DefaultId(*dialog) : 0;
}

const MessageBoxRecord* Screen::OpenBox() { return Core().OpenBox(); }
std::vector<MessageBoxRecord> Screen::Boxes() { return Core().Boxes(); }

void Screen::WatchTheWindowSystem() { Core().Watch(this); }

// A new dialog's records may stand where those of one gone stood.
void Screen::DialogMade(const Window& dialog) {
  ++dialogsMade_;
  // paints_ is keyed by address, so without this a new edit could start with the count of a dead
  // one.
  for (const Window* child : dialog.children) paints_.erase(child);
}
void Screen::EditPainted(const Window& edit) { ++paints_[&edit]; }
void Screen::BoxShown(const MessageBoxRecord&, const Window* owner) {
  owners_.push_back(owner ? owner->text : "");
}

std::string Screen::OwnerOfOpenBox() {
  const auto& boxes = Core().Boxes();
  // owners_ and the core's boxes run in step, one entry per box shown, so an index fits both. An
  // answer of 0 marks a box still open, and going backwards finds the newest: with answers 1, 0
  // the owner is owners_[1].
  for (std::size_t i = boxes.size(); i-- > 0;)
    if (boxes[i].answer == 0) return i < owners_.size() ? owners_[i] : "";
  return "";
}

Painted Screen::Shown(int id) {
  // paints stays 0 for an edit that has not been painted yet.
  Painted painted{ShownAs(id)};
  Window* dialog = Core().TopDialog();
  if (Window* edit = dialog ? Core().Control(*dialog, id) : nullptr)
    if (const auto found = paints_.find(edit); found != paints_.end())
      painted.paints = found->second;
  return painted;
}

bool Screen::Refuse() {
  ++refused_;
  return false;
}

Window* Screen::DialogTarget() {
  Window* dialog = Core().TopDialog();
  // An open box blocks the dialog beneath it. The refusal is counted here, so callers that get
  // null just do nothing.
  if (dialog == nullptr || Core().OpenBox() != nullptr || !dialog->enabled) {
    Refuse();
    return nullptr;
  }
  return dialog;
}

Window* Screen::Target(int id) {
  Window* dialog = DialogTarget();
  Window* control = dialog ? Core().Control(*dialog, id) : nullptr;
  // With no dialog, DialogTarget has already counted the refusal; testing dialog again keeps one
  // action from counting twice.
  if (dialog != nullptr && (control == nullptr || !control->enabled || !control->visible)) {
    Refuse();
    return nullptr;
  }
  return control;
}

// Typing starts with a click into the edit, which takes the focus also where the edit
// then refuses the characters.
Window* Screen::EditTarget(int id) {
  Window* edit = Target(id);
  if (edit == nullptr || !edit->Is(winsys::ControlKind::kEdit)) return nullptr;
  ClickInto(*edit);
  if (edit->ReadOnly()) {
    Refuse();
    return nullptr;
  }
  return edit;
}

void Screen::Type(int id, std::string_view characters) {
  if (Window* edit = EditTarget(id)) TypeInto(*edit, characters);
}
void Screen::Paste(int id, std::string_view text) {
  if (Window* edit = EditTarget(id)) PasteInto(*edit, text);
}
void Screen::Backspace(int id, int count) {
  if (Window* edit = EditTarget(id)) BackspaceIn(*edit, count);
}
void Screen::SelectAllAndDelete(int id) {
  if (Window* edit = EditTarget(id)) DeleteAllOf(*edit);
}
void Screen::Click(int id) {
  if (Window* control = Target(id)) ClickOn(*control);
}

// A key goes to the box open, else to the top dialog.
void Screen::PressKey(Key key) {
  // The box is tested first because DialogTarget would refuse, and count, a key meant for it.
  if (Core().OpenBox() != nullptr || DialogTarget() != nullptr) KeyDown(key);
}

void Screen::ClickCloseBox() {
  // DialogTarget is not used here, since an open box is itself a top window that can be closed.
  if (Core().OpenBox() == nullptr && Core().TopDialog() == nullptr) {
    Refuse();
    return;
  }
  CloseBoxOfTop();
}

void Screen::ChooseMenu(winsys::UINT id) {
  // The cast makes both branches void, as the conditional operator needs.
  if (Window* dialog = DialogTarget()) Lists(dialog->menuBar, id) ? MenuItem(id) : (void)Refuse();
}

void Screen::ChooseSystemMenu(winsys::UINT id) {
  if (Window* dialog = DialogTarget())
    Lists(dialog->systemMenu, id) ? SystemMenuItem(id) : (void)Refuse();
}

void Screen::SendSystemCommand(winsys::UINT command) {
  // Tested before DialogTarget, so that a screen without a system menu counts one refusal whatever
  // its dialog's state.
  if (!HasSystemMenu()) {
    Refuse();
    return;
  }
  if (DialogTarget() != nullptr) FrameCommand(command);
}

void Screen::Minimise() {
  if (!HasSystemMenu()) {
    Refuse();
    return;
  }
  if (DialogTarget() != nullptr) Iconify();
}

void Screen::AnswerBox() {
  if (Core().OpenBox() == nullptr) {
    Refuse();
    return;
  }
  ClickOk();
}

void Screen::TakeTurn() {
  if (!steps_.empty()) {
    // The step leaves the queue before it runs: if it opens a box and the program waits again
    // inside it, the nested turn must find the next step, not this one.
    Step step = std::move(steps_.front());
    steps_.pop_front();
    step(*this);
    return;
  }
  if (Core().OpenBox() != nullptr) {
    AnswerBox();
    return;
  }
  Window* dialog = Core().TopDialog();
  if (dialog == nullptr) return;
  CloseBoxOfTop();
  // Ending the modal run here keeps a dialog that ignores its close box from waiting forever once
  // the script is empty.
  if (!dialog->ended) Core().EndModal(dialog->handle(), -1);  // one that will not close
}

namespace {

std::map<BackendKind, ScreenMaker>& Screens() {
  // Made on first use, because registrations run in static initialisers of several files, whose
  // order across files is not fixed.
  static std::map<BackendKind, ScreenMaker> screens;
  return screens;
}

// Only the initialiser matters: it registers the screen before any test asks for one.
[[maybe_unused]] const bool kHeadlessRegistered = RegisterScreen(
    BackendKind::kHeadless, [] { return std::unique_ptr<Screen>(new HeadlessScreen); });

}  // namespace

bool RegisterScreen(BackendKind kind, ScreenMaker make) {
  // A second registration of the same kind replaces the first.
  Screens()[kind] = make;
  return true;
}

std::unique_ptr<Screen> MakeScreen(BackendKind kind) {
  // Looked up with find, since operator[] would insert a null maker for an unknown kind.
  const auto found = Screens().find(kind);
  if (found == Screens().end()) {
    std::fprintf(stderr, "this test program has no screen of kind %d\n", static_cast<int>(kind));
    std::abort();
  }
  return found->second();
}

}  // namespace dialogtest
