#include "winsys/headless/desktop.h"

#include <algorithm>

#include "des/wipe.h"

namespace winsys::headless {
namespace {

constexpr int kFrame = 3;        // border of a dialog frame, each side
constexpr int kCaptionBar = 23;  // title bar
constexpr int kMenuBar = 20;

}  // namespace

// Backend.

// 10 points give 7 x 16 pixels, 8 points 6 x 13.
BaseUnits Desktop::DialogBaseUnits(const FontTemplate& font) {
  return {(font.points * 7 + 5) / 10, (font.points * 13 + 4) / 8};
}

// Every character as wide as its dialog font's average one.
int Desktop::TextWidth(const Window& control, std::string_view text) {
  const FontTemplate& font = control.parent ? control.parent->font : FontTemplate{};
  return static_cast<int>(text.size()) * DialogBaseUnits(font).x;
}

bool Desktop::CreateNative(Window& dialog, const DialogTemplate&) {
  if (failDialog_) return false;
  const int width = dialog.client.Width() + 2 * kFrame;
  const int height =
      dialog.client.Height() + 2 * kFrame + kCaptionBar + (dialog.menuBar.empty() ? 0 : kMenuBar);
  dialog.rect = {0, 0, width, height};
  return true;
}

bool Desktop::CreateNativeStatusBar(Window& bar) {
  if (failStatusBar_) return false;
  bar.rect = {0, 0, 0, kStatusBarHeight};
  return true;
}

CRect Desktop::ClientRect(const Window& dialog) {
  return IsIconic(dialog) ? iconicClient_ : dialog.client;
}

void Desktop::RunModal(Window& dialog) {
  if (lateFrame_ != CRect{0, 0, 0, 0}) {
    dialog.rect.right += lateFrame_.left + lateFrame_.right;
    dialog.rect.bottom += lateFrame_.top + lateFrame_.bottom;
    core_.FrameKnown(dialog);
  }
  while (!dialog.ended) {
    core_.Repaint();
    if (!waiting_) {  // nobody to end it
      core_.EndModal(dialog.handle(), -1);
      break;
    }
    waiting_();
  }
}

int Desktop::RunMessageBox(const MessageBoxRecord&, Window*) {
  const std::size_t index = core_.Boxes().size() - 1;
  while (core_.Boxes()[index].answer == 0) {
    core_.Repaint();
    waiting_ ? waiting_() : AnswerBox(IDOK);  // nobody there: OK
  }
  return core_.Boxes()[index].answer;
}

HBRUSH Desktop::CreateBrush(COLORREF color) {
  if (failNextBrush_) {
    failNextBrush_ = false;
    return nullptr;
  }
  ++liveBrushes_;
  return Backend::CreateBrush(color);
}

void Desktop::DeleteBrush(HBRUSH brush) {
  --liveBrushes_;
  Backend::DeleteBrush(brush);
}

// Reading.

Window* Desktop::Control(int id) const {
  return TopDialog() ? core_.Control(*TopDialog(), id) : nullptr;
}

std::string Desktop::Caption() const { return TopDialog() ? TopDialog()->text : ""; }
CRect Desktop::DialogRect() const { return TopDialog() ? TopDialog()->rect : CRect{}; }
CRect Desktop::DialogClient() const { return TopDialog() ? TopDialog()->client : CRect{}; }
CRect Desktop::ControlRect(int id) const { return Control(id) ? Control(id)->rect : CRect{}; }
std::string Desktop::Text(int id) const { return Control(id) ? Control(id)->text : ""; }
bool Desktop::Enabled(int id) const { return Control(id) && Control(id)->enabled; }
bool Desktop::Checked(int id) const { return Control(id) && Control(id)->checked; }
int Desktop::Limit(int id) const { return Control(id) ? Control(id)->limit : 0; }
Appearance Desktop::Shown(int id) const { return Control(id) ? Control(id)->shown : Appearance{}; }
int Desktop::DefaultId() const { return TopDialog() ? core_.DefaultId(*TopDialog()) : 0; }
bool Desktop::CommonControlsReady() const { return core_.CommonControls() != 0; }

int Desktop::FocusId() const {
  const Window* dialog = TopDialog();
  return dialog && dialog->focus ? dialog->focus->control.id : 0;
}

std::vector<int> Desktop::ControlIds() const {
  std::vector<int> ids;
  if (const Window* dialog = TopDialog())
    for (const Window* child : dialog->children)
      if (!child->Is(ControlKind::kStatusBar)) ids.push_back(child->control.id);
  return ids;
}

std::vector<std::string> Desktop::SystemMenu() const {
  std::vector<std::string> items;
  if (const Window* dialog = TopDialog())
    for (const MenuItem& item : dialog->systemMenu)
      items.push_back((item.flags & MF_SEPARATOR) ? "" : item.text);
  return items;
}

std::vector<std::string> Desktop::MenuBar() const {
  std::vector<std::string> items;
  if (const Window* dialog = TopDialog())
    for (const MenuItem& item : dialog->menuBar) items.push_back(item.text);
  return items;
}

std::vector<StatusPane> Desktop::StatusPanes() const {
  if (const Window* dialog = TopDialog())
    for (const Window* child : dialog->children)
      if (child->Is(ControlKind::kStatusBar)) return child->panes;
  return {};
}

CRect Desktop::StatusBarRect() const {
  if (const Window* dialog = TopDialog())
    for (const Window* child : dialog->children)
      if (child->Is(ControlKind::kStatusBar)) return child->rect;
  return {};
}

HICON Desktop::WindowIcon(bool big) const {
  return TopDialog() ? TopDialog()->icons[big ? 1 : 0] : nullptr;
}

// Acting.

Window* Desktop::ActionTarget(int id) {
  Window* control = Control(id);
  if (control == nullptr || core_.OpenBox() || !control->enabled || !control->visible ||
      !TopDialog()->enabled)
    return nullptr;
  return control;
}

Window* Desktop::EditTarget(int id) {
  Window* edit = ActionTarget(id);
  if (edit == nullptr || !edit->Is(ControlKind::kEdit)) return nullptr;
  core_.FocusChanged(*edit);  // clicked into first
  return edit->ReadOnly() ? nullptr : edit;
}

Window* Desktop::DialogTarget() {
  Window* dialog = TopDialog();
  return dialog == nullptr || core_.OpenBox() || !dialog->enabled ? nullptr : dialog;
}

// Printable characters, up to the limit; under ES_UPPERCASE letters become capitals.
// The new text is made in storage of its final size: a string that grew would leave its
// smaller storage, with the start of what was typed (a key), in freed memory.
void Desktop::Insert(Window& edit, std::string_view characters) {
  std::string typed;
  typed.reserve(edit.text.size() + characters.size());
  typed.append(edit.text);
  for (char c : characters) {
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) continue;
    if (static_cast<int>(typed.size()) >= edit.limit) break;
    if ((edit.control.style & ES_UPPERCASE) && c >= 'a' && c <= 'z') c = c - 'a' + 'A';
    typed += c;
  }
  if (typed.size() > edit.text.size()) {
    core_.Typed(edit, std::move(typed));
  } else {
    des::WipeText(typed);
  }
}

