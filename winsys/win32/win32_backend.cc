#include "winsys/win32/win32_backend.h"

#include <algorithm>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "winsys/platform_rules.h"
#include "winsys/win32/dialog_template.h"
#include "winsys/win32/pending_messages.h"
#include "winsys/win32/text.h"

// clang-format off
#include "winsys/win32/platform.h"
// clang-format on

// What needs the platform's own names outside the layer's namespace, where HWND and
// INITCOMMONCONTROLSEX are the layer's.
namespace {

HWND MakeMessageWindow(HINSTANCE instance, const wchar_t* windowClass) {
  return CreateWindowExW(0, windowClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, instance,
                         nullptr);
}

bool StatusBarClassReady() {
  INITCOMMONCONTROLSEX classes{sizeof classes, ICC_BAR_CLASSES};
  return InitCommonControlsEx(&classes);
}

}  // namespace

namespace winsys::win32 {
namespace {

constexpr UINT kRepaintMessage = WM_APP + 1;  // to the backend's message window
constexpr wchar_t kMessageWindowClass[] = L"BlockwrightWindowSystem";

Win32Backend* g_backend = nullptr;  // the newest backend that lives

::HWND Hwnd(const Window& window) { return static_cast<::HWND>(window.native); }

CRect FromRect(const RECT& r) { return {r.left, r.top, r.right, r.bottom}; }

Window* DialogOf(::HWND hwnd) {
  return reinterpret_cast<Window*>(GetWindowLongPtrW(hwnd, DWLP_USER));
}

Window* ChildOf(const Window& dialog, ::HWND hwnd) { return ControlWithNative(dialog, hwnd); }

// The dialog's template among the module's own resources, as the dialog manager reads it,
// with the window style the backend creates it with; empty where the module has none in the
// extended form (a test's program, which builds its windows from the tables alone).
std::vector<std::uint16_t> ResourceRecord(HINSTANCE module, int id, std::uint32_t style) {
  HRSRC found = FindResourceW(module, MAKEINTRESOURCEW(id), MAKEINTRESOURCEW(5));  // RT_DIALOG
  const DWORD bytes = found ? SizeofResource(module, found) : 0;
  const void* data = bytes ? LockResource(LoadResource(module, found)) : nullptr;
  if (data == nullptr || bytes < 2 * (kRecordStyleWord + 2)) return {};
  const auto* words = static_cast<const std::uint16_t*>(data);
  if (words[0] != 1 || words[1] != 0xFFFF) return {};  // not DLGTEMPLATEEX
  std::vector<std::uint16_t> record(words, words + bytes / 2);
  record[kRecordStyleWord] = static_cast<std::uint16_t>(style & 0xFFFF);
  record[kRecordStyleWord + 1] = static_cast<std::uint16_t>(style >> 16);
  return record;
}

// The default frame on the button Enter presses now (WindowSystem::EnterId), and on no
// other. The dialog manager moves it on Tab, but a click into a field would leave it on
// the button that had the focus.
void FrameDefaultButton(WindowSystem& core, Window& dialog) {
  const int framed = core.EnterId(dialog);
  for (Window* child : dialog.children) {
    if (!child->Is(ControlKind::kPushButton) || child->native == nullptr) continue;
    const LONG_PTR type = child->control.id == framed ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON;
    if ((GetWindowLongW(Hwnd(*child), GWL_STYLE) & BS_TYPEMASK) != type)
      SendMessageW(Hwnd(*child), BM_SETSTYLE, static_cast<WPARAM>(type), TRUE);
  }
}

}  // namespace

// What the backend holds of the platform.
struct Win32Backend::Native {
  HINSTANCE instance = nullptr;
  ::HWND messages = nullptr;  // a message-only window: the repaint requests
  std::map<std::pair<HICON, int>, HICON__*> icons;
  std::map<COLORREF, HBRUSH__*> brushes;
  std::map<std::string, BaseUnits> baseUnits;  // by face and size
  HDC__* paintDc = nullptr;                    // during WM_PAINT
  bool settingText = false;
  bool repaintPosted = false;
  Win32Backend* previous = nullptr;  // the process's backend again once this one goes

