#include "winsys/headless/desktop.h"

#include <algorithm>

namespace winsys::headless {
namespace {

constexpr int kDefaultEditLimit = 30000;
constexpr int kFrame = 3;        // border of a dialog frame, each side
constexpr int kCaptionBar = 23;  // title bar
constexpr int kMenuBar = 20;

// Average character width and height of a dialog font, from which dialog units follow.
struct BaseUnits {
  int x, y;
};
BaseUnits UnitsOf(const FontTemplate& font) {
  return {(font.points * 7 + 5) / 10, (font.points * 13 + 4) / 8};
}
int ToPixelsX(int units, BaseUnits base) { return (units * base.x + 2) / 4; }
int ToPixelsY(int units, BaseUnits base) { return (units * base.y + 4) / 8; }

bool IsPushButton(const ControlTemplate& c) { return c.kind == ControlKind::kPushButton; }

}  // namespace

struct Desktop::Menu {
  struct Item {
    UINT flags;
    UINT id;
    std::string text;
  };
  std::vector<Item> items;
};

struct Desktop::Window {
  bool isDialog = false;
  Window* parent = nullptr;
  Window* owner = nullptr;
  ControlTemplate control{};  // for controls
  std::string caption;        // for dialogs
  std::string text;
  bool enabled = true;
  bool visible = false;
  bool checked = false;
  int limit = kDefaultEditLimit;
  CRect rect;  // dialogs: screen; controls: parent's client
  CRect client;
  WindowProc* procedure = nullptr;
  std::vector<Window*> children;
  int templateId = 0;
  // Dialogs.
  bool ended = false;
  int endCode = 0;
  int defId = 0;
  Window* focus = nullptr;
  bool iconic = false;
  Menu* systemMenu = nullptr;
  std::vector<std::string> menuBar;
  std::vector<UINT> menuBarIds;
  HICON icons[2] = {nullptr, nullptr};
  // Painting.
  bool dirty = false;
  Appearance shown;
  // Status bars.
  std::vector<StatusPane> panes;

