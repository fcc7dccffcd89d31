// The MACs and PIN blocks on arbitrary input: a few leading bytes of settings, then two
// texts separated by the first tab (the data or PIN and the key, or a block and a PAN).
// Nothing is read outside the texts; a MAC that completes has the digits asked for; a PIN
// block that is made reads back to its PIN; a block read from anything gives a PIN of
// 4-12 decimal digits or a refusal.
#include <algorithm>
#include <string>

#include "calc/mac.h"
#include "calc/pin_block.h"
#include "fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 3) return 0;
  const int algorithm = data[0] & 1 ? 3 : 1 + (data[0] >> 1) % 3;  // 2 is refused
  const int padding = (data[0] >> 3) % 4;                          // 0 is refused
  const std::size_t digits = data[1] % 20;
  const int format = data[1] >> 5;  // 0-7: 0, 1 and 3 made, the others refused
  const int keyLength = fuzz::Selection(data[2], 3);
  const fuzz::Split texts =
      fuzz::SplitAtTab(std::string_view(reinterpret_cast<const char*>(data + 3), size - 3));
  const fuzz::ExactText first(texts.first), second(texts.second);
  const std::string_view a(first.c_str(), first.size), b(second.c_str(), second.size);

  const calc::CalcOutcome mac = calc::Mac(a, b, keyLength, algorithm, padding, digits);
  if (mac.bCompleted) {
    FUZZ_CHECK(mac.strResult.size() ==
               std::clamp(digits, calc::kMinMacDigits, calc::kMaxMacDigits));
  }

  // A PIN and a PAN from the first text, the fill from the second; in the clear.
  const std::string_view pin = a.substr(0, std::min<std::size_t>(a.size(), 4 + data[2] % 9));
  const std::string_view pan = a.substr(pin.size());
  const calc::CalcOutcome made = calc::MakePinBlock(pin, pan, format, b);
  if (made.bCompleted) {
    FUZZ_CHECK(made.strResult.size() == 16);
    const calc::CalcOutcome read = calc::ReadPinBlock(made.strResult, pan, format);
    FUZZ_CHECK(read.bCompleted && read.strResult == pin);
  }
  const calc::CalcOutcome read = calc::ReadPinBlock(a, b, format);
  if (read.bCompleted) {
    FUZZ_CHECK(read.strResult.size() >= calc::kMinPinDigits &&
               read.strResult.size() <= calc::kMaxPinDigits);
    for (const char c : read.strResult) FUZZ_CHECK(c >= '0' && c <= '9');
  }
  return 0;
}