  HBRUSH__* Brush(COLORREF color) {
    auto& brush = brushes[color];
    if (brush == nullptr) brush = ::CreateSolidBrush(color);
    return brush;
  }

  static LRESULT CALLBACK MessageProc(::HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
  static INT_PTR CALLBACK DialogProc(::HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
  static INT_PTR Command(Win32Backend& self, Window& dialog, WPARAM wParam, LPARAM lParam);
  static INT_PTR ColourQuery(Win32Backend& self, Window& dialog, HDC__* dc, ::HWND control);
  static INT_PTR Paint(Win32Backend& self, Window& dialog);
};

LRESULT CALLBACK Win32Backend::Native::MessageProc(::HWND hwnd, UINT message, WPARAM wParam,
                                                   LPARAM lParam) {
  // The message window's own backend: a test may have two at once, one over the other.
  auto* self = reinterpret_cast<Win32Backend*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  if (message == kRepaintMessage && self != nullptr) {
    self->native_->repaintPosted = false;
    self->core_.Repaint();
    return 0;
  }
  return DefWindowProcW(hwnd, message, wParam, lParam);
}

INT_PTR Win32Backend::Native::Command(Win32Backend& self, Window& dialog, WPARAM wParam,
                                      LPARAM lParam) {
  const UINT id = LOWORD(wParam), code = HIWORD(wParam);
  Window* control = lParam != 0 ? ChildOf(dialog, reinterpret_cast<::HWND>(lParam)) : nullptr;
  if (control == nullptr) {
    self.core_.Command(dialog, id, code);  // a menu item, or the dialog manager's IDOK/IDCANCEL
  } else if (control->Is(ControlKind::kEdit)) {
    // The edit's own notification of a text the program set is not passed on: the core
    // notifies that one itself.
    if (code == EN_CHANGE && !self.native_->settingText)
      self.core_.Typed(*control, WindowText(Hwnd(*control)));
  } else if (code == BN_CLICKED) {
    self.core_.Clicked(*control);
  }
  return TRUE;
}

// The platform asks an edit's colours as it paints: the dialog code answers, as it does on
// every backend, and its colours go into the platform's device context.
INT_PTR Win32Backend::Native::ColourQuery(Win32Backend& self, Window& dialog, HDC__* dc,
                                          ::HWND hwnd) {
  Window* control = ChildOf(dialog, hwnd);
  if (control == nullptr || !control->Is(ControlKind::kEdit)) return FALSE;
  const Appearance& shown = self.core_.ColourQuery(*control);
  if (shown.defaultColours) return FALSE;  // the platform's own
  ::SetTextColor(dc, shown.text);
  ::SetBkColor(dc, shown.background);
  return reinterpret_cast<INT_PTR>(self.native_->Brush(shown.brush));
}

INT_PTR Win32Backend::Native::Paint(Win32Backend& self, Window& dialog) {
  PAINTSTRUCT paint;
  self.native_->paintDc = BeginPaint(Hwnd(dialog), &paint);
  dialog.procedure->WindowProcedure(WM_PAINT, 0, 0);
  EndPaint(Hwnd(dialog), &paint);
  self.native_->paintDc = nullptr;
  return TRUE;
}

INT_PTR CALLBACK Win32Backend::Native::DialogProc(::HWND hwnd, UINT message, WPARAM wParam,
                                                  LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    // The dialog code's own WM_INITDIALOG comes from the layer once the window is made;
    // it also sets the focus.
    SetWindowLongPtrW(hwnd, DWLP_USER, lParam);
    return FALSE;
  }
  Window* dialog = DialogOf(hwnd);
  if (dialog == nullptr || g_backend == nullptr || dialog->procedure == nullptr) return FALSE;
  Win32Backend& self = *g_backend;
  switch (message) {
    case WM_COMMAND:
      return Command(self, *dialog, wParam, lParam);
    case WM_SYSCOMMAND:
      // The program's own items (below SC_SIZE) and Close go to the dialog code; the
      // platform carries out the rest.
      if (SystemCommandOf(wParam) < SC_SIZE || SystemCommandOf(wParam) == SC_CLOSE) {
        self.core_.SystemCommand(*dialog, static_cast<UINT>(wParam));
        return TRUE;
      }
      return FALSE;
    case WM_CLOSE:
      dialog->procedure->WindowProcedure(WM_CLOSE, 0, 0);
      return TRUE;
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORSTATIC:
      return ColourQuery(self, *dialog, reinterpret_cast<HDC__*>(wParam),
                         reinterpret_cast<::HWND>(lParam));
    case WM_PAINT:
      return Paint(self, *dialog);
    case WM_QUERYDRAGICON: {
      const auto icon =
          reinterpret_cast<HICON>(dialog->procedure->WindowProcedure(WM_QUERYDRAGICON, 0, 0));
      return reinterpret_cast<INT_PTR>(self.NativeIcon(icon, ::GetSystemMetrics(SM_CXICON)));
    }
    default:
      return FALSE;
  }
}

Win32Backend::Win32Backend(void* instance) : native_(std::make_unique<Native>()) {
  native_->instance = instance ? static_cast<HINSTANCE>(instance) : GetModuleHandleW(nullptr);
  native_->previous = g_backend;
  g_backend = this;
  WNDCLASSEXW messageClass{};
  messageClass.cbSize = sizeof messageClass;
  messageClass.lpfnWndProc = Native::MessageProc;
  messageClass.hInstance = native_->instance;
  messageClass.lpszClassName = kMessageWindowClass;
  RegisterClassExW(&messageClass);  // fails harmlessly when a backend before this one did it
  native_->messages = MakeMessageWindow(native_->instance, kMessageWindowClass);
  SetWindowLongPtrW(native_->messages, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
}

Win32Backend::~Win32Backend() {
  DestroyWindow(native_->messages);
  for (const auto& [key, icon] : native_->icons) DestroyIcon(icon);
  for (const auto& [color, brush] : native_->brushes) ::DeleteObject(brush);
  if (g_backend == this) g_backend = native_->previous;
}

// The base units of that font as the dialog manager measures them: the average width of the
// 52 letters, and the font's height. The records take the platform's own layout of each
// dialog once it is made, so these serve only until then.
BaseUnits Win32Backend::DialogBaseUnits(const FontTemplate& font) {
  const std::string key = font.face + "/" + std::to_string(font.points);
  if (const auto found = native_->baseUnits.find(key); found != native_->baseUnits.end())
    return found->second;
  HDC__* dc = GetDC(nullptr);
  HFONT__* measured = CreateFontW(-MulDiv(font.points, GetDeviceCaps(dc, LOGPIXELSY), 72), 0, 0, 0,
                                  font.weight, font.italic, FALSE, FALSE, DEFAULT_CHARSET, 0, 0,
                                  PROOF_QUALITY, FF_DONTCARE, Wide(font.face).c_str());
  HGDIOBJ old = SelectObject(dc, measured);
  TEXTMETRICW metrics{};
  GetTextMetricsW(dc, &metrics);
  SIZE letters{};
  const std::wstring alphabet = Wide(kBaseUnitLetters);
  GetTextExtentPoint32W(dc, alphabet.c_str(), static_cast<int>(alphabet.size()), &letters);
  SelectObject(dc, old);
  ::DeleteObject(measured);
  ReleaseDC(nullptr, dc);
  const BaseUnits base = BaseUnitsOf(letters.cx, metrics.tmHeight);
  native_->baseUnits.emplace(key, base);
  return base;
}

int Win32Backend::TextWidth(const Window& control, std::string_view text) {
  HDC__* dc = GetDC(Hwnd(control));
  HGDIOBJ old =
      SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageW(Hwnd(control), WM_GETFONT, 0, 0)));
  const std::wstring wide = Wide(text);
  SIZE size{};
  GetTextExtentPoint32W(dc, wide.c_str(), static_cast<int>(wide.size()), &size);
  SelectObject(dc, old);
  ReleaseDC(Hwnd(control), dc);
  return size.cx;
}

CRect Win32Backend::WorkArea() {
  RECT area{};
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0);
  return FromRect(area);
}