  HWND handle() { return reinterpret_cast<HWND>(this); }
  bool IsEdit() const { return !isDialog && control.kind == ControlKind::kEdit; }
  bool ReadOnly() const { return (control.style & ES_READONLY) != 0; }
  bool TakesFocus() const {
    return enabled && visible && !isDialog && control.kind != ControlKind::kGroupBox &&
           control.kind != ControlKind::kLabel && control.kind != ControlKind::kIcon &&
           control.kind != ControlKind::kStatusBar;
  }
};

Desktop::Desktop() : previous_(AfxBackendOrNull()) { AfxSetBackend(this); }

Desktop::~Desktop() {
  if (AfxBackendOrNull() == this) AfxSetBackend(previous_);
}

void Desktop::Then(Step step) { steps_.push_back(std::move(step)); }

Desktop::Window* Desktop::Get(HWND handle) const {
  for (const auto& w : windows_)
    if (w.get() == reinterpret_cast<Window*>(handle)) return w.get();
  return nullptr;
}

Desktop::Window* Desktop::TopDialog() const { return modal_.empty() ? nullptr : modal_.back(); }

Desktop::Window* Desktop::Control(int id) const {
  Window* dialog = TopDialog();
  if (dialog == nullptr) return nullptr;
  for (Window* child : dialog->children)
    if (child->control.id == id) return child;
  return nullptr;
}

Desktop::Window* Desktop::ActionTarget(int id) {
  Window* control = Control(id);
  if (control == nullptr || TopIsBox() || !control->enabled || !control->visible ||
      !TopDialog()->enabled) {
    ++refused_;
    return nullptr;
  }
  return control;
}

// Reading.

std::string Desktop::Caption() const { return TopDialog() ? TopDialog()->caption : ""; }
CRect Desktop::DialogRect() const { return TopDialog() ? TopDialog()->rect : CRect{}; }
CRect Desktop::DialogClient() const { return TopDialog() ? TopDialog()->client : CRect{}; }
CRect Desktop::ControlRect(int id) const { return Control(id) ? Control(id)->rect : CRect{}; }
std::string Desktop::Text(int id) const { return Control(id) ? Control(id)->text : ""; }
bool Desktop::Enabled(int id) const { return Control(id) && Control(id)->enabled; }
bool Desktop::Checked(int id) const { return Control(id) && Control(id)->checked; }
int Desktop::Limit(int id) const { return Control(id) ? Control(id)->limit : 0; }
Appearance Desktop::Shown(int id) const { return Control(id) ? Control(id)->shown : Appearance{}; }

int Desktop::FocusId() const {
  const Window* dialog = TopDialog();
  return dialog && dialog->focus ? dialog->focus->control.id : 0;
}

int Desktop::DefaultId() const {
  const Window* dialog = TopDialog();
  if (dialog == nullptr) return 0;
  if (dialog->defId != 0) return dialog->defId;
  for (const Window* child : dialog->children)
    if (IsPushButton(child->control) && (child->control.style & 0xF) == BS_DEFPUSHBUTTON)
      return child->control.id;
  return IDOK;
}

std::vector<int> Desktop::ControlIds() const {
  std::vector<int> ids;
  if (const Window* dialog = TopDialog())
    for (const Window* child : dialog->children)
      if (child->control.kind != ControlKind::kStatusBar) ids.push_back(child->control.id);
  return ids;
}

std::vector<std::string> Desktop::SystemMenu() const {
  std::vector<std::string> items;
  if (const Window* dialog = TopDialog(); dialog && dialog->systemMenu)
    for (const auto& item : dialog->systemMenu->items)
      items.push_back((item.flags & MF_SEPARATOR) ? "" : item.text);
  return items;
}

std::vector<std::string> Desktop::MenuBar() const {
  return TopDialog() ? TopDialog()->menuBar : std::vector<std::string>{};
}

std::vector<StatusPane> Desktop::StatusPanes() const {
  if (const Window* dialog = TopDialog())
    for (const Window* child : dialog->children)
      if (child->control.kind == ControlKind::kStatusBar) return child->panes;
  return {};
}

CRect Desktop::StatusBarRect() const {
  if (const Window* dialog = TopDialog())
    for (const Window* child : dialog->children)
      if (child->control.kind == ControlKind::kStatusBar) return child->rect;
  return {};
}

HICON Desktop::WindowIcon(bool big) const {
  return TopDialog() ? TopDialog()->icons[big ? 1 : 0] : nullptr;
}

const MessageBoxRecord* Desktop::OpenBox() const {
  for (auto it = boxes_.rbegin(); it != boxes_.rend(); ++it)
    if (it->answer == 0) return &*it;
  return nullptr;
}

// Acting.

void Desktop::Notify(Window* control, UINT code) {
  if (control->parent == nullptr || control->parent->procedure == nullptr) return;
  control->parent->procedure->WindowProcedure(
      WM_COMMAND, MAKEWPARAM(static_cast<UINT>(control->control.id), code),
      reinterpret_cast<LPARAM>(control->handle()));
}

void Desktop::SendCommand(Window* dialog, int id, UINT code, Window* control) {
  dialog->procedure->WindowProcedure(
      WM_COMMAND, MAKEWPARAM(static_cast<UINT>(id), code),
      reinterpret_cast<LPARAM>(control ? control->handle() : nullptr));
}

void Desktop::Insert(Window* edit, std::string_view characters) {
  std::string taken;
  for (char c : characters) {
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) continue;  // not printable
    if (static_cast<int>(edit->text.size() + taken.size()) >= edit->limit) {
      ++beeps_;
      break;
    }
    if ((edit->control.style & ES_UPPERCASE) && c >= 'a' && c <= 'z') c = c - 'a' + 'A';
    taken += c;
  }
  if (taken.empty()) return;
  edit->text += taken;
  Notify(edit, EN_CHANGE);
}

Desktop::Window* Desktop::EditTarget(int id) {
  Window* edit = ActionTarget(id);
  if (edit == nullptr || !edit->IsEdit()) return nullptr;
  edit->parent->focus = edit;  // clicked into first
  if (edit->ReadOnly()) {
    ++refused_;
    return nullptr;
  }
  return edit;
}

void Desktop::Type(int id, std::string_view characters) {
  Window* edit = EditTarget(id);
  if (edit == nullptr) return;
  for (char c : characters) {  // one keystroke, one message, one repaint
    Insert(edit, std::string_view(&c, 1));
    FlushPaints();
  }
}

