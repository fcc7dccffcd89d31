// The program's resources: dialog templates, the menu bar, the string table, the icons and
// the version record.
#pragma once

#include <string_view>

#include "winsys/templates.h"

namespace ui {

// The maker's one-line notice in the status bar, and the About box's lines about the maker.
inline constexpr std::string_view kMakerNotice = "Quillmere 2026 - quillmere.example";
inline constexpr std::string_view kMakerName = "Quillmere";
inline constexpr std::string_view kMakerWeb = "quillmere.example";

// The window program's exit status when its start failed, whole or in part, and what it
// says then: with no window, in a message box; with a window but no status bar (which it
// then works without), on standard error where it has one.
inline constexpr int kStartFailed = 1;
inline constexpr std::string_view kNoWindow = "Blockwright could not open its window.";
inline constexpr std::string_view kNoStatusBar =
    "blockwright: the status bar could not be made; the window works without it\n";

// The complete set, built once.
const winsys::ResourceSet& ProgramResources();

}  // namespace ui
