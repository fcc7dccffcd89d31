// The live field checks on any text and selection: the verdict follows from the text's
// characters and length alone.
#include <string>

#include "calc/field_check.h"
#include "des/bits.h"
#include "fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const int keyLength = fuzz::Selection(data[0], 3);  // the dialog's number
  const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
  const bool valid = des::HexPrefix(text).size() == text.size();
  const std::size_t unit = keyLength == 1 ? 32 : keyLength == 2 ? 48 : 16;

  const calc::FieldVerdict data16 = calc::CheckDataField(text);
  const calc::FieldVerdict key = calc::CheckKeyField(text, calc::KeyLength{keyLength});
  FUZZ_CHECK(data16.bError == !(text.empty() || (valid && text.size() % 16 == 0)));
  FUZZ_CHECK(key.bError == !(text.empty() || (valid && text.size() % unit == 0)));
  FUZZ_CHECK(data16.bError == !data16.strErrorLine.empty());
  FUZZ_CHECK(key.bError == !key.strErrorLine.empty());
  if (!text.empty() && !valid) FUZZ_CHECK(key.strErrorLine == calc::kInvalidCharacterLine);
  return 0;
}