void Desktop::Paste(int id, std::string_view text) {
  Window* edit = EditTarget(id);
  if (edit == nullptr) return;
  // A single-line edit takes the first line of the clipboard, as far as its limit allows.
  Insert(edit, text.substr(0, text.find_first_of("\r\n")));
  FlushPaints();
}

void Desktop::Backspace(int id, int count) {
  Window* edit = EditTarget(id);
  for (int i = 0; edit != nullptr && i < count && !edit->text.empty(); ++i) {
    edit->text.pop_back();
    Notify(edit, EN_CHANGE);
    FlushPaints();
  }
}

void Desktop::SelectAllAndDelete(int id) {
  Window* edit = EditTarget(id);
  if (edit == nullptr || edit->text.empty()) return;
  edit->text.clear();
  Notify(edit, EN_CHANGE);
  FlushPaints();
}

void Desktop::Click(int id) {
  Window* control = ActionTarget(id);
  if (control == nullptr) return;
  Window* dialog = control->parent;
  if (control->TakesFocus()) dialog->focus = control;
  switch (control->control.kind) {
    case ControlKind::kRadioButton: {
      // An auto radio button switches its group: from the WS_GROUP control before it up to
      // the next WS_GROUP control.
      auto& all = dialog->children;
      auto at = std::find(all.begin(), all.end(), control);
      auto first = at;
      while (first != all.begin() && !((*first)->control.style & WS_GROUP)) --first;
      auto last = at + 1;
      while (last != all.end() && !((*last)->control.style & WS_GROUP)) ++last;
      for (auto it = first; it != last; ++it)
        if ((*it)->control.kind == ControlKind::kRadioButton) (*it)->checked = *it == control;
      Notify(control, BN_CLICKED);
      break;
    }
    case ControlKind::kPushButton:
      Notify(control, BN_CLICKED);
      break;
    default:
      break;  // labels, frames and fields answer no click
  }
  FlushPaints();
}

void Desktop::PressDefault(Window* dialog) {
  if (dialog->focus && IsPushButton(dialog->focus->control) && dialog->focus->enabled) {
    Notify(dialog->focus, BN_CLICKED);
    return;
  }
  const int id = DefaultId();
  Window* button = Control(id);
  if (button != nullptr && !button->enabled) return;
  SendCommand(dialog, id, BN_CLICKED, button);
}

void Desktop::MoveFocus(int step) {
  Window* dialog = TopDialog();
  auto& all = dialog->children;
  const int count = static_cast<int>(all.size());
  int at = static_cast<int>(std::find(all.begin(), all.end(), dialog->focus) - all.begin());
  if (at == count) at = step > 0 ? -1 : count;
  for (int i = 1; i <= count; ++i) {
    Window* next = all[((at + step * i) % count + count) % count];
    if (next->TakesFocus() && (next->control.style & WS_TABSTOP)) {
      dialog->focus = next;
      return;
    }
  }
}

void Desktop::PressKey(Key key) {
  if (TopIsBox()) {
    if (key == Key::kEnter || key == Key::kEscape || key == Key::kAltF4) AnswerBox(IDOK);
    return;
  }
  Window* dialog = TopDialog();
  if (dialog == nullptr || !dialog->enabled) {
    ++refused_;
    return;
  }
  switch (key) {
    case Key::kEnter:
      PressDefault(dialog);
      break;
    case Key::kEscape:
      SendCommand(dialog, IDCANCEL, BN_CLICKED, Control(IDCANCEL));
      break;
    case Key::kTab:
      MoveFocus(1);
      break;
    case Key::kShiftTab:
      MoveFocus(-1);
      break;
    case Key::kAltF4:
      dialog->procedure->WindowProcedure(WM_SYSCOMMAND, SC_CLOSE, 0);
      break;
    case Key::kF1:
      SendCommand(dialog, static_cast<int>(ID_HELP), 0, nullptr);
      break;
  }
  FlushPaints();
}

void Desktop::ClickCloseBox() {
  if (TopIsBox()) {
    AnswerBox(IDOK);
    return;
  }
  if (Window* dialog = TopDialog()) {
    dialog->procedure->WindowProcedure(WM_SYSCOMMAND, SC_CLOSE, 0);
    FlushPaints();
  }
}

