/*
 * Builds the dialog templates, menu, strings, icons and version record as plain tables and hands
 * them out as one set. Build files what the dialog and icon functions return under their resource
 * ids, and ProgramResources keeps the result for the life of the process. make_rc reads the same
 * set to write the Windows resource script, so a change to a dialog, menu or string here also
 * changes that script.
 */
#include "ui/program_resources.h"

#include "ui/ids.h"

namespace ui {
namespace {

using namespace winsys;
using K = ControlKind;

// Shared by the Data, Key and Result edits. ES_AUTOHSCROLL lets an entry grow past the visible
// width. ES_READONLY stays out because the accessible names use it, with a missing label, to tell
// an error line from a field.
constexpr std::uint32_t kFieldStyle =
    WS_BORDER | WS_TABSTOP | ES_CENTER | ES_UPPERCASE | ES_AUTOHSCROLL;

// Positions and sizes are dialog units, scaled later by the font's base units. The order of the
// rows matters: WS_GROUP on Single, EBC and Encrypt starts a new radio group that runs to the next
// WS_GROUP, so a button moved elsewhere would join another choice. Each error line is matched to
// its field by geometry, the nearest edit above it in the same columns: the Key error at y 137
// finds Key, which ends at 120 + 14 = 134, before Data, which ends at 104. A field that reached
// below the top of its error line would lose it.
DialogTemplate MainDialog() {
  // clang-format off
  return {IDD_MAIN_DIALOG, "Blockwright", 391, 234,
          {"MS Shell Dlg", 10, 400, false, 204},
          WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_CENTER |
              DS_SETFONT | DS_FIXEDSYS | DS_3DLOOK,
          WS_EX_APPWINDOW, IDR_MENU1,
          {
              // id              kind               text                 x    y    cx   cy  styles
              {IDC_CLEAR,      K::kPushButton,  "Clear",              250, 198,  50, 14, WS_TABSTOP | BS_DEFPUSHBUTTON},
              {IDCANCEL,       K::kPushButton,  "Exit",               316, 198,  50, 14, WS_TABSTOP | BS_PUSHBUTTON},
              {IDC_STATIC,     K::kGroupBox,    "Data",                17,  68, 349, 112, BS_GROUPBOX},
              {IDC_STATIC,     K::kGroupBox,    "Key Length",         240,  19, 126, 30, BS_GROUPBOX},
              {IDC_STATIC,     K::kGroupBox,    "Encryption Method",  132,  19,  90, 30, BS_GROUPBOX},
              {IDC_SINGLE,     K::kRadioButton, "Single",             246,  31,  36,  8, WS_GROUP | BS_AUTORADIOBUTTON},
              {IDC_DOUBLE,     K::kRadioButton, "Double",             288,  31,  38, 10, BS_AUTORADIOBUTTON},
              {IDC_TRIPLE,     K::kRadioButton, "Triple",             330,  31,  33, 10, BS_AUTORADIOBUTTON},
              {IDC_ECB,        K::kRadioButton, "EBC",                138,  31,  29, 10, WS_GROUP | BS_AUTORADIOBUTTON},
              {IDC_CBC,        K::kRadioButton, "CBC",                180,  31,  29, 10, BS_AUTORADIOBUTTON},
              {IDC_CALCULATE,  K::kPushButton,  "Caclulate",          184, 198,  50, 14, WS_TABSTOP | BS_DEFPUSHBUTTON},
              {IDC_STATIC,     K::kLabel,       "Input Data",          33,  92,  19,  8, WS_GROUP | SS_LEFT},
              {IDC_STATIC,     K::kLabel,       "Key",                 33, 122,  19,  8, WS_GROUP | SS_LEFT},
              {IDC_STATIC,     K::kLabel,       "Result",              33, 153,  27,  8, WS_GROUP | SS_LEFT},
              {IDC_RESULT,     K::kEdit,        "",                    66, 150, 288, 14, kFieldStyle},
              {IDC_KEY,        K::kEdit,        "",                    66, 120, 288, 14, kFieldStyle},
              {IDC_DATA,       K::kEdit,        "",                    66,  90, 288, 14, kFieldStyle},
              {IDC_ENCRYPT,    K::kRadioButton, "Encrypt",             23,  31,  39, 10, WS_GROUP | BS_AUTORADIOBUTTON},
              {IDC_DECRYPT,    K::kRadioButton, "Decrypt",             71,  31,  40, 10, BS_AUTORADIOBUTTON},
              {IDC_STATIC,     K::kGroupBox,    "Mode",                17,  19,  97, 30, BS_GROUPBOX},
              {IDC_DATA_ERROR, K::kEdit,        "",                    66, 107, 288, 12, WS_TABSTOP | ES_CENTER | ES_NOHIDESEL | ES_READONLY},
              {IDC_KEY_ERROR,  K::kEdit,        "",                    66, 137, 288, 12, WS_TABSTOP | ES_CENTER | ES_READONLY},
          }};
  // clang-format on
}

// The two zeros after the style are the extended style and the menu id; with menu id 0, make_rc
// writes no MENU line. The icon control carries its resource id in the last member, which make_rc
// writes in place of the empty text.
DialogTemplate AboutBox() {
  // clang-format off
  return {IDD_ABOUTBOX, "About Blockwright", 170, 71,
          {"MS Shell Dlg", 8, 0, false, 1},
          WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT | DS_FIXEDSYS,
          0, 0,
          {
              {IDC_STATIC, K::kIcon,       "",                         14, 14,  20, 20, SS_ICON, IDI_ABOUT},
              {IDC_STATIC, K::kLabel,      "Blockwright, Version 1.0", 42, 14, 114,  8, WS_GROUP | SS_LEFT | SS_NOPREFIX},
              {IDOK,       K::kPushButton, "OK",                      113, 48,  50, 14, WS_GROUP | WS_TABSTOP | BS_DEFPUSHBUTTON},
              {IDC_STATIC, K::kLabel,      std::string(kMakerName),    42, 26,  96,  8, WS_GROUP | SS_LEFT},
              {IDC_STATIC, K::kLabel,      std::string(kMakerWeb),     42, 38,  53,  8, WS_GROUP | SS_LEFT},
          }};
  // clang-format on
}

// Every size of the program icon in 8-bit, 24-bit and 32-bit colour.
IconResource MainIcon() {
  IconResource icon{IDI_MAIN, {}, "blockwright"};
  // The size list comes from the build as a macro. Each size adds three images in a row, so 16
  // would give {16, 8}, {16, 24} and {16, 32}.
  for (int size : {BLOCKWRIGHT_ICON_SIZES})
    for (int depth : {8, 24, 32}) icon.images.push_back({size, depth});
  return icon;
}

// Dialogs and menus carry their id twice, as the key and inside the template, and the two must
// agree: make_rc writes the inner one. For strings it writes the key.
ResourceSet Build() {
  ResourceSet r;
  r.dialogs.emplace(IDD_MAIN_DIALOG, MainDialog());
  r.dialogs.emplace(IDD_ABOUTBOX, AboutBox());
  r.menus.emplace(IDR_MENU1, MenuTemplate{IDR_MENU1, {{"About", ID_ABOUT}}});
  r.strings.emplace(IDS_ABOUTBOX, "&About Ortolan...");
  r.strings.emplace(IDS_INDICATOR, "Quillmere");
  r.icons.emplace(IDI_MAIN, MainIcon());
  r.icons.emplace(IDI_ABOUT, IconResource{IDI_ABOUT, {{16, 8}, {32, 8}}, "about"});
  r.version = {BLOCKWRIGHT_VERSION,
               BLOCKWRIGHT_VERSION,
               {{"CompanyName", BLOCKWRIGHT_MAKER},
                {"FileDescription", BLOCKWRIGHT_PRODUCT " DES and triple DES calculator"},
                {"ProductName", BLOCKWRIGHT_PRODUCT},
                {"LegalCopyright", BLOCKWRIGHT_LEGAL},
                {"OriginalFilename", "blockwright"}}};
  return r;
}

}  // namespace

// The set is built on the first call, and later calls return the same object, so references into
// it stay valid while the program runs.
const winsys::ResourceSet& ProgramResources() {
  static const winsys::ResourceSet resources = Build();
  return resources;
}

}  // namespace ui

// The version record takes the maker from the build's macro and the About box from the header's
// constant; a difference between them stops the compilation.
static_assert(ui::kMakerName == BLOCKWRIGHT_MAKER, "the maker as the build names it");
