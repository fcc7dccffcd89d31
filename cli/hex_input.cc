#include "cli/hex_input.h"

#include <algorithm>

namespace cli {

std::string CleanHex(std::string_view text) {
  std::string digits(text);
  CleanHexInPlace(digits);
  return digits;
}

void CleanHexInPlace(std::string& text) {
  std::size_t from = std::min(text.find_first_not_of(' '), text.size());
  if (text.size() - from >= 2 && text[from] == '0' &&
      (text[from + 1] == 'x' || text[from + 1] == 'X')) {
    from += 2;
  }
  std::size_t to = 0;
  for (; from < text.size(); ++from) {
    const char c = text[from];
    if (c == ' ' || c == ':' || c == '-') continue;
    text[to++] = c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
  }
  text.resize(to);
}

std::optional<std::string> ReadKeyLine(LineReader& lines, std::string& fault) {
  std::string line;
  const bool read = lines.NextContent(line, kKeyLineLimit);
  lines.EraseGiven();
  if (read) return line;
  fault = lines.Fault();
  if (fault.empty())
    fault = lines.LineNumber() == 0 ? "it is empty" : "it holds only blank lines and comments";
  return std::nullopt;
}

}  // namespace cli
