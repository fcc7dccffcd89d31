// Modal dialogs built from templates, and dialog data exchange between members and
// controls.
#pragma once

#include <cstdint>

#include "winsys/wnd.h"

namespace winsys {

class CDataExchange {
 public:
  CDataExchange(CWnd* dialog, BOOL saveAndValidate)
      : m_bSaveAndValidate(saveAndValidate), m_pDlgWnd(dialog) {}
  HWND PrepareCtrl(int id);  // the control's handle, remembered for DDV_ functions

  BOOL m_bSaveAndValidate;  // true: controls to members; false: members to controls
  CWnd* m_pDlgWnd;
  HWND m_hLastControl = nullptr;
};

// Attaches `control` to the dialog's control `id`, once.
void DDX_Control(CDataExchange* dx, int id, CWnd& control);
// Exchanges `value` with the control's text; towards the control only when they differ.
void DDX_Text(CDataExchange* dx, int id, CString& value);
// Limits the last exchanged edit control to `count` characters; on saving, false and no
// change when `value` is longer.
BOOL DDV_MaxChars(CDataExchange* dx, const CString& value, int count);

class CDialog : public CWnd {
 public:
  explicit CDialog(UINT templateId, CWnd* parent = nullptr)
      : templateId_(templateId), parent_(parent) {}

  // Builds the window from the template (owned by the parent, or else by the application's
  // main window), runs it until EndDialog and returns its code; -1 when it cannot be made.
  // The owner is disabled while it runs.
  virtual std::intptr_t DoModal();
  virtual BOOL OnInitDialog();
  BOOL UpdateData(BOOL saveAndValidate = TRUE);
  void EndDialog(int result);
  void SetDefID(UINT id);

 protected:
  virtual void DoDataExchange(CDataExchange*) {}
  virtual void OnOK();
  virtual void OnCancel();
  BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;
  LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

  DECLARE_MESSAGE_MAP()

 private:
  void OkCommand() { OnOK(); }
  void CancelCommand() { OnCancel(); }
  UINT templateId_;
  CWnd* parent_;
};

class CDialogEx : public CDialog {
 public:
  using CDialog::CDialog;

 protected:
  DECLARE_MESSAGE_MAP()
};

}  // namespace winsys
