#include "winsys/platform_rules.h"

namespace winsys {

std::optional<DialogKey> DialogKeyFor(PlainKey key, HeldKeys held) {
  if (key == PlainKey::kF4) return held.alt ? std::optional(DialogKey::kAltF4) : std::nullopt;
  if (held.alt) return std::nullopt;
  switch (key) {
    case PlainKey::kReturn:
      return DialogKey::kEnter;
    case PlainKey::kEscape:
      return DialogKey::kEscape;
    case PlainKey::kTab:
      if (held.control) return std::nullopt;
      return held.shift ? DialogKey::kShiftTab : DialogKey::kTab;
    case PlainKey::kF1:
      return DialogKey::kF1;
    default:
      return std::nullopt;
  }
}

std::string MessageBoxCopyText(const MessageBoxRecord& box) {
  const std::string rule = "---------------------------\n";
  const std::string buttons = "OK";  // MB_OK, the only kind of box the program shows
  return rule + box.caption + "\n" + rule + box.text + "\n" + rule + buttons + "\n" + rule;
}

}  // namespace winsys
