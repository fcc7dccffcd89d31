// The Screen of real Win32 windows, made by the platform's dialog manager (under Wine on
// the build machine). The person's input goes into the platform's message queue as the
// keyboard and the mouse put it there: characters, keys (with Shift, Ctrl or Alt held in
// the thread's key state), button presses and releases at a control's points, the frame's
// and the menus' commands. The dialog manager, the controls and the program's loop handle
// it from there. What the screen reads comes from the real windows where they hold it
// (texts, checks, focus, the default button, menus, the status bar) and from the core's
// records otherwise (the colours answered, the boxes shown).
//
// The person acts when the program waits: a timer of the person's own is handled only by a
// loop that waits for input, and each tick takes a turn on the top window unless one is
// already running on it.
#include <algorithm>
#include <cwchar>
#include <string>
#include <vector>

#include "png_file.h"
#include "screen.h"
#include "winsys/win32/pending_messages.h"
#include "winsys/win32/text.h"
#include "winsys/win32/win32_backend.h"

// clang-format off
#include "winsys/win32/platform.h"
// clang-format on

namespace dialogtest {

namespace {

using winsys::Window;
using winsys::win32::Narrow;
using winsys::win32::Wide;
using winsys::win32::WindowText;

constexpr wchar_t kPersonClass[] = L"BlockwrightTestPerson";
constexpr UINT_PTR kTurnTimer = 1;

::HWND Hwnd(const Window* w) { return w ? static_cast<::HWND>(w->native) : nullptr; }

std::vector<std::string> MenuTexts(::HMENU menu) {
  std::vector<std::string> items;
  for (int i = 0; menu != nullptr && i < GetMenuItemCount(menu); ++i) {
    wchar_t text[256] = L"";
    GetMenuStringW(menu, static_cast<UINT>(i), text, 256, MF_BYPOSITION);
    items.push_back(Narrow(text));
  }
  return items;
}

void PostClick(::HWND control, int x, int y) {
  PostMessageW(control, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
  PostMessageW(control, WM_LBUTTONUP, 0, MAKELPARAM(x, y));
}

void PostKey(::HWND target, UINT key) {
  PostMessageW(target, WM_KEYDOWN, key, 1);
  PostMessageW(target, WM_KEYUP, key, static_cast<LPARAM>(0xC0000001u));
}

class Win32Screen;
Win32Screen* g_screen = nullptr;

class Win32Screen final : public Screen {
 public:
  Win32Screen() {
    WatchTheWindowSystem();
    WNDCLASSEXW person{};
    person.cbSize = sizeof person;
    person.lpfnWndProc = PersonProc;
    person.hInstance = GetModuleHandleW(nullptr);
    person.lpszClassName = kPersonClass;
    RegisterClassExW(&person);
    person_ = CreateWindowExW(0, kPersonClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                              GetModuleHandleW(nullptr), nullptr);
    previous_ = g_screen;
    g_screen = this;
    SetTimer(person_, kTurnTimer, 10, nullptr);
  }
  ~Win32Screen() override {
    if (refusing_ != nullptr) UnhookWindowsHookEx(refusing_);
    DestroyWindow(person_);
    g_screen = previous_;
  }

  const char* Name() const override { return "win32"; }
  bool HasSystemMenu() const override { return true; }

  // Measured as the platform draws each label: its own font, selected into its own
  // device context.
  std::vector<Label> Labels() override {
    std::vector<Label> labels;
    Window* dialog = Core().TopDialog();
    for (const Window* w : dialog ? dialog->children : std::vector<Window*>{}) {
      if (!w->Is(winsys::ControlKind::kLabel)) continue;
      const std::wstring text = Wide(WindowText(Hwnd(w)));
      if (text.empty()) continue;
      HDC dc = GetDC(Hwnd(w));
      HGDIOBJ old =
          SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageW(Hwnd(w), WM_GETFONT, 0, 0)));
      SIZE size{};
      GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
      SelectObject(dc, old);
      ReleaseDC(Hwnd(w), dc);
      RECT r;
      GetClientRect(Hwnd(w), &r);
      labels.push_back({Narrow(text), static_cast<int>(size.cx), static_cast<int>(r.right)});
    }
    return labels;
  }
  // The family of the font the dialog was given, from the font file itself: the name it
  // was asked by ("MS Shell Dlg") may stand for another face.
  std::string FontFace() override {
    ::HWND dialog = Hwnd(Core().TopDialog());
    if (dialog == nullptr) return "";
    HDC dc = GetDC(dialog);
    HGDIOBJ old =
        SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageW(dialog, WM_GETFONT, 0, 0)));
    std::string face;
    if (const UINT size = GetOutlineTextMetricsW(dc, 0, nullptr); size != 0) {
      std::vector<char> buffer(size);
      auto* metrics = reinterpret_cast<OUTLINETEXTMETRICW*>(buffer.data());
      if (GetOutlineTextMetricsW(dc, size, metrics))
        face = Narrow(reinterpret_cast<const wchar_t*>(
            buffer.data() + reinterpret_cast<std::uintptr_t>(metrics->otmpFamilyName)));
    }
    SelectObject(dc, old);
    ReleaseDC(dialog, dc);
    return face;
  }

  // The platform's own refusal: a hook on the window manager's creation of windows
  // (WH_CBT), which refuses the next window of the refused class.
  bool RefuseNext(Refusal what) override {
    refusedClass_ = what == Refusal::kDialog ? L"#32770" : STATUSCLASSNAMEW;
    if (refusing_ == nullptr)
      refusing_ = SetWindowsHookExW(WH_CBT, Refusing, nullptr, GetCurrentThreadId());
    return refusing_ != nullptr;
  }

  std::string Caption() override { return WindowText(Hwnd(Core().TopDialog())); }
  winsys::CRect DialogRect() override {
    Window* dialog = Core().TopDialog();
    return dialog ? Core().GetWindowRect(dialog->handle()) : winsys::CRect{};
  }
  std::string Text(int id) override { return Record(id) ? WindowText(Hwnd(Record(id))) : ""; }
  bool Enabled(int id) override { return Record(id) && IsWindowEnabled(Hwnd(Record(id))); }
  bool Checked(int id) override {
    return Record(id) && SendMessageW(Hwnd(Record(id)), BM_GETCHECK, 0, 0) == BST_CHECKED;
  }
  int Limit(int id) override {
    return Record(id) ? static_cast<int>(SendMessageW(Hwnd(Record(id)), EM_GETLIMITTEXT, 0, 0)) : 0;
  }
  bool CanUndo(int id) override {
    return Record(id) && SendMessageW(Hwnd(Record(id)), EM_CANUNDO, 0, 0) != 0;
  }
  int FocusId() override {
    Window* dialog = Core().TopDialog();
    const Window* focused = dialog ? winsys::ControlWithNative(*dialog, GetFocus()) : nullptr;
    return focused ? focused->control.id : 0;
  }
  // The button the dialog manager draws with the default frame: its style says so.
  int FramedId() override {
    Window* dialog = Core().TopDialog();
    for (const Window* child : dialog ? dialog->children : std::vector<Window*>{})
      if (child->Is(winsys::ControlKind::kPushButton) &&
          (GetWindowLongW(Hwnd(child), GWL_STYLE) & BS_TYPEMASK) == BS_DEFPUSHBUTTON)
        return child->control.id;
    return 0;
  }
  int DefaultId() override {
    const LRESULT id = SendMessageW(Hwnd(Core().TopDialog()), DM_GETDEFID, 0, 0);
    return HIWORD(id) == DC_HASDEFID ? LOWORD(id) : 0;
  }
  Appearance ShownAs(int id) override { return Record(id) ? Record(id)->shown : Appearance{}; }
  std::vector<std::string> MenuBar() override {
    return MenuTexts(GetMenu(Hwnd(Core().TopDialog())));
  }
  std::string StatusText() override {
    ::HWND bar = GetDlgItem(Hwnd(Core().TopDialog()), winsys::AFX_IDW_STATUS_BAR);
    if (bar == nullptr) return "";
    wchar_t text[512] = L"";
    if (LOWORD(SendMessageW(bar, SB_GETTEXTLENGTHW, 0, 0)) < 512)
      SendMessageW(bar, SB_GETTEXTW, 0, reinterpret_cast<LPARAM>(text));
    return Narrow(text);
  }
  bool SavePicture(const std::string& path) override;

  std::vector<std::string> SystemMenu() override {
    return MenuTexts(GetSystemMenu(Hwnd(Core().TopDialog()), FALSE));
  }
  winsys::CRect ClientRect() override {
    Window* dialog = Core().TopDialog();
    return dialog ? Core().GetClientRect(dialog->handle()) : winsys::CRect{};
  }
  // Asked as the platform asks it when the person drags the minimised window: the icon of
  // the record whose native icon the window was given as its big one.
  winsys::HICON DragIcon() override {
    Window* dialog = Core().TopDialog();
    if (dialog == nullptr) return nullptr;
    const LRESULT dragged = SendMessageW(Hwnd(dialog), WM_QUERYDRAGICON, 0, 0);
    const LRESULT big = SendMessageW(Hwnd(dialog), WM_GETICON, ICON_BIG, 0);
    return dragged != 0 && dragged == big ? dialog->icons[1] : nullptr;
  }

 protected:
  // The edit clicked in its middle, then End: the caret at the end.
  void ClickInto(Window& edit) override {
    RECT r;
    GetClientRect(Hwnd(&edit), &r);
    PostClick(Hwnd(&edit), r.right / 2, r.bottom / 2);
    PostKey(Hwnd(&edit), VK_END);
    Settle();
  }
  void TypeInto(Window& edit, std::string_view characters) override {
    for (wchar_t c : Wide(characters)) {
      PostMessageW(Hwnd(&edit), WM_CHAR, c, 1);
      Settle();
    }
  }
  void PasteInto(Window& edit, std::string_view text) override {
    const std::wstring wide = Wide(text);
    if (OpenClipboard(person_)) {
      EmptyClipboard();
      HGLOBAL data = GlobalAlloc(GMEM_MOVEABLE, (wide.size() + 1) * sizeof(wchar_t));
      std::copy_n(wide.c_str(), wide.size() + 1, static_cast<wchar_t*>(GlobalLock(data)));
      GlobalUnlock(data);
      SetClipboardData(CF_UNICODETEXT, data);
      CloseClipboard();
    }
    PostMessageW(Hwnd(&edit), WM_CHAR, 0x16, 1);  // Ctrl+V, as the keyboard translates it
    Settle();
  }
  void BackspaceIn(Window& edit, int count) override {
    for (int i = 0; i < count; ++i) {
      PostMessageW(Hwnd(&edit), WM_CHAR, VK_BACK, 1);
      Settle();
    }
  }
  void DeleteAllOf(Window& edit) override {
    Holding({VK_SHIFT}, [&] { PostKey(Hwnd(&edit), VK_HOME); });  // from the end
    PostKey(Hwnd(&edit), VK_DELETE);
    Settle();
  }
  void ClickOn(Window& control) override {
    RECT r;
    GetClientRect(Hwnd(&control), &r);
    // A radio button is clicked on its indicator, anything else in its middle.
    const int x = control.Is(winsys::ControlKind::kRadioButton) ? 6 : r.right / 2;
    PostClick(Hwnd(&control), x, r.bottom / 2);
    Settle();
  }
  void KeyDown(Key key) override {
    ::HWND top = TopWindow();
    if (top == nullptr) return;
    ::HWND focus = GetFocus();
    ::HWND target = focus && GetAncestor(focus, GA_ROOT) == top ? focus : top;
    switch (key) {
      case Key::kEnter:
        PostKey(target, VK_RETURN);
        break;
      case Key::kEscape:
        PostKey(target, VK_ESCAPE);
        break;
      case Key::kTab:
        PostKey(target, VK_TAB);
        break;
      case Key::kShiftTab:
        Holding({VK_SHIFT}, [&] { PostKey(target, VK_TAB); });
        break;
      case Key::kF1:
        PostKey(target, VK_F1);
        break;
      case Key::kAltF4:
        Holding({VK_MENU}, [&] {
          PostMessageW(target, WM_SYSKEYDOWN, VK_F4, static_cast<LPARAM>(1 | KF_ALTDOWN << 16));
        });
        break;
    }
    Settle();
  }
  void CloseBoxOfTop() override {
    PostMessageW(TopWindow(), WM_SYSCOMMAND, SC_CLOSE, 0);  // what the frame sends for it
    Settle();
  }
  void MenuItem(winsys::UINT id) override {
    PostMessageW(Hwnd(Core().TopDialog()), WM_COMMAND, MAKEWPARAM(id, 0), 0);  // the menu's
    Settle();
  }
  void SystemMenuItem(winsys::UINT id) override { FrameCommand(id); }
  void FrameCommand(winsys::UINT command) override {
    PostMessageW(Hwnd(Core().TopDialog()), WM_SYSCOMMAND, command, 0);
    Settle();
  }
  void Iconify() override {
    ::HWND dialog = Hwnd(Core().TopDialog());
    ShowWindow(dialog, SW_MINIMIZE);
    // A minimised window has no client area (none on Windows; on Wine without a window
    // manager, a caption bar at the foot of the screen), so nothing asks it to paint on
    // its own: asked here as a redraw of the whole screen would.
    RedrawWindow(dialog, nullptr, nullptr, RDW_INTERNALPAINT | RDW_UPDATENOW);
    Settle();
  }
  void ClickOk() override {
    ::HWND box = BoxWindow();
    ::HWND ok = box ? GetDlgItem(box, IDOK) : nullptr;
    if (ok == nullptr) return;
    RECT r;
    GetClientRect(ok, &r);
    PostClick(ok, r.right / 2, r.bottom / 2);
    Settle();
  }

 private:
  static LRESULT CALLBACK PersonProc(::HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_TIMER && wParam == kTurnTimer && g_screen != nullptr) {
      g_screen->Turn();
      return 0;
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
  }

  static LRESULT CALLBACK Refusing(int code, WPARAM wParam, LPARAM lParam) {
    if (code == HCBT_CREATEWND && g_screen != nullptr && !g_screen->refusedClass_.empty()) {
      wchar_t name[64] = L"";
      GetClassNameW(reinterpret_cast<::HWND>(wParam), name, 64);
      if (_wcsicmp(name, g_screen->refusedClass_.c_str()) == 0) {
        g_screen->refusedClass_.clear();
        return 1;
      }
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
  }

  // The message box open on top, if any: a dialog of this thread that is none of ours.
  ::HWND BoxWindow() {
    struct Search {
      winsys::WindowSystem* core;
      ::HWND found = nullptr;
    } search{&Core()};
    EnumThreadWindows(
        GetCurrentThreadId(),
        [](::HWND hwnd, LPARAM param) -> BOOL {
          auto* s = reinterpret_cast<Search*>(param);
          wchar_t name[16] = L"";
          GetClassNameW(hwnd, name, 16);
          bool ours = false;
          for (const Window* d = s->core->TopDialog(); d != nullptr; d = d->owner)
            ours = ours || Hwnd(d) == hwnd;
          if (std::wstring(name) == L"#32770" && IsWindowVisible(hwnd) && !ours) s->found = hwnd;
          return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
  }
  ::HWND TopWindow() {
    if (::HWND box = BoxWindow()) return box;
    return Hwnd(Core().TopDialog());
  }
  template <class Action>
  void Holding(std::initializer_list<int> keys, Action action) {
    BYTE state[256], held[256];
    GetKeyboardState(state);
    std::copy_n(state, 256, held);
    for (int key : keys) held[key] |= 0x80;
    SetKeyboardState(held);
    action();
    Settle();
    SetKeyboardState(state);
  }

  // The messages that follow an action, and the repaints after them, before the person
  // looks again. Then the top window is the active one, as a window manager makes it: on
  // the test display there is none, and when a window above the dialog closes, Wine hands
  // the activation back to it but may take it away again when the X server's news of the
  // closed window's focus comes in late (on a busy machine), leaving no window with the
  // focus. A person would click into the window before pressing a key.
  void Settle() {
    HandleWaitingMessages();
    ::HWND top = TopWindow();
    if (top != nullptr && GetActiveWindow() != top && IsWindowVisible(top) &&
        IsWindowEnabled(top) && !IsIconic(top)) {
      SetForegroundWindow(top);
      HandleWaitingMessages();
    }
  }
  void HandleWaitingMessages() {
    for (int i = 0; i < 20 && winsys::win32::HandlePendingMessages(backend_); ++i) {
    }
  }

  void Turn() {
    ::HWND top = TopWindow();
    if (!Current() || top == nullptr || !IsWindowVisible(top) ||
        std::find(busy_.begin(), busy_.end(), top) != busy_.end())
      return;
    busy_.push_back(top);
    TakeTurn();
    busy_.erase(std::find(busy_.begin(), busy_.end(), top));
  }

  winsys::win32::Win32Backend backend_;
  Win32Screen* previous_ = nullptr;
  ::HWND person_ = nullptr;
  std::vector<::HWND> busy_;  // windows a turn is running on, innermost last
  ::HHOOK refusing_ = nullptr;
  std::wstring refusedClass_;  // the class of the next window refused; empty: none
};

// The top window as the screen shows it: copied from the screen where it lies.
bool Win32Screen::SavePicture(const std::string& path) {
  ::HWND top = TopWindow();
  if (top == nullptr) return false;
  Settle();
  RECT r;
  GetWindowRect(top, &r);
  const int width = r.right - r.left, height = r.bottom - r.top;
  BITMAPINFO info{};
  info.bmiHeader = {sizeof(BITMAPINFOHEADER), width, -height, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
  void* bits = nullptr;
  HDC screen = GetDC(nullptr);
  HDC memory = CreateCompatibleDC(screen);
  HBITMAP bitmap = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  HGDIOBJ old = SelectObject(memory, bitmap);
  const bool copied = BitBlt(memory, 0, 0, width, height, screen, r.left, r.top, SRCCOPY);
  std::vector<std::uint8_t> rgba(static_cast<std::size_t>(width) * height * 4);
  const auto* bgra = static_cast<const std::uint8_t*>(bits);
  for (std::size_t i = 0; copied && i < rgba.size(); i += 4) {
    rgba[i] = bgra[i + 2];
    rgba[i + 1] = bgra[i + 1];
    rgba[i + 2] = bgra[i];
    rgba[i + 3] = 255;
  }
  SelectObject(memory, old);
  ::DeleteObject(bitmap);
  DeleteDC(memory);
  ReleaseDC(nullptr, screen);
  return copied && WritePng(path, width, height, rgba);
}

}  // namespace

[[maybe_unused]] const bool kRegistered =
    RegisterScreen(BackendKind::kWin32, [] { return std::unique_ptr<Screen>(new Win32Screen); });

}  // namespace dialogtest
