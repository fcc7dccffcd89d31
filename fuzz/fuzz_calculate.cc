// Calculate on any Data and Key texts and any selections. Input: action, key-length and
// method bytes, then Data, a tab, and Key. A completed command's result has the Data's
// length, is upper-case hex, and decrypts back to the Data with the same messages.
#include <string>

#include "calc/calculate.h"
#include "fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 3) return 0;
  const calc::Action action{fuzz::Selection(data[0], 2)};
  const calc::KeyLength keyLength{fuzz::Selection(data[1], 3)};
  const calc::Method method{fuzz::Selection(data[2], 2)};
  const fuzz::Split texts =
      fuzz::SplitAtTab(std::string_view(reinterpret_cast<const char*>(data + 3), size - 3));

  calc::KeyBuffers key;
  const calc::CalcOutcome outcome =
      calc::Calculate(texts.first, texts.second, action, keyLength, method, key.View());
  FUZZ_CHECK(outcome.messages.size() <= 2);
  if (!outcome.bCompleted) {
    FUZZ_CHECK(outcome.strResult.empty());
    FUZZ_CHECK(!outcome.messages.empty());
    return 0;
  }
  FUZZ_CHECK(outcome.strResult.size() == texts.first.size());
  FUZZ_CHECK(outcome.strResult.view().find_first_not_of("0123456789ABCDEF") == std::string::npos);
  const calc::CalcOutcome back = calc::Calculate(
      outcome.strResult, texts.second, action == calc::kEncrypt ? calc::kDecrypt : calc::kEncrypt,
      keyLength, method, key.View());
  FUZZ_CHECK(back.bCompleted && back.strResult == texts.first);
  FUZZ_CHECK(back.messages == outcome.messages);
  return 0;
}
