// The key-file reader on arbitrary bytes, in reads of a size that the first byte picks: a
// key is the file's first line that is neither blank nor a comment, exactly (after a UTF-8
// byte-order mark, without its CR LF), never longer than a key line, and every refusal says
// why.
#include <string>

#include "cli/hex_input.h"
#include "fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::size_t bufferSize = 4 + data[0] % 300;
  std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
  cli::LineReader lines = cli::LineReader::OfText(text, bufferSize);
  std::string fault;
  const std::optional<des::Secret> key = cli::ReadKeyLine(lines, fault);
  if (!key) {
    FUZZ_CHECK(!fault.empty());
    return 0;
  }
  FUZZ_CHECK(fault.empty());
  FUZZ_CHECK(key->size() <= cli::kKeyLineLimit);
  if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
  std::string_view first;
  for (;;) {
    const std::size_t end = text.find('\n');
    first = text.substr(0, end);
    if (!first.empty() && first.back() == '\r') first.remove_suffix(1);
    const std::size_t content = first.find_first_not_of(" \t");
    if (content != std::string_view::npos && first[content] != '#') break;
    FUZZ_CHECK(end != std::string_view::npos);  // a key was given: a line holds it
    text.remove_prefix(end + 1);
  }
  FUZZ_CHECK(*key == first);
  return 0;
}
