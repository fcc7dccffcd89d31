// Resources as data: dialog templates, menus, the string table and icons. The dialog code
// owns its resources (ui/); both backends build windows from the same templates.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "winsys/types.h"

namespace winsys {

enum class ControlKind { kPushButton, kRadioButton, kGroupBox, kLabel, kEdit, kIcon, kStatusBar };

// The predefined window class of a control, as a dialog template names it by ordinal:
// Button, Edit or Static.
constexpr std::uint16_t ClassOrdinal(ControlKind kind) {
  switch (kind) {
    case ControlKind::kPushButton:
    case ControlKind::kRadioButton:
    case ControlKind::kGroupBox:
      return 0x0080;
    case ControlKind::kEdit:
      return 0x0081;
    default:
      return 0x0082;
  }
}

// One control of a dialog template. Position and size are in dialog units of the dialog's
// font: a horizontal unit is a quarter of its average character width, a vertical unit an
// eighth of its height. For an icon control, `text` is empty and `iconId` names the icon.
struct ControlTemplate {
  int id;
  ControlKind kind;
  std::string text;
  int x, y, cx, cy;
  std::uint32_t style;  // besides WS_CHILD | WS_VISIBLE, which every control has
  int iconId = 0;
};

struct FontTemplate {
  std::string face;
  int points;
  int weight;
  bool italic;
  int charset;
};

// Controls are listed in template order, which is also their tab order.
struct DialogTemplate {
  int id;
  std::string caption;
  int cx, cy;  // client area, in dialog units
  FontTemplate font;
  std::uint32_t style;
  std::uint32_t exStyle;
  int menuId;  // 0: no menu bar
  std::vector<ControlTemplate> controls;
};

// A menu bar of top-level command items.
struct MenuItemTemplate {
  std::string text;
  UINT id;
};
struct MenuTemplate {
  int id;
  std::vector<MenuItemTemplate> items;
};

// An icon resource: its images' sizes in pixels and colour depths, and where the pictures
// are for a backend that draws them (a Qt resource path; empty where none is drawn).
struct IconImage {
  int size;
  int bitsPerPixel;
};
struct IconResource {
  int id;
  std::vector<IconImage> images;
  std::string picture;  // the pictures' logical name: ui/icons/NAME-SIZE.png
};

struct VersionInfo {
  std::string fileVersion, productVersion;
  std::map<std::string, std::string> strings;  // CompanyName, FileDescription, ...
};

// Everything a program's resources hold. Looked up by id; a missing id gives nothing.
struct ResourceSet {
  std::map<int, DialogTemplate> dialogs;
  std::map<int, MenuTemplate> menus;
  std::map<UINT, std::string> strings;
  std::map<int, IconResource> icons;
  VersionInfo version;
};

// The program's resources, installed once at start; tests may install altered copies.
void AfxSetResources(const ResourceSet* resources);
const ResourceSet& AfxGetResources();

}  // namespace winsys