int Win32Backend::SystemMetric(int index) { return ::GetSystemMetrics(index); }

// The dialog from the executable's own template where it has one, as a native program makes
// it (the dialog manager then also loads its menu bar); otherwise from the table, the same
// record (the Windows resources test compares the two).
bool Win32Backend::CreateNative(Window& dialog, const DialogTemplate& from) {
  const std::uint32_t style = from.style & ~WS_VISIBLE;  // shown by RunModal
  std::vector<std::uint16_t> record = ResourceRecord(native_->instance, from.id, style);
  if (record.empty()) record = DialogTemplateRecord(from, style);
  ::HWND owner = dialog.owner ? Hwnd(*dialog.owner) : nullptr;
  ::HWND hwnd = CreateDialogIndirectParamW(native_->instance,
                                           reinterpret_cast<LPCDLGTEMPLATEW>(record.data()), owner,
                                           Native::DialogProc, reinterpret_cast<LPARAM>(&dialog));
  dialog.native = hwnd;
  if (hwnd == nullptr) return false;

  // The controls in template order, which is the order the dialog manager made them in.
  ::HWND child = GetWindow(hwnd, GW_CHILD);
  for (Window* w : dialog.children) {
    if (child == nullptr) break;
    w->native = child;
    RECT r;
    GetWindowRect(child, &r);
    MapWindowPoints(nullptr, hwnd, reinterpret_cast<POINT*>(&r), 2);
    w->rect = FromRect(r);  // as the platform laid it out
    child = GetWindow(child, GW_HWNDNEXT);
  }

  RECT client;
  GetClientRect(hwnd, &client);
  if (!dialog.menuBar.empty() && GetMenu(hwnd) == nullptr) {
    ::HMENU menu = CreateMenu();
    for (const MenuItem& item : dialog.menuBar)
      AppendMenuW(menu, MF_STRING, item.id, Wide(item.text).c_str());
    SetMenu(hwnd, menu);
    // The menu bar takes room from the client area: the frame grows to give it back.
    RECT outer = client;
    AdjustWindowRectEx(&outer, static_cast<DWORD>(GetWindowLongW(hwnd, GWL_STYLE)), TRUE,
                       static_cast<DWORD>(GetWindowLongW(hwnd, GWL_EXSTYLE)));
    SetWindowPos(hwnd, nullptr, 0, 0, outer.right - outer.left, outer.bottom - outer.top,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  GetClientRect(hwnd, &client);
  dialog.client = FromRect(client);
  dialog.rect = WindowRect(dialog);
  // The default button stays the dialog manager's own choice from the template until the
  // program names one (SetDefID): the core's rule is the same, which the scenarios check.
  return true;
}

void Win32Backend::DestroyNative(Window& dialog) {
  if (dialog.native != nullptr) DestroyWindow(Hwnd(dialog));
  dialog.native = nullptr;
}

bool Win32Backend::CreateNativeStatusBar(Window& bar) {
  if (bar.parent == nullptr || bar.parent->native == nullptr || !StatusBarClassReady())
    return false;
  ::HWND hwnd = CreateWindowExW(0, STATUSCLASSNAMEW, L"", WS_CHILD | (bar.visible ? WS_VISIBLE : 0),
                                0, 0, 0, 0, Hwnd(*bar.parent),
                                reinterpret_cast<::HMENU>(static_cast<UINT_PTR>(bar.control.id)),
                                native_->instance, nullptr);
  if (hwnd == nullptr) return false;
  bar.native = hwnd;
  RECT r;
  GetWindowRect(hwnd, &r);
  bar.rect = {0, 0, 0, r.bottom - r.top};
  return true;
}

namespace {

// An edit's own storage overwritten before the program gives it a new text: setting a text
// replaces the old one in the same buffer, but only as far as the new one reaches (the old
// text after it stays, an empty one overwrites a single character), and the edit keeps what
// the person typed over or deleted in its undo buffer, which emptying it does not erase.
// So the old text is first replaced in place by filler of its own length, which leaves
// nothing of it in the text's buffer; then the whole is replaced twice more, as a person's
// change that can be undone, by filler as long as the edit takes: the undo buffer gets the
// filler that was replaced, over whatever it held. The edit's notifications of these changes
// are the backend's own and not passed on (settingText).
// What an undo buffer of a field can hold of a person's typing: the dialog's fields take 48
// characters at most.
constexpr int kUndoCovered = 64;

void OverwriteEdit(::HWND edit, int limit) {
  const int length = GetWindowTextLengthW(edit);
  if (length <= 0) return;
  const std::wstring same(static_cast<std::size_t>(length), L'0');
  SendMessageW(edit, EM_SETSEL, 0, -1);
  SendMessageW(edit, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(same.c_str()));
  const std::wstring whole(
      static_cast<std::size_t>(std::max(length, std::min(limit, kUndoCovered))), L'0');
  for (int pass = 0; pass < 2; ++pass) {
    SendMessageW(edit, EM_SETSEL, 0, -1);
    SendMessageW(edit, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(whole.c_str()));
  }
}

}  // namespace

void Win32Backend::Show(Window& w, Aspect aspect) {
  ::HWND hwnd = Hwnd(w);
  if (hwnd == nullptr) return;
  switch (aspect) {
    case Aspect::kText: {
      std::wstring text = Wide(w.text);
      native_->settingText = true;
      if (w.Is(ControlKind::kEdit)) OverwriteEdit(hwnd, w.limit);
      SetWindowTextW(hwnd, text.c_str());
      native_->settingText = false;
      WipeWide(text);
      // What the person typed before stays in the edit's undo buffer: a key, after Clear.
      if (w.Is(ControlKind::kEdit)) SendMessageW(hwnd, EM_EMPTYUNDOBUFFER, 0, 0);
      return;
    }
    case Aspect::kEnabled:
      ::EnableWindow(hwnd, w.enabled);
      return;
    case Aspect::kCheck:
      SendMessageW(hwnd, BM_SETCHECK, w.checked ? BST_CHECKED : BST_UNCHECKED, 0);
      return;
    case Aspect::kLimit:
      SendMessageW(hwnd, EM_SETLIMITTEXT, static_cast<WPARAM>(w.limit), 0);
      return;
    case Aspect::kFocus:  // as the dialog manager moves it on Tab, an edit's text selected
      if (w.parent != nullptr && w.parent->native != nullptr)
        SendMessageW(Hwnd(*w.parent), WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(hwnd), TRUE);
      return;
    case Aspect::kDefaultButton:
      SendMessageW(hwnd, DM_SETDEFID, static_cast<WPARAM>(core_.DefaultId(w)), 0);
      return;
    case Aspect::kDefaultFrame:
      return FrameDefaultButton(core_, w);
    case Aspect::kColours:
      InvalidateRect(hwnd, nullptr, TRUE);
      return;
    case Aspect::kPlace:
      if (w.isDialog) {
        SetWindowPos(hwnd, nullptr, w.rect.left, w.rect.top, 0, 0,
                     SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
      } else {
        MoveWindow(hwnd, w.rect.left, w.rect.top, w.rect.Width(), w.rect.Height(), TRUE);
      }
      return;
    case Aspect::kIcon:
      SendMessageW(hwnd, WM_SETICON, ICON_BIG,
                   reinterpret_cast<LPARAM>(NativeIcon(w.icons[1], ::GetSystemMetrics(SM_CXICON))));
      SendMessageW(
          hwnd, WM_SETICON, ICON_SMALL,
          reinterpret_cast<LPARAM>(NativeIcon(w.icons[0], ::GetSystemMetrics(SM_CXSMICON))));
      return;
    case Aspect::kSystemMenu:
      if (::HMENU menu = GetSystemMenu(hwnd, FALSE); menu != nullptr && !w.systemMenu.empty()) {
        const MenuItem& item = w.systemMenu.back();
        AppendMenuW(menu, item.flags, item.id, Wide(item.text).c_str());
      }
      return;
    case Aspect::kPanes: {
      std::vector<int> edges;
      int right = 0;
      for (const StatusPane& pane : w.panes) edges.push_back(right += std::max(pane.width, 0));
      SendMessageW(hwnd, SB_SETPARTS, edges.size(), reinterpret_cast<LPARAM>(edges.data()));
      for (std::size_t i = 0; i < w.panes.size(); ++i)
        SendMessageW(hwnd, SB_SETTEXTW, i, reinterpret_cast<LPARAM>(Wide(w.panes[i].text).c_str()));
      return;
    }
  }
}

bool Win32Backend::IsIconic(const Window& dialog) {
  return dialog.native != nullptr && ::IsIconic(Hwnd(dialog));
}

CRect Win32Backend::WindowRect(const Window& dialog) {
  RECT r{};
  if (dialog.native == nullptr) return dialog.rect;
  GetWindowRect(Hwnd(dialog), &r);
  return FromRect(r);
}

CRect Win32Backend::ClientRect(const Window& dialog) {
  RECT r{};
  if (dialog.native == nullptr) return dialog.client;
  GetClientRect(Hwnd(dialog), &r);
  return FromRect(r);
}

void Win32Backend::ScheduleRepaint() {
  if (native_->repaintPosted) return;
  native_->repaintPosted = PostMessageW(native_->messages, kRepaintMessage, 0, 0) != 0;
}

// The platform repaints the window, and asks the colours as it paints it.
bool Win32Backend::RepaintNative(Window& window) {
  if (window.native == nullptr) return false;
  InvalidateRect(Hwnd(window), nullptr, TRUE);
  return true;
}

namespace {

// A key press as the dialog key it is, if it is one. Alt makes a key the menus', except F4.
std::optional<DialogKey> DialogKeyOf(WPARAM key, bool alt) {
  const auto down = [](int held) { return (GetKeyState(held) & 0x8000) != 0; };  // its top bit
  const HeldKeys held{alt, down(VK_CONTROL), down(VK_SHIFT)};
  switch (key) {
    case VK_RETURN:
      return DialogKeyFor(PlainKey::kReturn, held);
    case VK_ESCAPE:
      return DialogKeyFor(PlainKey::kEscape, held);
    case VK_TAB:
      return DialogKeyFor(PlainKey::kTab, held);
    case VK_F1:
      return DialogKeyFor(PlainKey::kF1, held);
    case VK_F4:
      return DialogKeyFor(PlainKey::kF4, held);
    default:
      return DialogKeyFor(PlainKey::kOther, held);
  }
}

// The dialog keys of a dialog of ours, whatever control has the focus, go to the core: the
// dialog manager's own handling of them (IsDialogMessage, DefWindowProc's Alt+F4) never
// sees them.
bool HandleDialogKey(WindowSystem& core, const MSG& message) {
  Window* top = core.TopDialog();
  if ((message.message != WM_KEYDOWN && message.message != WM_SYSKEYDOWN) || top == nullptr ||
      message.hwnd == nullptr || GetAncestor(message.hwnd, GA_ROOT) != Hwnd(*top))
    return false;
  const std::optional<DialogKey> key =
      DialogKeyOf(message.wParam, (HIWORD(message.lParam) & KF_ALTDOWN) != 0);
  if (!key) return false;
  core.PressKey(*top, *key);
  return true;
}

// Ctrl+A in an edit of a dialog of ours selects its whole text, as the edits of Windows
// itself do; the platform's own edit may not (Wine's does not), so the backend does it.
bool HandleSelectAll(WindowSystem& core, const MSG& message) {
  const auto down = [](int held) { return (GetKeyState(held) & 0x8000) != 0; };
  Window* top = core.TopDialog();
  if (message.message != WM_KEYDOWN || message.wParam != 'A' || top == nullptr ||
      !down(VK_CONTROL) || down(VK_SHIFT) || down(VK_MENU))
    return false;
  Window* edit = ChildOf(*top, message.hwnd);
  if (edit == nullptr || !edit->Is(ControlKind::kEdit)) return false;
  SendMessageW(message.hwnd, EM_SETSEL, 0, -1);
  return true;
}

// One message as the dialog manager's modal loop handles it.
void HandleMessage(WindowSystem& core, MSG& message) {
  Window* top = core.TopDialog();
  if (HandleDialogKey(core, message) || HandleSelectAll(core, message)) return;
  ::HWND root = message.hwnd ? GetAncestor(message.hwnd, GA_ROOT) : nullptr;
  if (root == nullptr || !IsDialogMessageW(root, &message)) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  // The focus as the platform moved it (Tab, a click, a dialog that closed).
  if (top != nullptr && core.TopDialog() == top)
    if (Window* focused = ChildOf(*top, GetFocus()); focused && focused != top->focus)
      core.FocusChanged(*focused);
}

}  // namespace

bool HandlePendingMessages(Win32Backend& backend) {
  MSG message;
  bool any = false;
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    if (message.message == WM_QUIT) {
      PostQuitMessage(static_cast<int>(message.wParam));
      break;
    }
    any = true;
    HandleMessage(backend.core_, message);
  }
  return any;
}

void Win32Backend::RunModal(Window& dialog) {
  ::HWND hwnd = Hwnd(dialog);
  if (hwnd == nullptr) return;
  ShowWindow(hwnd, SW_SHOW);
  SetForegroundWindow(hwnd);
  if (dialog.focus != nullptr) ::SetFocus(Hwnd(*dialog.focus));  // as the program set it
  MSG message;
  while (!dialog.ended) {
    const BOOL got = GetMessageW(&message, nullptr, 0, 0);
    if (got <= 0) {
      if (got == 0) PostQuitMessage(static_cast<int>(message.wParam));  // for the loop outside
      break;
    }
    HandleMessage(core_, message);
  }
  // The window hides as it is destroyed, once its owner takes input again, so that the owner
  // becomes the active window again (as the dialog manager's own EndDialog has it).
}

void Win32Backend::EndModal(Window& dialog) {
  if (dialog.native != nullptr) PostMessageW(Hwnd(dialog), WM_NULL, 0, 0);  // wakes the loop
}

int Win32Backend::RunMessageBox(const MessageBoxRecord& box, Window* owner) {
  return MessageBoxW(owner ? Hwnd(*owner) : nullptr, Wide(box.text).c_str(),
                     Wide(box.caption).c_str(), box.type);
}

HICON__* Win32Backend::NativeIcon(HICON icon, int size) {
  if (icon == nullptr) return nullptr;
  auto& native = native_->icons[{icon, size}];
  if (native == nullptr)
    native = static_cast<HICON__*>(LoadImageW(native_->instance, MAKEINTRESOURCEW(icon->id),
                                              IMAGE_ICON, size, size, LR_DEFAULTCOLOR));
  return native;
}

void Win32Backend::EraseIconBackground(Window& dialog, HDC) {
  if (native_->paintDc != nullptr)
    SendMessageW(Hwnd(dialog), WM_ICONERASEBKGND, reinterpret_cast<WPARAM>(native_->paintDc), 0);
}

void Win32Backend::DrawIcon(HDC, int x, int y, HICON icon) {
  if (native_->paintDc != nullptr)
    ::DrawIcon(native_->paintDc, x, y, NativeIcon(icon, ::GetSystemMetrics(SM_CXICON)));
}

}  // namespace winsys::win32
