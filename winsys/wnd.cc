#include "winsys/wnd.h"

#include <algorithm>
#include <unordered_map>

#include "winsys/templates.h"

namespace winsys {
namespace {

// Windows that have an object of their own: the dialogs and the subclassed controls.
std::unordered_map<HWND, CWnd*>& PermanentMap() {
  static std::unordered_map<HWND, CWnd*> map;
  return map;
}

}  // namespace

BOOL CString::LoadString(UINT id) {
  const auto& strings = AfxGetResources().strings;
  const auto found = strings.find(id);
  if (found == strings.end()) return FALSE;
  assign(found->second);
  return TRUE;
}

BOOL CMenu::AppendMenu(UINT flags, UINT id, std::string_view text) {
  return AfxWindowSystem().AppendSystemMenu(reinterpret_cast<HWND>(m_hMenu), flags, id, text)
             ? TRUE
             : FALSE;
}

BEGIN_MESSAGE_MAP(CWnd, CCmdTarget)
END_MESSAGE_MAP()

CWnd::~CWnd() { Detach(); }

CWnd* CWnd::FromHandlePermanent(HWND window) {
  const auto found = PermanentMap().find(window);
  return found == PermanentMap().end() ? nullptr : found->second;
}

void CWnd::Attach(HWND window) {
  m_hWnd = window;
  if (window != nullptr) PermanentMap()[window] = this;
}

void CWnd::Detach() {
  if (m_hWnd != nullptr) {
    const auto found = PermanentMap().find(m_hWnd);
    if (found != PermanentMap().end() && found->second == this) PermanentMap().erase(found);
  }
  m_hWnd = nullptr;
}

BOOL CWnd::SubclassDlgItem(UINT id, CWnd* parent) {
  const HWND child = AfxWindowSystem().GetDlgItem(parent->m_hWnd, static_cast<int>(id));
  if (child == nullptr) return FALSE;
  parent->children_.erase(static_cast<int>(id));
  Attach(child);
  return TRUE;
}

void CWnd::GetWindowText(CString& text) const { text = AfxWindowSystem().GetWindowText(m_hWnd); }

void CWnd::SetWindowText(std::string_view text) { AfxWindowSystem().SetWindowText(m_hWnd, text); }

BOOL CWnd::EnableWindow(BOOL enable) {
  const bool wasDisabled = !AfxWindowSystem().IsWindowEnabled(m_hWnd);
  AfxWindowSystem().EnableWindow(m_hWnd, enable != FALSE);
  return wasDisabled ? TRUE : FALSE;
}

BOOL CWnd::IsWindowEnabled() const {
  return AfxWindowSystem().IsWindowEnabled(m_hWnd) ? TRUE : FALSE;
}

void CWnd::InvalidateRect(const CRect*, BOOL) { AfxWindowSystem().Invalidate(m_hWnd); }

void CWnd::GetClientRect(CRect* rect) const { *rect = AfxWindowSystem().GetClientRect(m_hWnd); }

BOOL CWnd::IsIconic() const { return AfxWindowSystem().IsIconic(m_hWnd) ? TRUE : FALSE; }

CMenu* CWnd::GetSystemMenu(BOOL) {
  if (!AfxWindowSystem().HasSystemMenu(m_hWnd)) return nullptr;
  const auto menu = reinterpret_cast<HMENU>(m_hWnd);
  if (!systemMenu_ || systemMenu_->m_hMenu != menu) systemMenu_ = std::make_unique<CMenu>(menu);
  return systemMenu_.get();
}

void CWnd::RepositionBars(UINT first, UINT last, UINT) {
  if (first <= AFX_IDW_STATUS_BAR && AFX_IDW_STATUS_BAR <= last) {
    AfxWindowSystem().RepositionBars(m_hWnd);
  }
}

void CWnd::CenterWindow(CWnd* alternateOwner) {
  AfxWindowSystem().CentreWindow(m_hWnd, alternateOwner ? alternateOwner->m_hWnd : nullptr);
}

int CWnd::MessageBox(std::string_view text, std::string_view caption, UINT type) {
  return AfxWindowSystem().MessageBox(m_hWnd, text, caption, type);
}

LRESULT CWnd::SendMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_SETICON:
      AfxWindowSystem().SetIcon(m_hWnd, wParam == ICON_BIG, reinterpret_cast<HICON>(lParam));
      return 0;
    case WM_ICONERASEBKGND:
      AfxWindowSystem().EraseIconBackground(m_hWnd, reinterpret_cast<HDC>(wParam));
      return 1;
    default:
      return WindowProcedure(message, wParam, lParam);
  }
}

