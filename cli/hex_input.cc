#include "cli/hex_input.h"

#include <algorithm>

namespace cli {
namespace {

// For each byte: its capital, and 0 for a separator between digits, 1 for anything else.
struct Characters {
  char capital[256];
  unsigned char kept[256];
};
constexpr Characters kCharacters = [] {
  Characters table{};
  for (int c = 0; c < 256; ++c) {
    table.capital[c] = static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
    table.kept[c] = c == ' ' || c == '\t' || c == ':' || c == '-' ? 0 : 1;
  }
  return table;
}();

}  // namespace

std::string CleanHex(std::string_view text) {
  std::string digits(text);
  CleanHexInPlace(digits);
  return digits;
}

namespace {

// The cleaning of the `size` characters at `data`, in place: the count of those kept.
std::size_t CleanedInPlace(char* const data, const std::size_t size) {
  std::size_t from = 0;
  while (from < size && (data[from] == ' ' || data[from] == '\t')) ++from;
  if (size - from >= 2 && data[from] == '0' && (data[from + 1] == 'x' || data[from + 1] == 'X')) {
    from += 2;
  }
  // Without a branch on the characters: each is written, in capitals, and kept by moving
  // on past it unless it is a separator. A branch on random hex digits mispredicts often.
  std::size_t to = 0;
  for (; from < size; ++from) {
    const unsigned char c = static_cast<unsigned char>(data[from]);
    data[to] = kCharacters.capital[c];
    to += kCharacters.kept[c];
  }
  return to;
}

}  // namespace

void CleanHexInPlace(std::string& text) { text.resize(CleanedInPlace(text.data(), text.size())); }

void CleanHexInPlace(des::Secret& text) { text.resize(CleanedInPlace(text.data(), text.size())); }

des::Secret CleanSecretHex(std::string_view text) {
  des::Secret digits(text);
  CleanHexInPlace(digits);
  return digits;
}

std::optional<des::Secret> ReadKeyLine(LineReader& lines, std::string& fault) {
  des::Secret line;
  const bool read = lines.NextContent(line, kKeyLineLimit);
  lines.EraseGiven();
  if (read) return line;
  fault = lines.Fault();
  if (fault.empty())
    fault = lines.LineNumber() == 0 ? "it is empty" : "it holds only blank lines and comments";
  return std::nullopt;
}

}  // namespace cli