void Desktop::ChooseMenu(UINT id) {
  Window* dialog = TopDialog();
  if (dialog == nullptr || TopIsBox() ||
      std::find(dialog->menuBarIds.begin(), dialog->menuBarIds.end(), id) ==
          dialog->menuBarIds.end()) {
    ++refused_;
    return;
  }
  SendCommand(dialog, static_cast<int>(id), 0, nullptr);
  FlushPaints();
}

void Desktop::ChooseSystemMenu(UINT id) {
  Window* dialog = TopDialog();
  const bool listed =
      dialog && dialog->systemMenu &&
      std::any_of(dialog->systemMenu->items.begin(), dialog->systemMenu->items.end(),
                  [id](const Menu::Item& item) { return item.id == id; });
  if (!listed || TopIsBox()) {
    ++refused_;
    return;
  }
  SendSystemCommand(id);
}

void Desktop::SendSystemCommand(UINT command) {
  Window* dialog = TopDialog();
  if (dialog == nullptr || TopIsBox()) {
    ++refused_;
    return;
  }
  dialog->procedure->WindowProcedure(WM_SYSCOMMAND, command, 0);
  FlushPaints();
}

void Desktop::SetIconic(bool iconic) {
  if (Window* dialog = TopDialog()) {
    dialog->iconic = iconic;
    dialog->dirty = true;
    FlushPaints();
  }
}

void Desktop::AnswerBox(int answer) {
  for (auto it = boxes_.rbegin(); it != boxes_.rend(); ++it) {
    if (it->answer == 0) {
      it->answer = answer;
      --openBoxes_;
      return;
    }
  }
  ++refused_;
}

// Painting: after every message, each window marked for repainting is painted once; an
// edit control asks its parent for its colours first.
void Desktop::FlushPaints() {
  for (const auto& w : windows_) {
    Window* window = w.get();
    if (!window->dirty) continue;
    window->dirty = false;
    if (window->isDialog) {
      if (window->procedure) window->procedure->WindowProcedure(WM_PAINT, 0, 0);
      continue;
    }
    if (!window->IsEdit() || window->parent == nullptr || !window->parent->procedure) continue;
    DeviceContext dc;
    const UINT query = window->ReadOnly() ? WM_CTLCOLORSTATIC : WM_CTLCOLOREDIT;
    const LRESULT answer = window->parent->procedure->WindowProcedure(
        query, reinterpret_cast<WPARAM>(&dc), reinterpret_cast<LPARAM>(window->handle()));
    const auto* brush = reinterpret_cast<HBRUSH>(answer);
    Appearance& shown = window->shown;
    ++shown.paints;
    shown.defaultColours = brush == nullptr;
    shown.text = brush ? dc.textColor : RGB(0, 0, 0);
    shown.background = brush ? dc.bkColor : RGB(255, 255, 255);
    shown.brush = brush ? brush->color : RGB(255, 255, 255);
  }
}

bool Desktop::RunNextStep() {
  if (steps_.empty()) return false;
  Step step = std::move(steps_.front());
  steps_.pop_front();
  step(*this);
  return true;
}

// Backend.

int Desktop::GetSystemMetrics(int index) {
  return index == SM_CXICON || index == SM_CYICON ? 32 : 0;
}

