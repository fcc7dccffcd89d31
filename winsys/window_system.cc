/*
 * Keeps the window records and carries out the operations that dialog code calls by handle. A
 * handle is the address of its Window record, and most operations look the record up with Find,
 * change it, and then have the backend show the changed aspect. The records are owned by windows_,
 * while parent, children, focus and modal_ hold plain pointers into it, so Remove is where a
 * record leaves these lists and is freed. Native windows are made after a dialog's records and
 * destroyed before them. Modal runs and message boxes can nest, and so are kept in lists with the
 * innermost last.
 */
#include "winsys/window_system.h"

#include <algorithm>

#include "des/wipe.h"

namespace winsys {
namespace {

// Null until the first WindowSystem is constructed, and AfxWindowSystem dereferences it unchecked,
// so one must exist before any call that goes through it.
WindowSystem* g_windowSystem = nullptr;

// Converts the far edges rather than the width and height, so that two controls meeting at the
// same dialog unit also meet at the same pixel, however the conversion rounds.
CRect ToPixels(const ControlTemplate& c, BaseUnits base) {
  return {PixelsX(c.x, base), PixelsY(c.y, base), PixelsX(c.x + c.cx, base),
          PixelsY(c.y + c.cy, base)};
}

// The menu bar of the template's menu resource, if it names one.
std::vector<MenuItem> MenuBarOf(const DialogTemplate& dialog) {
  std::vector<MenuItem> items;
  const auto& menus = AfxGetResources().menus;
  // A menuId of 0 means the template names no menu, whatever the resource table holds.
  if (const auto found = menus.find(dialog.menuId); dialog.menuId != 0 && found != menus.end())
    for (const auto& item : found->second.items) items.push_back({MF_STRING, item.id, item.text});
  return items;
}

}  // namespace

Window* ControlWithNative(const Window& dialog, const void* native) {
  // Without the null test, a search for null would return the first control whose native object
  // has not been made.
  for (Window* child : dialog.children)
    if (native != nullptr && child->native == native) return child;
  return nullptr;
}

// A box counts as framing the control even where their edges coincide. Among nested boxes the
// smallest area wins, and of two equal areas the earlier in template order stays, as the
// comparison is strict.
const Window* FrameAround(const Window& dialog, const Window& c) {
  const Window* found = nullptr;
  for (const Window* box : dialog.children) {
    const CRect& b = box->rect;
    if (box == &c || !box->Is(ControlKind::kGroupBox) || c.rect.left < b.left ||
        c.rect.top < b.top || c.rect.right > b.right || c.rect.bottom > b.bottom)
      continue;
    if (found == nullptr || b.Width() * b.Height() < found->rect.Width() * found->rect.Height())
      found = box;
  }
  return found;
}

// Opposite edges shift by the same amount, so the size is kept: a control at {20, 30, 80, 50} in a
// box whose top left is (10, 20) becomes {10, 10, 70, 30}.
CRect RectInFrame(const Window& dialog, const Window& c) {
  CRect r = c.rect;
  if (const Window* box = FrameAround(dialog, c)) {
    r.left -= box->rect.left;
    r.right -= box->rect.left;
    r.top -= box->rect.top;
    r.bottom -= box->rect.top;
  }
  return r;
}

// "On the same line" means that the vertical ranges overlap: a label from 10 to 20 does not belong
// to a control from 20 to 34, but one from 10 to 21 does. Only left edges decide which label is
// nearest, so a label may reach under the control and still be found.
const Window* LabelBefore(const Window& dialog, const Window& c) {
  const Window* found = nullptr;
  for (const Window* label : dialog.children) {
    if (!label->Is(ControlKind::kLabel) || label->rect.left >= c.rect.left) continue;
    if (label->rect.top >= c.rect.bottom || label->rect.bottom <= c.rect.top) continue;
    if (found == nullptr || label->rect.left > found->rect.left) found = label;
  }
  return found;
}

bool Window::TakesFocus() const {
  return enabled && visible && !isDialog && control.kind != ControlKind::kGroupBox &&
         control.kind != ControlKind::kLabel && control.kind != ControlKind::kIcon &&
         control.kind != ControlKind::kStatusBar;
}

CRect Backend::WindowRect(const Window& dialog) { return dialog.rect; }
CRect Backend::ClientRect(const Window& dialog) { return dialog.client; }

// Only stores the backend and calls nothing on it: a backend may hold its WindowSystem as a
// member, and is then not fully constructed yet.
WindowSystem::WindowSystem(Backend& backend) : backend_(backend), previous_(g_windowSystem) {
  g_windowSystem = this;
}

// Instances nest, so each must be destroyed before the one it replaced, to which previous_ points.
WindowSystem::~WindowSystem() {
  if (g_windowSystem == this) g_windowSystem = previous_;
}

WindowSystem& AfxWindowSystem() { return *g_windowSystem; }

int GetSystemMetrics(int index) { return AfxWindowSystem().backend().SystemMetric(index); }

// The handle is only compared, never dereferenced, so null or an unknown value gives null.
Window* WindowSystem::Find(HWND handle) const {
  for (const auto& w : windows_)
    if (w->handle() == handle) return w.get();
  return nullptr;
}

// Where ids repeat, the first control in template order is returned.
Window* WindowSystem::Control(const Window& dialog, int id) const {
  for (Window* child : dialog.children)
    if (child->control.id == id && child->control.kind != ControlKind::kStatusBar) return child;
  return nullptr;
}

// Builds the dialog's record and its controls' records, then has the backend make the native
// windows from them. The outer rect is not taken from the template; only the client size is
// computed here.
HWND WindowSystem::CreateDialogWindow(const DialogTemplate& dialog, HWND owner,
                                      WindowProc* procedure) {
  auto made = std::make_unique<Window>();
  Window& d = *made;
  d.isDialog = true;
  d.text = dialog.caption;
  d.owner = Find(owner);
  d.procedure = procedure;
  d.font = dialog.font;
  d.menuBar = MenuBarOf(dialog);
  if ((dialog.style & WS_SYSMENU) && backend_.HasSystemMenu()) {
    d.systemMenu = {{MF_STRING, SC_MOVE, "&Move"}, {MF_STRING, SC_CLOSE, "&Close"}};
  }
  const BaseUnits base = backend_.DialogBaseUnits(dialog.font);
  d.client = {0, 0, PixelsX(dialog.cx, base), PixelsY(dialog.cy, base)};
  // The reference d stays valid after the move, because the record itself lives on the heap and
  // only its owner changes.
  windows_.push_back(std::move(made));
  for (const ControlTemplate& c : dialog.controls) {
    auto child = std::make_unique<Window>();
    child->parent = &d;
    child->control = c;
    child->text = c.text;
    child->visible = true;
    child->enabled = (c.style & WS_DISABLED) == 0;
    child->rect = ToPixels(c, base);
    child->dirty = child->Is(ControlKind::kEdit);  // painted when the window first shows
    d.children.push_back(child.get());
    windows_.push_back(std::move(child));
  }
  // The records are already in windows_, so a lookup by handle during this call finds them. On
  // failure Remove takes the controls away together with the dialog.
  if (!backend_.CreateNative(d, dialog)) {
    Remove(&d);
    return nullptr;
  }
  WidenLabels(d, base);
  Reframe(d);
  // Centring needs the outer size, which the backend can be asked for only once the native window
  // exists.
  if (dialog.style & DS_CENTER) CentreWindow(d.handle(), nullptr);
  if (watcher_) watcher_->DialogMade(d);
  return d.handle();
}

void WindowSystem::Remove(Window* window) {
  // Iterates over a copy, because each nested Remove erases its window from the original children
  // list.
  for (Window* child : std::vector<Window*>(window->children)) Remove(child);
  if (window->parent) std::erase(window->parent->children, window);
  std::erase(modal_, window);
  // Frees the record, so nothing may use the window after this.
  std::erase_if(windows_, [window](const auto& w) { return w.get() == window; });
}

void WindowSystem::DestroyWindow(HWND window) {
  if (Window* w = Find(window)) {
    backend_.DestroyNative(*w);
    Remove(w);
  }
}

// The wipe comes before the copy, so `with` must not view into this window's own text.
void Window::ReplaceText(std::string_view with) {
  des::WipeText(text);
  text.assign(with);
}

HWND WindowSystem::GetDlgItem(HWND dialog, int id) const {
  const Window* d = Find(dialog);
  Window* control = d ? Control(*d, id) : nullptr;
  return control ? control->handle() : nullptr;
}

// The caller gets its own copy, which a later ReplaceText does not erase.
std::string WindowSystem::GetWindowText(HWND window) const {
  const Window* w = Find(window);
  return w ? w->text : "";
}

// The record and the screen are updated before the notification, so a handler that reads the text
// back gets the new one.
void WindowSystem::SetWindowText(HWND window, std::string_view text) {
  Window* w = Find(window);
  if (w == nullptr) return;
  w->ReplaceText(text);
  backend_.Show(*w, Aspect::kText);
  if (w->Is(ControlKind::kEdit)) Notify(*w, EN_CHANGE);  // changed or not
}

void WindowSystem::EnableWindow(HWND window, bool enable) {
  Window* w = Find(window);
  if (w == nullptr) return;
  w->enabled = enable;
  // A disabled control gives up the focus.
  if (!enable && w->parent && w->parent->focus == w) w->parent->focus = nullptr;
  backend_.Show(*w, Aspect::kEnabled);
}

bool WindowSystem::IsWindowEnabled(HWND window) const {
  const Window* w = Find(window);
  return w != nullptr && w->enabled;
}

// Changes this one button only. Unlike Clicked, it does not clear the rest of a radio group, so
// the caller must do that.
void WindowSystem::SetCheck(HWND button, bool checked) {
  if (Window* w = Find(button)) {
    w->checked = checked;
    backend_.Show(*w, Aspect::kCheck);
  }
}

bool WindowSystem::GetCheck(HWND button) const {
  const Window* w = Find(button);
  return w != nullptr && w->checked;
}

// Zero or a negative count restores the default limit. Text already in the record is not cut.
void WindowSystem::LimitText(HWND edit, int characters) {
  if (Window* w = Find(edit)) {
    w->limit = characters > 0 ? characters : kDefaultEditLimit;
    backend_.Show(*w, Aspect::kLimit);
  }
}

// A control named directly needs no WS_TABSTOP, but must be able to take the focus. If it cannot,
// or a dialog has no usable tab stop, the focus stays where it was.
void WindowSystem::SetFocus(HWND window) {
  Window* w = Find(window);
  if (w == nullptr) return;
  Window* dialog = w->isDialog ? w : w->parent;
  Window* target = w;
  if (w->isDialog) {
    target = nullptr;
    for (Window* child : w->children)
      if (!target && child->TakesFocus() && (child->control.style & WS_TABSTOP)) target = child;
  }
  if (target == nullptr || dialog == nullptr || !target->TakesFocus()) return;
  dialog->focus = target;
  backend_.Show(*target, Aspect::kFocus);
  Reframe(*dialog);
}

// An id of 0 drops the named button, and DefaultId goes back to the template's choice.
void WindowSystem::SetDefID(HWND dialog, int id) {
  if (Window* d = Find(dialog)) {
    d->defId = id;
    backend_.Show(*d, Aspect::kDefaultButton);
    Reframe(*d);
  }
}

// The default button as the platform's dialog manager chooses it: the one SetDefID named,
// else the template's default push button, the last where it has more than one (each one
// the dialog manager makes takes the default over from the one before), else IDOK.
int WindowSystem::DefaultId(const Window& dialog) const {
  if (dialog.defId != 0) return dialog.defId;
  int id = IDOK;
  for (const Window* child : dialog.children)
    if (child->Is(ControlKind::kPushButton) &&
        (child->control.style & BS_TYPEMASK) == BS_DEFPUSHBUTTON)
      id = child->control.id;
  return id;
}

// Only marks the record. Repaint clears the mark before painting, so several requests made before
// it runs lead to one painting.
void WindowSystem::Invalidate(HWND window) {
  if (Window* w = Find(window)) {
    w->dirty = true;
    backend_.ScheduleRepaint();
  }
}

CRect WindowSystem::GetClientRect(HWND window) {
  Window* w = Find(window);
  if (w == nullptr) return {};
  // A control's client area is its whole rectangle moved to the origin, with no border taken off.
  return w->isDialog ? backend_.ClientRect(*w) : CRect{0, 0, w->rect.Width(), w->rect.Height()};
}

CRect WindowSystem::GetWindowRect(HWND window) {
  Window* w = Find(window);
  return w ? backend_.WindowRect(*w) : CRect{};
}

void WindowSystem::MoveWindow(HWND dialog, const CRect& rect) {
  if (Window* w = Find(dialog); w && w->isDialog) {
    w->rect = rect;
    backend_.Show(*w, Aspect::kPlace);
  }
}

// For a 200 by 100 window over {700, 0, 800, 60} in an area of {0, 0, 800, 600}, centring gives
// left 650 and top -20, and the limits turn these into 600 and 0. The minimum is applied before
// the maximum, so a window larger than the area keeps its top left corner inside and runs over at
// the right and bottom.
CRect CentredOn(const CRect& mine, const CRect& over, const CRect& area) {
  const int width = mine.Width(), height = mine.Height();
  int left = over.left + (over.Width() - width) / 2;
  int top = over.top + (over.Height() - height) / 2;
  left = std::max(area.left, std::min(left, area.right - width));
  top = std::max(area.top, std::min(top, area.bottom - height));
  return {left, top, left + width, top + height};
}

void WindowSystem::CentreWindow(HWND dialog, HWND over) {
  Window* w = Find(dialog);
  if (w == nullptr || !w->isDialog) return;
  w->centredWithoutFrame = true;
  // Kept as a handle, not a pointer, because the other window may be destroyed before FrameKnown
  // looks it up again.
  w->centredOver = over;
  Centre(*w, Find(over));
}

void WindowSystem::Centre(Window& dialog, Window* over) {
  const CRect area = backend_.WorkArea();
  MoveWindow(dialog.handle(), CentredOn(backend_.WindowRect(dialog),
                                        over ? backend_.WindowRect(*over) : area, area));
}

void WindowSystem::FrameKnown(Window& dialog) {
  if (!dialog.centredWithoutFrame) return;
  // Cleared before centring, so that a frame report arriving while the dialog is being moved does
  // not centre it again.
  dialog.centredWithoutFrame = false;
  // The window it was centred on may be gone by now; then the work area stands in.
  Centre(dialog, Find(dialog.centredOver));
}

bool WindowSystem::IsIconic(HWND window) {
  Window* w = Find(window);
  return w != nullptr && backend_.IsIconic(*w);
}

void WindowSystem::SetIcon(HWND dialog, bool big, HICON icon) {
  if (Window* w = Find(dialog)) {
    w->icons[big ? 1 : 0] = icon;
    backend_.Show(*w, Aspect::kIcon);
  }
}

// Returns once the backend's run is over, with the code EndModal stored, or -1 for an unknown
// handle. The record is read after the run, so the dialog must not be destroyed before the run has
// ended.
int WindowSystem::RunModal(HWND dialog) {
  Window* d = Find(dialog);
  if (d == nullptr) return -1;
  d->visible = true;
  modal_.push_back(d);
  backend_.RunModal(*d);
  std::erase(modal_, d);
  d->visible = false;
  return d->endCode;
}

void WindowSystem::EndModal(HWND dialog, int code) {
  if (Window* d = Find(dialog)) {
    // The code is stored before the backend is told, since RunModal reads it as soon as the run
    // returns.
    d->ended = true;
    d->endCode = code;
    backend_.EndModal(*d);
  }
}

int WindowSystem::MessageBox(HWND owner, std::string_view text, std::string_view caption,
                             UINT type) {
  Window* o = Find(owner);
  boxes_.push_back({std::string(text), std::string(caption), type, 0});
  // Another box opened during this one's run is appended to boxes_ and may move its elements, so
  // the record is found again by index afterwards.
  const std::size_t index = boxes_.size() - 1;
  if (watcher_) watcher_->BoxShown(boxes_[index], o);
  const int answer = backend_.RunMessageBox(boxes_[index], o);
  boxes_[index].answer = answer;
  return answer;
}

const MessageBoxRecord* WindowSystem::OpenBox() const {
  for (auto it = boxes_.rbegin(); it != boxes_.rend(); ++it)
    if (it->answer == 0) return &*it;
  return nullptr;
}

// With answers 1, 0, 0 in the list, the last record is answered first and the next call takes the
// middle one. MessageBox later overwrites the value with what the backend's run returns.
bool WindowSystem::AnswerOpenBox(int answer) {
  for (auto it = boxes_.rbegin(); it != boxes_.rend(); ++it) {
    if (it->answer == 0) {
      it->answer = answer;
      return true;
    }
  }
  return false;
}

bool WindowSystem::HasSystemMenu(HWND window) const {
  const Window* w = Find(window);
  return w != nullptr && !w->systemMenu.empty();
}

// Items are added only to a menu that CreateDialogWindow set up, so a dialog without WS_SYSMENU,
// or on a backend without system menus, gives false.
bool WindowSystem::AppendSystemMenu(HWND window, UINT flags, UINT id, std::string_view text) {
  Window* w = Find(window);
  if (w == nullptr || w->systemMenu.empty()) return false;
  w->systemMenu.push_back({flags, id, std::string(text)});
  backend_.Show(*w, Aspect::kSystemMenu);
  return true;
}

HWND WindowSystem::CreateStatusBar(HWND parent, std::uint32_t style, UINT id) {
  Window* p = Find(parent);
  // The status bar's window class comes with the common controls.
  if (p == nullptr || (commonControls_ & ICC_WIN95_CLASSES) == 0) return nullptr;
  auto made = std::make_unique<Window>();
  Window& bar = *made;
  bar.parent = p;
  bar.control = {static_cast<int>(id), ControlKind::kStatusBar, "", 0, 0, 0, 0, style};
  bar.visible = (style & WS_VISIBLE) != 0;
  // The bar joins the lists only after this succeeds, so a failure leaves nothing to undo.
  if (!backend_.CreateNativeStatusBar(bar)) return nullptr;
  bar.rect = {0, 0, p->client.Width(), bar.rect.Height()};  // at the top until laid out
  p->children.push_back(&bar);
  windows_.push_back(std::move(made));
  backend_.Show(bar, Aspect::kPlace);
  return bar.handle();
}

void WindowSystem::SetStatusPanes(HWND bar, const std::vector<StatusPane>& panes) {
  if (Window* w = Find(bar)) {
    w->panes = panes;
    backend_.Show(*w, Aspect::kPanes);
  }
}

// A status bar runs along the bottom of its parent's client area, at the height that its
// native window has (the record's height, as CreateNativeStatusBar set it).
void WindowSystem::RepositionBars(HWND parent) {
  Window* p = Find(parent);
  if (p == nullptr) return;
  for (Window* child : p->children) {
    if (!child->Is(ControlKind::kStatusBar)) continue;
    const int height = child->rect.Height();
    // With a client area of {0, 0, 400, 300} and a height of 20 the bar goes to {0, 280, 400,
    // 300}. The height is read first because this assignment replaces the rectangle it comes from.
    child->rect = {0, p->client.bottom - height, p->client.right, p->client.bottom};
    backend_.Show(*child, Aspect::kPlace);
  }
}

// There is one shared context, reset on each call whatever the window, so a returned HDC serves
// only until the next BeginPaint.
HDC WindowSystem::BeginPaint(HWND) {
  paintContext_ = DeviceContext{};
  return &paintContext_;
}

void WindowSystem::EraseIconBackground(HWND window, HDC dc) {
  if (Window* w = Find(window)) backend_.EraseIconBackground(*w, dc);
}

void WindowSystem::DrawIcon(HDC dc, int x, int y, HICON icon) {
  backend_.DrawIcon(dc, x, y, icon);
  if (watcher_) watcher_->IconDrawn(x, y, icon);
}

}  // namespace winsys
