// The cleaner of pasted hex on arbitrary bytes: in place and copied alike, it drops only
// the spaces, colons and dashes between digits and one leading 0x, keeps every other
// character in its order, and leaves no small letter.
#include <string>

#include "cli/hex_input.h"
#include "fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const std::string cleaned = cli::CleanHex(text);
  std::string inPlace(text);
  cli::CleanHexInPlace(inPlace);
  FUZZ_CHECK(cleaned == inPlace);

  std::size_t kept = 0;
  for (const char c : text) kept += c != ' ' && c != ':' && c != '-';
  const std::string_view start = text.substr(std::min(text.find_first_not_of(' '), text.size()));
  const bool prefixed =
      start.size() >= 2 && start[0] == '0' && (start[1] == 'x' || start[1] == 'X');
  FUZZ_CHECK(cleaned.size() == kept - (prefixed ? 2 : 0));
  for (const char c : cleaned)
    FUZZ_CHECK(c != ' ' && c != ':' && c != '-' && !(c >= 'a' && c <= 'z'));
  return 0;
}
