// What the command line takes as hex: digits as a person pastes them from a document or
// another tool, and keys from a file.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace cli {

// The hex digits of `text` as the command line reads them: a leading "0x" (or "0X") and
// the spaces and colons between digits dropped, letters turned into capitals. Nothing else
// changes, so a foreign character still reaches the checks, which refuse it.
std::string CleanHex(std::string_view text);
// The same, in place, without allocating.
void CleanHexInPlace(std::string& text);

// Removes a trailing carriage return (a line from a Windows file).
void StripLineEnd(std::string& line);

// The first line of the file, without its line end; none when the file cannot be read
// (missing, a directory, a read error).
std::optional<std::string> ReadFirstLine(const std::string& path);

}  // namespace cli
