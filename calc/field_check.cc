#include "calc/field_check.h"

#include "calc/selections.h"
#include "des/bits.h"

namespace calc {
namespace {

FieldVerdict Check(std::string_view text, std::size_t unit, std::string_view lengthLine) {
  if (text.empty()) return {};
  if (des::HexPrefixLength(text) < text.size()) {
    return {true, std::string(kInvalidCharacterLine)};
  }
  if (text.size() % unit != 0) return {true, std::string(lengthLine)};
  return {};
}

}  // namespace

FieldVerdict CheckDataField(std::string_view text) {
  return Check(text, 16, "ERROR: Data length is not divisible by 16");
}

FieldVerdict CheckKeyField(std::string_view text, KeyLength keyLength) {
  switch (keyLength) {
    case kDouble:
      return Check(text, 32, "ERROR: Key length is not divisible by 32");
    case kTriple:
      return Check(text, 48, "ERROR: Key length is not divisible by 48");
    default:
      return Check(text, 16, "ERROR: Key length is not divisible by 16");
  }
}

}  // namespace calc
