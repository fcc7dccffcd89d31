// The main dialog: the Data and Key fields with their live checks, the three selections,
// Calculate, Clear and the Result field. It owns all state of a run; the cipher work is
// Calculate's (calc/), the handlers only read the fields and show the outcome.
#pragma once

#include "calc/key_material.h"
#include "calc/selections.h"
#include "ui/edit_color.h"
#include "winsys/dialog.h"

namespace ui {

class COrtolanDlg : public winsys::CDialogEx {
 public:
  COrtolanDlg();
  ~COrtolanDlg() override;

 protected:
  void DoDataExchange(winsys::CDataExchange* dx) override;
  winsys::BOOL OnInitDialog() override;

  void OnSysCommand(winsys::UINT id, winsys::LPARAM lParam);
  void OnPaint();
  winsys::HCURSOR OnQueryDragIcon();
  void OnCalculate();
  void OnChangeData();
  void OnChangeKey();
  void OnSingle();
  void OnDouble();
  void OnTriple();
  void OnEcb();
  void OnCbc();
  void OnEncrypt();
  void OnDecrypt();
  void OnClear();
  void OnAbout();

  DECLARE_MESSAGE_MAP()

 private:
  void ShowAboutBox();
  // Erases the key material members and the Key text read last: after a calculation, at
  // Clear and when the dialog ends.
  void WipeKeyMaterial();
  void SelectKeyLength(calc::KeyLength keyLength);

  winsys::CButton* m_pRadio[5] = {};  // Single, Double, Triple, EBC, CBC
  winsys::CButton* m_pRadioEncrypt = nullptr;
  winsys::CButton* m_pRadioDecrypt = nullptr;
  CEditColor m_editData;
  CEditColor m_editKey;
  winsys::CWnd* m_pResult = nullptr;
  winsys::CWnd* m_pDataError = nullptr;
  winsys::CWnd* m_pKeyError = nullptr;
  winsys::CStatusBar m_statusBar;
  winsys::CString m_strData;
  winsys::CString m_strKey;
  winsys::CString m_strResult;
  winsys::COLORREF m_crError = winsys::RGB(255, 0, 0);
  winsys::COLORREF m_crNormal = winsys::RGB(0, 0, 0);
  winsys::COLORREF m_crBackground = winsys::RGB(255, 255, 255);
  winsys::CRect m_rcClient;
  int m_nAction = calc::NumberOf(calc::kDefaultAction);
  int m_nKeyLength = calc::NumberOf(calc::kDefaultKeyLength);
  int m_nMethod = calc::NumberOf(calc::kDefaultMethod);
  char m_szKeyHex[calc::kKeyHexText];
  char m_szKeyBits[des::kTripleKeyBitsText];
  char m_szPreparedKey[des::kTriplePreparedText];
  winsys::HICON m_hIcon;
};

}  // namespace ui
