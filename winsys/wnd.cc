#include "winsys/wnd.h"

#include <algorithm>
#include <unordered_map>

#include "winsys/app.h"
#include "winsys/backend.h"
#include "winsys/templates.h"

namespace winsys {
namespace {

// Windows that have an object of their own: the dialogs and the subclassed controls.
std::unordered_map<HWND, CWnd*>& PermanentMap() {
  static std::unordered_map<HWND, CWnd*> map;
  return map;
}

bool Matches(const AFX_MSGMAP_ENTRY& entry, UINT message, UINT code, UINT id) {
  if (entry.nMessage != message) return false;
  return message != WM_COMMAND || (entry.nCode == code && entry.nID == id);
}

}  // namespace

BOOL CString::LoadString(UINT id) {
  const auto& strings = AfxGetResources().strings;
  const auto found = strings.find(id);
  if (found == strings.end()) return FALSE;
  assign(found->second);
  return TRUE;
}

const AFX_MSGMAP* CCmdTarget::GetThisMessageMap() {
  static const AFX_MSGMAP_ENTRY entries[] = {{0, 0, 0, {}}};
  static const AFX_MSGMAP map = {nullptr, entries};
  return &map;
}

const AFX_MSGMAP* CCmdTarget::GetMessageMap() const { return GetThisMessageMap(); }

bool CCmdTarget::DispatchThroughMap(UINT message, UINT code, UINT id, WPARAM wParam, LPARAM lParam,
                                    LRESULT* result) {
  for (const AFX_MSGMAP* map = GetMessageMap(); map != nullptr;
       map = map->pfnGetBaseMap ? map->pfnGetBaseMap() : nullptr) {
    for (const AFX_MSGMAP_ENTRY* entry = map->lpEntries;
         !std::holds_alternative<std::monostate>(entry->pfn); ++entry) {
      if (!Matches(*entry, message, code, id)) continue;
      *result = 0;
      if (auto* f = std::get_if<VoidHandler>(&entry->pfn)) {
        (this->**f)();
      } else if (auto* f = std::get_if<SysCommandHandler>(&entry->pfn)) {
        (this->**f)(static_cast<UINT>(wParam), lParam);
      } else if (auto* f = std::get_if<QueryIconHandler>(&entry->pfn)) {
        *result = reinterpret_cast<LRESULT>((this->**f)());
      } else if (auto* f = std::get_if<CtlColorHandler>(&entry->pfn)) {
        CDC dc(reinterpret_cast<HDC>(wParam));
        *result = reinterpret_cast<LRESULT>((this->**f)(&dc, static_cast<UINT>(lParam)));
      }
      return true;
    }
    if (map->pfnGetBaseMap == nullptr) break;
  }
  return false;
}

BOOL CMenu::AppendMenu(UINT flags, UINT id, std::string_view text) {
  return AfxBackend().AppendMenu(m_hMenu, flags, id, text) ? TRUE : FALSE;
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
  const HWND child = AfxBackend().GetDlgItem(parent->m_hWnd, static_cast<int>(id));
  if (child == nullptr) return FALSE;
  parent->children_.erase(static_cast<int>(id));
  Attach(child);
  return TRUE;
}

void CWnd::GetWindowText(CString& text) const { text = AfxBackend().GetWindowText(m_hWnd); }

void CWnd::SetWindowText(std::string_view text) { AfxBackend().SetWindowText(m_hWnd, text); }

BOOL CWnd::EnableWindow(BOOL enable) {
  const bool wasDisabled = !AfxBackend().IsWindowEnabled(m_hWnd);
  AfxBackend().EnableWindow(m_hWnd, enable != FALSE);
  return wasDisabled ? TRUE : FALSE;
}

BOOL CWnd::IsWindowEnabled() const { return AfxBackend().IsWindowEnabled(m_hWnd) ? TRUE : FALSE; }

void CWnd::InvalidateRect(const CRect*, BOOL erase) {
  AfxBackend().Invalidate(m_hWnd, erase != FALSE);
}

void CWnd::GetClientRect(CRect* rect) const { *rect = AfxBackend().GetClientRect(m_hWnd); }

BOOL CWnd::IsIconic() const { return AfxBackend().IsIconic(m_hWnd) ? TRUE : FALSE; }

CMenu* CWnd::GetSystemMenu(BOOL) {
  const HMENU menu = AfxBackend().GetSystemMenu(m_hWnd);
  if (menu == nullptr) return nullptr;
  if (!systemMenu_ || systemMenu_->m_hMenu != menu) systemMenu_ = std::make_unique<CMenu>(menu);
  return systemMenu_.get();
}

void CWnd::RepositionBars(UINT first, UINT last, UINT) {
  if (first <= AFX_IDW_STATUS_BAR && AFX_IDW_STATUS_BAR <= last) {
    AfxBackend().RepositionBars(m_hWnd);
  }
}

void CWnd::CenterWindow(CWnd* alternateOwner) {
  const HWND owner = alternateOwner ? alternateOwner->m_hWnd : nullptr;
  const CRect area = AfxBackend().GetWorkArea();
  const CRect over = owner ? AfxBackend().GetWindowRect(owner) : area;
  const CRect mine = AfxBackend().GetWindowRect(m_hWnd);
  int left = over.left + (over.Width() - mine.Width()) / 2;
  int top = over.top + (over.Height() - mine.Height()) / 2;
  // Moved only as far as needed to stay within the work area.
  left = std::max(area.left, std::min(left, area.right - mine.Width()));
  top = std::max(area.top, std::min(top, area.bottom - mine.Height()));
  AfxBackend().MoveWindow(m_hWnd, {left, top, left + mine.Width(), top + mine.Height()});
}

int CWnd::MessageBox(std::string_view text, std::string_view caption, UINT type) {
  return AfxBackend().MessageBox(m_hWnd, text, caption, type);
}

LRESULT CWnd::SendMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_SETICON:
      AfxBackend().SetIcon(m_hWnd, wParam == ICON_BIG, reinterpret_cast<HICON>(lParam));
      return 0;
    case WM_ICONERASEBKGND:
      AfxBackend().EraseIconBackground(m_hWnd, reinterpret_cast<HDC>(wParam));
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
  if (message == WM_COMMAND && lParam == 0 && AfxGetApp() != nullptr) {
    // Commands of menus and keys that the window leaves go on to the application.
    return AfxGetApp()->DispatchThroughMap(message, code, id, wParam, lParam, result);
  }
  return FALSE;
}

BOOL CWnd::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  return DispatchThroughMap(message, 0, 0, wParam, lParam, result) ? TRUE : FALSE;
}

LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM) {
  if (message == WM_SYSCOMMAND && (wParam & 0xFFF0) == SC_CLOSE) {
    return SendMessage(WM_CLOSE);
  }
  return 0;  // painting, moving and the rest: the backend's own processing
}

void CWnd::OnSysCommand(UINT id, LPARAM lParam) { DefWindowProc(WM_SYSCOMMAND, id, lParam); }

void CWnd::OnPaint() {}

void CButton::SetCheck(int check) { AfxBackend().SetCheck(m_hWnd, check != 0); }

int CButton::GetCheck() const { return AfxBackend().GetCheck(m_hWnd) ? 1 : 0; }

void CEdit::LimitText(int characters) { AfxBackend().LimitText(m_hWnd, characters); }

BOOL CStatusBar::Create(CWnd* parent, std::uint32_t style, UINT id) {
  const HWND bar = AfxBackend().CreateStatusBar(parent->m_hWnd, style, id);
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

void CStatusBar::Publish() { AfxBackend().SetStatusPanes(m_hWnd, panes_); }

}  // namespace winsys
