#include "ui/edit_color.h"

namespace ui {

using namespace winsys;

BEGIN_MESSAGE_MAP(CEditColor, CEdit)
ON_WM_CTLCOLOR_REFLECT()
END_MESSAGE_MAP()

CEditColor::~CEditColor() { m_brBackGnd.DeleteObject(); }

void CEditColor::SetTextColor(COLORREF color) {
  m_crText = color;
  InvalidateRect(nullptr, TRUE);
}

void CEditColor::SetBkColor(COLORREF color) {
  m_crBackGnd = color;
  if (m_brBackGnd.GetSafeHandle() != nullptr) m_brBackGnd.DeleteObject();
  m_brBackGnd.CreateSolidBrush(color);
  InvalidateRect(nullptr, TRUE);
}

HBRUSH CEditColor::CtlColor(CDC* dc, UINT) {
  dc->SetTextColor(m_crText);
  dc->SetBkColor(m_crBackGnd);
  return m_brBackGnd.GetSafeHandle();
}

}  // namespace ui