HWND Desktop::CreateDialogWindow(const DialogTemplate& dialog, HWND owner, WindowProc* procedure) {
  auto window = std::make_unique<Window>();
  Window* d = window.get();
  d->isDialog = true;
  d->templateId = dialog.id;
  d->caption = dialog.caption;
  d->owner = Get(owner);
  d->procedure = procedure;
  const BaseUnits base = UnitsOf(dialog.font);
  d->client = {0, 0, ToPixelsX(dialog.cx, base), ToPixelsY(dialog.cy, base)};
  const int width = d->client.Width() + 2 * kFrame;
  const int height =
      d->client.Height() + 2 * kFrame + kCaptionBar + (dialog.menuId != 0 ? kMenuBar : 0);
  int left = 0, top = 0;
  if (dialog.style & DS_CENTER) {
    left = kWorkArea.left + (kWorkArea.Width() - width) / 2;
    top = kWorkArea.top + (kWorkArea.Height() - height) / 2;
  }
  d->rect = {left, top, left + width, top + height};
  if ((dialog.style & WS_SYSMENU) && systemMenuAvailable_) {
    menus_.push_back(std::make_unique<Menu>());
    d->systemMenu = menus_.back().get();
    d->systemMenu->items = {{MF_STRING, SC_MOVE, "&Move"}, {MF_STRING, SC_CLOSE, "&Close"}};
  }
  if (dialog.menuId != 0) {
    const auto& menus = AfxGetResources().menus;
    if (const auto found = menus.find(dialog.menuId); found != menus.end()) {
      for (const auto& item : found->second.items) {
        d->menuBar.push_back(item.text);
        d->menuBarIds.push_back(item.id);
      }
    }
  }
  windows_.push_back(std::move(window));
  for (const ControlTemplate& c : dialog.controls) {
    auto child = std::make_unique<Window>();
    child->parent = d;
    child->control = c;
    child->text = c.text;
    child->visible = true;
    child->enabled = (c.style & WS_DISABLED) == 0;
    child->rect = {ToPixelsX(c.x, base), ToPixelsY(c.y, base), ToPixelsX(c.x + c.cx, base),
                   ToPixelsY(c.y + c.cy, base)};
    child->dirty = child->IsEdit();  // painted when the window first shows
    d->children.push_back(child.get());
    windows_.push_back(std::move(child));
  }
  ++dialogsCreated_;
  return d->handle();
}

void Desktop::Remove(Window* window) {
  for (Window* child : std::vector<Window*>(window->children)) Remove(child);
  if (window->parent) std::erase(window->parent->children, window);
  std::erase(modal_, window);
  std::erase_if(windows_, [window](const auto& w) { return w.get() == window; });
}

void Desktop::DestroyWindow(HWND window) {
  if (Window* w = Get(window)) Remove(w);
}

HWND Desktop::GetDlgItem(HWND dialog, int id) {
  if (Window* d = Get(dialog))
    for (Window* child : d->children)
      if (child->control.id == id && child->control.kind != ControlKind::kStatusBar)
        return child->handle();
  return nullptr;
}

std::string Desktop::GetWindowText(HWND window) {
  Window* w = Get(window);
  return w == nullptr ? "" : w->isDialog ? w->caption : w->text;
}

void Desktop::SetWindowText(HWND window, std::string_view text) {
  Window* w = Get(window);
  if (w == nullptr) return;
  if (w->isDialog) {
    w->caption = std::string(text);
    return;
  }
  w->text = std::string(text);
  if (w->IsEdit()) Notify(w, EN_CHANGE);
}

void Desktop::EnableWindow(HWND window, bool enable) {
  Window* w = Get(window);
  if (w == nullptr) return;
  w->enabled = enable;
  // A disabled control gives up the focus.
  if (!enable && w->parent && w->parent->focus == w) w->parent->focus = nullptr;
}

bool Desktop::IsWindowEnabled(HWND window) {
  Window* w = Get(window);
  return w != nullptr && w->enabled;
}

void Desktop::SetCheck(HWND button, bool checked) {
  if (Window* w = Get(button)) w->checked = checked;
}

bool Desktop::GetCheck(HWND button) {
  Window* w = Get(button);
  return w != nullptr && w->checked;
}

void Desktop::LimitText(HWND edit, int characters) {
  if (Window* w = Get(edit)) w->limit = characters > 0 ? characters : kDefaultEditLimit;
}

void Desktop::SetFocus(HWND window) {
  Window* w = Get(window);
  if (w == nullptr) return;
  if (w->isDialog) {  // the first tab stop that can take the focus
    for (Window* child : w->children) {
      if (child->TakesFocus() && (child->control.style & WS_TABSTOP)) {
        w->focus = child;
        return;
      }
    }
    return;
  }
  if (w->TakesFocus() && w->parent) w->parent->focus = w;
}

void Desktop::SetDefID(HWND dialog, int id) {
  if (Window* w = Get(dialog)) w->defId = id;
}

void Desktop::Invalidate(HWND window, bool) {
  if (Window* w = Get(window)) w->dirty = true;
}

