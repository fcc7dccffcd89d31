#include "ui/ortolan_dlg.h"

#include <cstdio>

#include "calc/calculate.h"
#include "calc/field_check.h"
#include "calc/process_guard.h"
#include "des/wipe.h"
#include "ui/about_dlg.h"
#include "ui/ids.h"
#include "ui/program_resources.h"
#include "winsys/app.h"

namespace ui {

using namespace winsys;

namespace {
constexpr int kFieldLimit = 48;  // characters of the Data and Key fields: three blocks

// The status bar could not be set up: the dialog is shown all the same, and the run ends
// with the status of a failed start, so that whoever started the program learns of it.
BOOL StatusBarFailed() {
  std::fwrite(kNoStatusBar.data(), 1, kNoStatusBar.size(), stderr);
  if (CWinApp* app = AfxGetApp()) app->SetExitCode(kStartFailed);
  return -1;
}
}  // namespace

COrtolanDlg::COrtolanDlg() : CDialogEx(IDD_MAIN_DIALOG), m_hIcon(LoadIcon(IDI_MAIN)) {
  // The key material never goes to swap.
  calc::LockInMemory(m_szKeyHex, sizeof m_szKeyHex);
  calc::LockInMemory(m_szKeyBits, sizeof m_szKeyBits);
  calc::LockInMemory(m_szPreparedKey, sizeof m_szPreparedKey);
}

COrtolanDlg::~COrtolanDlg() { WipeKeyMaterial(); }

void COrtolanDlg::WipeKeyMaterial() {
  des::WipeObject(m_szKeyHex);
  des::WipeObject(m_szKeyBits);
  des::WipeObject(m_szPreparedKey);
  des::WipeText(m_strKey);
}

BEGIN_MESSAGE_MAP(COrtolanDlg, CDialogEx)
ON_WM_SYSCOMMAND()
ON_WM_PAINT()
ON_WM_QUERYDRAGICON()
ON_BN_CLICKED(IDC_SINGLE, OnSingle)
ON_BN_CLICKED(IDC_DOUBLE, OnDouble)
ON_BN_CLICKED(IDC_TRIPLE, OnTriple)
ON_BN_CLICKED(IDC_ECB, OnEcb)
ON_BN_CLICKED(IDC_CBC, OnCbc)
ON_BN_CLICKED(IDC_ENCRYPT, OnEncrypt)
ON_BN_CLICKED(IDC_DECRYPT, OnDecrypt)
ON_BN_CLICKED(IDC_CLEAR, OnClear)
ON_BN_CLICKED(IDC_CALCULATE, OnCalculate)
ON_COMMAND(ID_ABOUT, OnAbout)
ON_EN_CHANGE(IDC_DATA, OnChangeData)
ON_EN_CHANGE(IDC_KEY, OnChangeKey)
END_MESSAGE_MAP()

void COrtolanDlg::DoDataExchange(CDataExchange* dx) {
  CDialogEx::DoDataExchange(dx);
  DDX_Control(dx, IDC_KEY, m_editKey);
  DDX_Control(dx, IDC_DATA, m_editData);
  DDX_Text(dx, IDC_DATA, m_strData);
  DDV_MaxChars(dx, m_strData, kFieldLimit);
  DDX_Text(dx, IDC_KEY, m_strKey);
  DDV_MaxChars(dx, m_strKey, kFieldLimit);
}

BOOL COrtolanDlg::OnInitDialog() {
  CDialogEx::OnInitDialog();
  // Enter in a field or on a radio button means Calculate; Clear would wipe the fields.
  SetDefID(IDC_CALCULATE);

  if (CMenu* systemMenu = GetSystemMenu(FALSE)) {
    CString about;
    about.LoadString(IDS_ABOUTBOX);
    if (!about.empty()) {
      systemMenu->AppendMenu(MF_SEPARATOR);
      systemMenu->AppendMenu(MF_STRING, IDM_ABOUTBOX, about);
    }
  }
  SendMessage(WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(m_hIcon));
  SendMessage(WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(m_hIcon));

  // The controls are looked up before the status bar is set up, so that the handlers have
  // them even when that set-up fails below.
  const int radios[] = {IDC_SINGLE, IDC_DOUBLE, IDC_TRIPLE, IDC_ECB, IDC_CBC};
  for (int i = 0; i < 5; ++i) m_pRadio[i] = GetDlgItemAs<CButton>(radios[i]);
  m_pRadioEncrypt = GetDlgItemAs<CButton>(IDC_ENCRYPT);
  m_pRadioDecrypt = GetDlgItemAs<CButton>(IDC_DECRYPT);
  m_pDataError = GetDlgItem(IDC_DATA_ERROR);
  m_pKeyError = GetDlgItem(IDC_KEY_ERROR);
  m_pResult = GetDlgItem(IDC_RESULT);

  if (!m_statusBar.Create(this, WS_CHILD | WS_VISIBLE | CBRS_BOTTOM, AFX_IDW_STATUS_BAR)) {
    return StatusBarFailed();
  }
  const UINT indicators[] = {IDS_INDICATOR, 0};
  if (!m_statusBar.SetIndicators(indicators, 2)) return StatusBarFailed();
  GetClientRect(&m_rcClient);
  m_statusBar.SetPaneInfo(0, IDS_INDICATOR, SBPS_NORMAL, m_rcClient.right - m_rcClient.left);
  RepositionBars(AFX_IDW_CONTROLBAR_FIRST, AFX_IDW_CONTROLBAR_LAST, 0);
  m_statusBar.SetPaneText(0, kMakerNotice, TRUE);

  m_pResult->EnableWindow(FALSE);
  // The radio buttons show the selections the dialog starts at: m_pRadio holds the key
  // lengths in selection order, then the chaining methods.
  m_pRadio[m_nKeyLength]->SetCheck(1);
  m_pRadio[3 + m_nMethod]->SetCheck(1);
  (calc::Action{m_nAction} == calc::kEncrypt ? m_pRadioEncrypt : m_pRadioDecrypt)->SetCheck(1);
  return TRUE;
}

void COrtolanDlg::ShowAboutBox() {
  CAboutDlg about;
  about.DoModal();
}

void COrtolanDlg::OnSysCommand(UINT id, LPARAM lParam) {
  if (SystemCommandOf(id) == IDM_ABOUTBOX) {
    ShowAboutBox();
  } else {
    CDialogEx::OnSysCommand(id, lParam);
  }
}

void COrtolanDlg::OnAbout() { ShowAboutBox(); }

void COrtolanDlg::OnPaint() {
  if (!IsIconic()) {
    CDialogEx::OnPaint();
    return;
  }
  CPaintDC dc(this);
  SendMessage(WM_ICONERASEBKGND, reinterpret_cast<WPARAM>(dc.GetSafeHdc()), 0);
  const int cxIcon = GetSystemMetrics(SM_CXICON);
  const int cyIcon = GetSystemMetrics(SM_CYICON);
  GetClientRect(&m_rcClient);
  // Integer division truncates toward zero, also for a client smaller than the icon.
  const int x = (m_rcClient.Width() - cxIcon + 1) / 2;
  const int y = (m_rcClient.Height() - cyIcon + 1) / 2;
  dc.DrawIcon(x, y, m_hIcon);
}

HCURSOR COrtolanDlg::OnQueryDragIcon() { return m_hIcon; }

void COrtolanDlg::OnCalculate() {
  m_editKey.GetWindowText(m_strKey);
  m_editData.GetWindowText(m_strData);
  const calc::CalcOutcome outcome =
      calc::Calculate(m_strData, m_strKey, calc::Action{m_nAction}, calc::KeyLength{m_nKeyLength},
                      calc::Method{m_nMethod}, {m_szKeyHex, m_szKeyBits, m_szPreparedKey});
  WipeKeyMaterial();  // the calculation is done with it; the boxes need none
  des::WipeStack();
  for (const calc::CalcMessage& message : outcome.messages) {
    const UINT icon = message.icon == calc::MessageIcon::kError ? MB_ICONERROR : MB_ICONWARNING;
    MessageBox(message.strText, calc::kMessageCaption, MB_OK | icon);
  }
  if (!outcome.bCompleted) return;
  m_strResult.assign(outcome.strResult.view());
  m_pResult->SetWindowText(m_strResult);
  m_strResult.clear();
  m_pResult->EnableWindow(TRUE);
}

void COrtolanDlg::OnChangeData() {
  m_editData.GetWindowText(m_strData);
  const calc::FieldVerdict verdict = calc::CheckDataField(m_strData);
  m_editData.SetBkColor(m_crBackground);
  m_editData.SetTextColor(verdict.bError ? m_crError : m_crNormal);
  m_pDataError->SetWindowText(verdict.strErrorLine);
}

void COrtolanDlg::OnChangeKey() {
  m_editKey.GetWindowText(m_strKey);
  const calc::FieldVerdict verdict = calc::CheckKeyField(m_strKey, calc::KeyLength{m_nKeyLength});
  des::WipeText(m_strKey);  // the field keeps the text; this copy goes
  m_editKey.SetBkColor(m_crBackground);
  m_editKey.SetTextColor(verdict.bError ? m_crError : m_crNormal);
  m_pKeyError->SetWindowText(verdict.strErrorLine);
}

void COrtolanDlg::SelectKeyLength(calc::KeyLength keyLength) {
  m_nKeyLength = calc::NumberOf(keyLength);
  OnChangeKey();
}

void COrtolanDlg::OnSingle() { SelectKeyLength(calc::kSingle); }
void COrtolanDlg::OnDouble() { SelectKeyLength(calc::kDouble); }
void COrtolanDlg::OnTriple() { SelectKeyLength(calc::kTriple); }
void COrtolanDlg::OnEcb() { m_nMethod = calc::NumberOf(calc::kEcb); }
void COrtolanDlg::OnCbc() { m_nMethod = calc::NumberOf(calc::kCbc); }
void COrtolanDlg::OnEncrypt() { m_nAction = calc::NumberOf(calc::kEncrypt); }
void COrtolanDlg::OnDecrypt() { m_nAction = calc::NumberOf(calc::kDecrypt); }

void COrtolanDlg::OnClear() {
  m_editData.SetWindowText("");  // runs OnChangeData before the next step
  m_editKey.SetWindowText("");   // runs OnChangeKey
  m_pDataError->SetWindowText("");
  m_pKeyError->SetWindowText("");
  m_pResult->SetWindowText("");
  m_pResult->EnableWindow(FALSE);
  WipeKeyMaterial();
}

}  // namespace ui
