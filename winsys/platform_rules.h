// What the window system the dialog code is written for does that a toolkit may do
// otherwise, as rules of no toolkit's: each backend whose toolkit differs translates its own
// events into these and applies them (the Win32 API does most of it itself).
//
// - The dialog keys: which key, with which modifiers held, is Enter, Esc, Tab, Shift+Tab,
//   Alt+F4 or F1 of a dialog. Alt makes a key the menus' or the window manager's, except
//   F4; Ctrl+Tab is no dialog key.
// - The single-line edit: a paste keeps the first line of what it inserts, and under
//   ES_UPPERCASE the letters a to z become capitals (no other character changes).
// - A message box's Ctrl+C: its caption, text and buttons as text, between rules, as
//   Windows copies them.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "winsys/window_system.h"

namespace winsys {

// A key as a toolkit names it, reduced to what the dialog keys need.
enum class PlainKey { kReturn, kEscape, kTab, kF1, kF4, kOther };
struct HeldKeys {
  bool alt = false, control = false, shift = false;
};
std::optional<DialogKey> DialogKeyFor(PlainKey key, HeldKeys held);

// How much of an inserted text a single-line edit keeps: up to its first line break.
template <class Char>
std::size_t FirstLineLength(std::basic_string_view<Char> inserted) {
  for (std::size_t i = 0; i < inserted.size(); ++i)
    if (inserted[i] == Char('\r') || inserted[i] == Char('\n')) return i;
  return inserted.size();
}

// A character as an ES_UPPERCASE edit shows it.
template <class Char>
constexpr Char Capital(Char c) {
  return c >= Char('a') && c <= Char('z') ? static_cast<Char>(c - Char('a') + Char('A')) : c;
}

// What Ctrl+C on the message box puts on the clipboard.
std::string MessageBoxCopyText(const MessageBoxRecord& box);

}  // namespace winsys