CRect Desktop::GetClientRect(HWND window) {
  Window* w = Get(window);
  if (w == nullptr) return {};
  if (w->isDialog) return w->iconic ? iconicClient_ : w->client;
  return {0, 0, w->rect.Width(), w->rect.Height()};
}

CRect Desktop::GetWindowRect(HWND window) {
  Window* w = Get(window);
  return w ? w->rect : CRect{};
}

void Desktop::MoveWindow(HWND window, const CRect& rect) {
  if (Window* w = Get(window); w && w->isDialog) w->rect = rect;
}

bool Desktop::IsIconic(HWND window) {
  Window* w = Get(window);
  return w != nullptr && w->iconic;
}

void Desktop::SetIcon(HWND window, bool big, HICON icon) {
  if (Window* w = Get(window)) w->icons[big ? 1 : 0] = icon;
}

int Desktop::RunModal(HWND dialog) {
  Window* d = Get(dialog);
  if (d == nullptr) return -1;
  d->visible = true;
  modal_.push_back(d);
  int leaving = 0;
  while (!d->ended) {
    FlushPaints();
    if (RunNextStep()) continue;
    // No steps left: the person closes the window; one that will not close is abandoned.
    if (leaving++ > 0) {
      d->ended = true;
      d->endCode = -1;
      break;
    }
    ClickCloseBox();
  }
  std::erase(modal_, d);
  d->visible = false;
  return d->endCode;
}

void Desktop::EndModal(HWND dialog, int code) {
  if (Window* d = Get(dialog)) {
    d->ended = true;
    d->endCode = code;
  }
}

int Desktop::MessageBox(HWND owner, std::string_view text, std::string_view caption, UINT type) {
  Window* o = Get(owner);
  boxes_.push_back({o ? o->caption : "", std::string(text), std::string(caption), type, 0});
  const std::size_t index = boxes_.size() - 1;
  ++openBoxes_;
  while (boxes_[index].answer == 0) {
    FlushPaints();
    if (!RunNextStep() && boxes_[index].answer == 0) AnswerBox(IDOK);
  }
  return boxes_[index].answer;
}

HMENU Desktop::GetSystemMenu(HWND window) {
  Window* w = Get(window);
  return w && w->systemMenu ? reinterpret_cast<HMENU>(w->systemMenu) : nullptr;
}

bool Desktop::AppendMenu(HMENU menu, UINT flags, UINT id, std::string_view text) {
  auto* m = reinterpret_cast<Menu*>(menu);
  for (const auto& own : menus_) {
    if (own.get() == m) {
      m->items.push_back({flags, id, std::string(text)});
      return true;
    }
  }
  return false;
}

HWND Desktop::CreateStatusBar(HWND parent, std::uint32_t style, UINT id) {
  Window* p = Get(parent);
  // The status bar's window class comes with the common controls.
  if (p == nullptr || failStatusBar_ || (commonControls_ & ICC_WIN95_CLASSES) == 0) return nullptr;
  auto bar = std::make_unique<Window>();
  bar->parent = p;
  bar->control = {static_cast<int>(id), ControlKind::kStatusBar, "", 0, 0, 0, 0, style};
  bar->visible = (style & WS_VISIBLE) != 0;
  bar->rect = {0, 0, p->client.Width(), kStatusBarHeight};
  p->children.push_back(bar.get());
  windows_.push_back(std::move(bar));
  return p->children.back()->handle();
}

void Desktop::SetStatusPanes(HWND bar, const std::vector<StatusPane>& panes) {
  if (Window* w = Get(bar)) w->panes = panes;
}

void Desktop::RepositionBars(HWND parent) {
  Window* p = Get(parent);
  if (p == nullptr) return;
  for (Window* child : p->children) {
    if (child->control.kind == ControlKind::kStatusBar) {
      child->rect = {0, p->client.bottom - kStatusBarHeight, p->client.right, p->client.bottom};
    }
  }
}

HDC Desktop::BeginPaint(HWND) {
  paintContext_ = DeviceContext{};
  return &paintContext_;
}

void Desktop::EndPaint(HWND, HDC) {}

void Desktop::EraseIconBackground(HWND, HDC) { ++iconErasures_; }

void Desktop::DrawIcon(HDC, int x, int y, HICON icon) { drawnIcons_.push_back({x, y, icon}); }

}  // namespace winsys::headless
