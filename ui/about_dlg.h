// The About box: the program's name and version and two lines about its maker.
#pragma once

#include "winsys/dialog.h"

namespace ui {

class CAboutDlg : public winsys::CDialogEx {
 public:
  CAboutDlg();

 protected:
  DECLARE_MESSAGE_MAP()
};

}  // namespace ui
