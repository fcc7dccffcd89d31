// The hex codec on arbitrary bytes: nothing is read or written outside the buffers, and
// the documented relations between the four operations hold.
#include <cstring>
#include <string>

#include "des/bits.h"
#include "fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const fuzz::Split halves = fuzz::SplitAtTab(input);
  const fuzz::ExactText text(halves.first.substr(0, halves.first.find('\0')));

  std::size_t digits = 0;
  for (std::size_t i = 0; i < text.size; ++i) digits += des::DigitValue(text.c_str()[i]) >= 0;

  char bits[193];
  des::HexToBits(text.c_str(), bits);
  FUZZ_CHECK(std::strlen(bits) == std::min<std::size_t>(4 * digits, 192));
  char small[7];
  des::HexToBits(text.c_str(), small);  // a buffer too small for most inputs
  FUZZ_CHECK(std::strlen(small) <= 4);

  char hex[49];
  des::BitsToHex(bits, hex);
  FUZZ_CHECK(std::strlen(hex) == std::strlen(bits) / 4);
  char folded[49];
  des::BitsToHex(text.c_str(), folded);  // any bytes as a bit string
  FUZZ_CHECK(std::strlen(folded) <= text.size / 4);

  const std::string prefix = des::HexPrefix(halves.first);
  FUZZ_CHECK(halves.first.substr(0, prefix.size()) == prefix);
  FUZZ_CHECK(prefix.size() == halves.first.size() ||
             des::DigitValue(halves.first[prefix.size()]) < 0);

  const auto x = des::XorHex(halves.first, halves.second);
  FUZZ_CHECK(x.has_value() == (halves.first.size() == halves.second.size()));
  if (x) FUZZ_CHECK(des::HexPrefix(*x) == *x);
  return 0;
}
