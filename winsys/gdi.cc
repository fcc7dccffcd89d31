#include "winsys/gdi.h"

#include "winsys/backend.h"
#include "winsys/templates.h"
#include "winsys/wnd.h"

namespace winsys {
namespace {
int g_liveBrushes = 0;
bool g_failNextBrush = false;
}  // namespace

HBRUSH CreateSolidBrush(COLORREF color) {
  if (g_failNextBrush) {
    g_failNextBrush = false;
    return nullptr;
  }
  ++g_liveBrushes;
  return new BrushObject{color};
}

bool DeleteObject(HBRUSH brush) {
  if (brush == nullptr) return false;
  --g_liveBrushes;
  delete brush;
  return true;
}

int LiveBrushCount() { return g_liveBrushes; }
void FailNextBrushCreation(bool fail) { g_failNextBrush = fail; }

HICON LoadIcon(int id) {
  const auto& icons = AfxGetResources().icons;
  const auto found = icons.find(id);
  return found == icons.end() ? nullptr : &found->second;
}

bool CBrush::CreateSolidBrush(COLORREF color) {
  DeleteObject();
  brush_ = winsys::CreateSolidBrush(color);
  return brush_ != nullptr;
}

bool CBrush::DeleteObject() {
  if (brush_ == nullptr) return false;
  winsys::DeleteObject(brush_);
  brush_ = nullptr;
  return true;
}

COLORREF CDC::SetTextColor(COLORREF color) {
  const COLORREF old = dc_->textColor;
  dc_->textColor = color;
  dc_->textColorSet = true;
  return old;
}

COLORREF CDC::SetBkColor(COLORREF color) {
  const COLORREF old = dc_->bkColor;
  dc_->bkColor = color;
  dc_->bkColorSet = true;
  return old;
}

void CDC::DrawIcon(int x, int y, HICON icon) { AfxBackend().DrawIcon(dc_, x, y, icon); }

CPaintDC::CPaintDC(CWnd* window)
    : CDC(AfxBackend().BeginPaint(window->GetSafeHwnd())), window_(window) {}

CPaintDC::~CPaintDC() { AfxBackend().EndPaint(window_->GetSafeHwnd(), dc_); }

}  // namespace winsys