LRESULT CWnd::WindowProcedure(UINT message, WPARAM wParam, LPARAM lParam) {
  LRESULT result = 0;
  if (OnWndMsg(message, wParam, lParam, &result)) return result;
  return DefWindowProc(message, wParam, lParam);
}

BOOL CWnd::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  if (message == WM_CTLCOLOREDIT || message == WM_CTLCOLORSTATIC) {
    // The query is the parent's; the control it concerns answers it when it can.
    CWnd* child = FromHandlePermanent(reinterpret_cast<HWND>(lParam));
    return child != nullptr && child != this &&
           child->OnChildNotify(WM_REFLECT_CTLCOLOR, wParam, message, result) && *result != 0;
  }
  const UINT code = message == WM_COMMAND ? HIWORD(wParam) : 0;
  const UINT id = message == WM_COMMAND ? LOWORD(wParam) : 0;
  if (DispatchThroughMap(message, code, id, wParam, lParam, result)) return TRUE;
  if (CCmdTarget* fallback = AfxGetCommandFallback();
      message == WM_COMMAND && lParam == 0 && fallback) {
    // Commands of menus and keys that the window leaves go on to the application.
    return fallback->DispatchThroughMap(message, code, id, wParam, lParam, result);
  }
  return FALSE;
}

BOOL CWnd::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  return DispatchThroughMap(message, 0, 0, wParam, lParam, result) ? TRUE : FALSE;
}

LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM) {
  if (message == WM_SYSCOMMAND && SystemCommandOf(wParam) == SC_CLOSE) {
    return SendMessage(WM_CLOSE);
  }
  return 0;  // painting, moving and the rest: the backend's own processing
}

void CWnd::OnSysCommand(UINT id, LPARAM lParam) { DefWindowProc(WM_SYSCOMMAND, id, lParam); }

void CWnd::OnPaint() {}

void CButton::SetCheck(int check) { AfxWindowSystem().SetCheck(m_hWnd, check != 0); }

int CButton::GetCheck() const { return AfxWindowSystem().GetCheck(m_hWnd) ? 1 : 0; }

void CEdit::LimitText(int characters) { AfxWindowSystem().LimitText(m_hWnd, characters); }

BOOL CStatusBar::Create(CWnd* parent, std::uint32_t style, UINT id) {
  const HWND bar = AfxWindowSystem().CreateStatusBar(parent->m_hWnd, style, id);
  if (bar == nullptr) return FALSE;
  m_hWnd = bar;
  return TRUE;
}

BOOL CStatusBar::SetIndicators(const UINT* ids, int count) {
  if (m_hWnd == nullptr) return FALSE;
  std::vector<StatusPane> panes;
  for (int i = 0; i < count; ++i) {
    StatusPane pane{ids[i], SBPS_NORMAL, 0, ""};
    if (ids[i] != 0) {
      CString text;
      if (!text.LoadString(ids[i])) return FALSE;
      pane.text = text;
    }
    panes.push_back(pane);
  }
  panes_ = std::move(panes);
  Publish();
  return TRUE;
}

void CStatusBar::SetPaneInfo(int index, UINT id, UINT style, int width) {
  if (index < 0 || index >= static_cast<int>(panes_.size())) return;
  panes_[index].id = id;
  panes_[index].style = style;
  panes_[index].width = width;
  Publish();
}

BOOL CStatusBar::SetPaneText(int index, std::string_view text, BOOL) {
  if (index < 0 || index >= static_cast<int>(panes_.size())) return FALSE;
  panes_[index].text = std::string(text);
  Publish();
  return TRUE;
}

void CStatusBar::Publish() { AfxWindowSystem().SetStatusPanes(m_hWnd, panes_); }

CPaintDC::CPaintDC(CWnd* window) : CDC(AfxWindowSystem().BeginPaint(window->GetSafeHwnd())) {}

}  // namespace winsys
