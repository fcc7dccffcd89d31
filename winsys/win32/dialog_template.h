// A dialog template as the platform's dialog manager reads it from memory: an extended
// template (DLGTEMPLATEEX) with its items (DLGITEMTEMPLATEEX), as documented for
// CreateDialogIndirectParam. Built from the layer's template, so that dialog units, the
// font, the tab order and the controls' own behaviour are the platform's.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "winsys/templates.h"

namespace winsys::win32 {

// The record in 16-bit words; its first word is DWORD-aligned wherever a vector's storage
// is. `style` replaces the template's own window style (the backend shows the window
// itself). With `withMenu`, the record names the template's menu resource for the dialog
// manager to load, as a resource compiler writes it; without, the backend makes the menu
// bar.
std::vector<std::uint16_t> DialogTemplateRecord(const DialogTemplate& dialog, std::uint32_t style,
                                                bool withMenu = false);

// Where an extended record holds its window style: in 16-bit words from its start.
constexpr std::size_t kRecordStyleWord = 6;

}  // namespace winsys::win32
