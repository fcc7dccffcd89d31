// Shared reading of fuzz inputs: a few leading bytes of settings, then two texts separated
// by the first tab. Texts are copied into buffers of exactly their size plus terminator, so
// that AddressSanitizer sees any read past them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace fuzz {

// A terminated copy on the heap, of exactly the text's size.
struct ExactText {
  explicit ExactText(std::string_view text) : size(text.size()), bytes(new char[text.size() + 1]) {
    text.copy(bytes.get(), text.size());
    bytes[text.size()] = '\0';
  }
  const char* c_str() const { return bytes.get(); }
  std::size_t size;
  std::unique_ptr<char[]> bytes;
};

// A selection byte as a value: mostly the valid ones, sometimes one outside them.
inline int Selection(std::uint8_t byte, int valid) {
  const int value = byte % (valid + 2);
  return value < valid ? value : (value == valid ? -1 : 1000);
}

struct Split {
  std::string_view first, second;
};

inline Split SplitAtTab(std::string_view text) {
  const std::size_t tab = text.find('\t');
  if (tab == std::string_view::npos) return {text, {}};
  return {text.substr(0, tab), text.substr(tab + 1)};
}

}  // namespace fuzz

#define FUZZ_CHECK(condition)           \
  do {                                  \
    if (!(condition)) __builtin_trap(); \
  } while (0)
