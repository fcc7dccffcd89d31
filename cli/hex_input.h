// What the command line takes as hex: digits as a person pastes them from a document or
// another tool, and keys from a file.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "cli/line_reader.h"
#include "des/secret.h"

namespace cli {

// The hex digits of `text` as the command line reads them: a leading "0x" (or "0X") and
// the spaces, tabs, colons and dashes between digits dropped, letters turned into capitals. Nothing
// else changes, so a foreign character still reaches the checks, which refuse it.
std::string CleanHex(std::string_view text);
// The same, in place, without allocating.
void CleanHexInPlace(std::string& text);
void CleanHexInPlace(des::Secret& text);
// CleanHex of a secret's text (a key given as an argument), kept as a secret.
des::Secret CleanSecretHex(std::string_view text);

// The longest key line taken, from a key file or standard input: 48 digits with a
// separator after each and a leading 0x, with room to spare.
inline constexpr std::size_t kKeyLineLimit = 256;

// The key text of a key file: its first line that is neither blank nor a comment, without
// its line end; nothing after it is read. None, with `fault` saying why, when that line
// cannot be read or is longer than kKeyLineLimit, or there is none ("it is empty").
std::optional<des::Secret> ReadKeyLine(LineReader& lines, std::string& fault);

}  // namespace cli
