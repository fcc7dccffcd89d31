#include "cli/hex_input.h"

#include <algorithm>
#include <cstdio>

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
    if (c == ' ' || c == ':') continue;
    text[to++] = c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
  }
  text.resize(to);
}

void StripLineEnd(std::string& line) {
  if (!line.empty() && line.back() == '\r') line.pop_back();
}

std::optional<std::string> ReadFirstLine(const std::string& path) {
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) return std::nullopt;
  std::string line;
  for (int c = std::getc(file); c != EOF && c != '\n'; c = std::getc(file)) {
    line += static_cast<char>(c);
  }
  const bool failed = std::ferror(file) != 0;
  std::fclose(file);
  if (failed) return std::nullopt;
  StripLineEnd(line);
  return line;
}

}  // namespace cli
