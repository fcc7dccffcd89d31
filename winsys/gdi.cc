#include "winsys/gdi.h"

#include "winsys/templates.h"
#include "winsys/window_system.h"

namespace winsys {

HBRUSH CreateSolidBrush(COLORREF color) { return AfxWindowSystem().backend().CreateBrush(color); }

bool DeleteObject(HBRUSH brush) {
  if (brush == nullptr) return false;
  AfxWindowSystem().backend().DeleteBrush(brush);
  return true;
}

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
  return old;
}

COLORREF CDC::SetBkColor(COLORREF color) {
  const COLORREF old = dc_->bkColor;
  dc_->bkColor = color;
  return old;
}

void CDC::DrawIcon(int x, int y, HICON icon) { AfxWindowSystem().DrawIcon(dc_, x, y, icon); }

}  // namespace winsys
