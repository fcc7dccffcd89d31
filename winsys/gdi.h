// Graphics objects: solid brushes, device contexts for colour queries and painting, and
// icons loaded from the resources.
#pragma once

#include "winsys/types.h"

namespace winsys {

// What a device context holds that the dialog code sets: the colours of text drawn with
// it. A backend makes one for every colour query and reads it back afterwards.
struct DeviceContext {
  COLORREF textColor = RGB(0, 0, 0);
  COLORREF bkColor = RGB(255, 255, 255);
  bool textColorSet = false;
  bool bkColorSet = false;
};

struct BrushObject {
  COLORREF color;
};

// A new solid brush, or null when it cannot be made; DeleteObject releases it.
HBRUSH CreateSolidBrush(COLORREF color);
bool DeleteObject(HBRUSH brush);
int LiveBrushCount();                   // brushes made and not yet deleted
void FailNextBrushCreation(bool fail);  // for tests of the failure path

// An icon of the program's resources by id; null when there is none.
HICON LoadIcon(int id);

// The brush of a CBrush object, owned by it once attached.
class CBrush {
 public:
  CBrush() = default;
  CBrush(const CBrush&) = delete;
  CBrush& operator=(const CBrush&) = delete;
  ~CBrush() { DeleteObject(); }

  bool CreateSolidBrush(COLORREF color);
  bool DeleteObject();  // false when it holds none
  HBRUSH GetSafeHandle() const { return brush_; }
  explicit operator bool() const { return brush_ != nullptr; }

 private:
  HBRUSH brush_ = nullptr;
};

class CDC {
 public:
  explicit CDC(HDC dc) : dc_(dc) {}
  HDC GetSafeHdc() const { return dc_; }
  COLORREF SetTextColor(COLORREF color);
  COLORREF SetBkColor(COLORREF color);
  void DrawIcon(int x, int y, HICON icon);

 protected:
  HDC dc_;
};

class CWnd;

// Paints the client area of a window between construction and destruction.
class CPaintDC : public CDC {
 public:
  explicit CPaintDC(CWnd* window);
  CPaintDC(const CPaintDC&) = delete;
  CPaintDC& operator=(const CPaintDC&) = delete;
  ~CPaintDC();

 private:
  CWnd* window_;
};

}  // namespace winsys