void Desktop::Type(int id, std::string_view characters) {
  Window* edit = EditTarget(id);
  if (edit == nullptr) return;
  for (char c : characters) {  // one keystroke, one message, one repaint
    Insert(*edit, std::string_view(&c, 1));
    core_.Repaint();
  }
}

void Desktop::Paste(int id, std::string_view text) {
  Window* edit = EditTarget(id);
  if (edit == nullptr) return;
  // A single-line edit takes the first line of the clipboard, as far as its limit allows.
  Insert(*edit, text.substr(0, text.find_first_of("\r\n")));
  core_.Repaint();
}

void Desktop::Backspace(int id, int count) {
  Window* edit = EditTarget(id);
  for (int i = 0; edit != nullptr && i < count && !edit->text.empty(); ++i) {
    core_.Typed(*edit, edit->text.substr(0, edit->text.size() - 1));
    core_.Repaint();
  }
}

void Desktop::SelectAllAndDelete(int id) {
  Window* edit = EditTarget(id);
  if (edit == nullptr || edit->text.empty()) return;
  core_.Typed(*edit, "");
  core_.Repaint();
}

void Desktop::Click(int id) {
  if (Window* control = ActionTarget(id)) {
    if (control->TakesFocus()) core_.FocusChanged(*control);  // a click focuses
    core_.Clicked(*control);
    core_.Repaint();
  }
}

void Desktop::PressKey(Key key) {
  if (core_.OpenBox()) {
    if (key == Key::kEnter || key == Key::kEscape || key == Key::kAltF4) AnswerBox(IDOK);
    return;
  }
  Window* dialog = DialogTarget();
  if (dialog == nullptr) return;
  core_.PressKey(*dialog, key);
  core_.Repaint();
}

void Desktop::ClickCloseBox() {
  if (core_.OpenBox()) {
    AnswerBox(IDOK);
    return;
  }
  if (Window* dialog = TopDialog()) {
    core_.SystemCommand(*dialog, SC_CLOSE);
    core_.Repaint();
  }
}

void Desktop::ChooseMenu(UINT id) {
  Window* dialog = DialogTarget();
  if (dialog == nullptr) return;
  const auto& items = dialog->menuBar;
  if (std::none_of(items.begin(), items.end(), [id](const MenuItem& i) { return i.id == id; }))
    return;
  core_.Command(*dialog, id);
  core_.Repaint();
}

void Desktop::ChooseSystemMenu(UINT id) {
  const Window* dialog = TopDialog();
  const bool listed = dialog && std::any_of(dialog->systemMenu.begin(), dialog->systemMenu.end(),
                                            [id](const MenuItem& item) { return item.id == id; });
  if (listed && !core_.OpenBox()) SendSystemCommand(id);
}

void Desktop::SendSystemCommand(UINT command) {
  Window* dialog = TopDialog();
  if (dialog == nullptr || core_.OpenBox()) return;
  core_.SystemCommand(*dialog, command);
  core_.Repaint();
}

void Desktop::SetIconic(bool iconic) {
  if (Window* dialog = TopDialog()) {
    iconic ? (void)iconic_.insert(dialog) : (void)iconic_.erase(dialog);
    dialog->dirty = true;
    core_.Repaint();
  }
}

void Desktop::AnswerBox(int answer) { core_.AnswerOpenBox(answer); }

}  // namespace winsys::headless
