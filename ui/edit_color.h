// An edit control that draws its text in a colour of its own on a background brush of its
// own. The parent's colour query is reflected back to the control, so the colouring lives
// here and the dialog needs no colour handler. It neither filters nor judges the text.
#pragma once

#include "winsys/wnd.h"

namespace ui {

class CEditColor : public winsys::CEdit {
 public:
  CEditColor() = default;
  ~CEditColor() override;

  // Store the colour and mark the control for repainting (with erasing).
  void SetTextColor(winsys::COLORREF color);
  // Store the colour, replace the brush by a new solid brush of it, mark for repainting.
  void SetBkColor(winsys::COLORREF color);

 protected:
  // The reflected colour query: text and background colour into the device context, and
  // the brush; a null brush until the first SetBkColor, so the default colours apply.
  winsys::HBRUSH CtlColor(winsys::CDC* dc, winsys::UINT ctlColor);

  DECLARE_MESSAGE_MAP()

 private:
  winsys::COLORREF m_crText = winsys::RGB(0, 0, 0);
  winsys::COLORREF m_crBackGnd = winsys::RGB(255, 255, 255);  // not shown before a brush exists
  winsys::CBrush m_brBackGnd;
};

}  // namespace ui
