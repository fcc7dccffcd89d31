// The narrow interface between the window-system layer and a backend that makes real (or
// modelled) windows. The layer's classes hold window handles and forward to it; the backend
// calls back with messages through the WindowProc registered for a top-level window.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "winsys/templates.h"
#include "winsys/types.h"

namespace winsys {

// Receives the messages of one top-level window and of the controls on it (as
// notifications and queries addressed to the parent, as the window system sends them).
class WindowProc {
 public:
  virtual LRESULT WindowProcedure(UINT message, WPARAM wParam, LPARAM lParam) = 0;

 protected:
  ~WindowProc() = default;
};

struct StatusPane {
  UINT id;
  UINT style;
  int width;
  std::string text;
};

class Backend {
 public:
  virtual ~Backend() = default;

  // Common controls and icons.
  virtual void InitCommonControls(std::uint32_t classes) = 0;
  virtual int GetSystemMetrics(int index) = 0;

  // Windows. CreateDialogWindow builds the window and all its controls from the template,
  // hidden; the caller sends WM_INITDIALOG and then runs it with RunModal.
  virtual HWND CreateDialogWindow(const DialogTemplate& dialog, HWND owner,
                                  WindowProc* procedure) = 0;
  virtual void DestroyWindow(HWND window) = 0;
  virtual HWND GetDlgItem(HWND dialog, int id) = 0;
  virtual std::string GetWindowText(HWND window) = 0;
  // Sets the text; an edit control reports EN_CHANGE to its parent before this returns,
  // also when the text is the same.
  virtual void SetWindowText(HWND window, std::string_view text) = 0;
  virtual void EnableWindow(HWND window, bool enable) = 0;
  virtual bool IsWindowEnabled(HWND window) = 0;
  virtual void SetCheck(HWND button, bool checked) = 0;  // raises no notification
  virtual bool GetCheck(HWND button) = 0;
  virtual void LimitText(HWND edit, int characters) = 0;
  virtual void SetFocus(HWND window) = 0;
  virtual void SetDefID(HWND dialog, int id) = 0;
  // Marks the window for repainting; the backend repaints once the current message has
  // been handled, asking the parent the control's colours (WM_CTLCOLOREDIT).
  virtual void Invalidate(HWND window, bool erase) = 0;
  virtual CRect GetClientRect(HWND window) = 0;
  virtual CRect GetWindowRect(HWND window) = 0;  // in screen pixels
  virtual void MoveWindow(HWND window, const CRect& rect) = 0;
  virtual CRect GetWorkArea() = 0;  // the screen less its task bars
  virtual bool IsIconic(HWND window) = 0;
  virtual void SetIcon(HWND window, bool big, HICON icon) = 0;

  // Modal runs: RunModal shows the window and returns the code given to EndModal.
  virtual int RunModal(HWND dialog) = 0;
  virtual void EndModal(HWND dialog, int code) = 0;
  virtual int MessageBox(HWND owner, std::string_view text, std::string_view caption,
                         UINT type) = 0;

  // Menus: the window's system menu (null where the window system gives none) and items
  // appended to its end.
  virtual HMENU GetSystemMenu(HWND window) = 0;
  virtual bool AppendMenu(HMENU menu, UINT flags, UINT id, std::string_view text) = 0;

  // Status bars: a bar along an edge of the parent's client area, its panes, and the
  // layout of the control bars of a window.
  virtual HWND CreateStatusBar(HWND parent, std::uint32_t style, UINT id) = 0;
  virtual void SetStatusPanes(HWND bar, const std::vector<StatusPane>& panes) = 0;
  virtual void RepositionBars(HWND parent) = 0;

  // Painting of a window's client area (for the minimised window's icon).
  virtual HDC BeginPaint(HWND window) = 0;
  virtual void EndPaint(HWND window, HDC dc) = 0;
  virtual void EraseIconBackground(HWND window, HDC dc) = 0;
  virtual void DrawIcon(HDC dc, int x, int y, HICON icon) = 0;
};

// The backend of this process; installed by main or by a test before any window exists.
void AfxSetBackend(Backend* backend);
Backend& AfxBackend();
Backend* AfxBackendOrNull();

}  // namespace winsys
