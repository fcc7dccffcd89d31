// The live checks of the Data and Key fields.
#include "calc/field_check.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using calc::FieldVerdict;

// The flag marks an error and the text is its message, empty when the field is fine.
const FieldVerdict kFine{false, ""};
const FieldVerdict kInvalid{true, "Invalid character"};
const FieldVerdict kData16{true, "ERROR: Data length is not divisible by 16"};
const FieldVerdict kKey16{true, "ERROR: Key length is not divisible by 16"};
const FieldVerdict kKey32{true, "ERROR: Key length is not divisible by 32"};
const FieldVerdict kKey48{true, "ERROR: Key length is not divisible by 48"};

const std::string k16 = "0123456789ABCDEF";

// An empty field passes, and an invalid character is reported before a wrong length: "01g" fails
// on both counts, yet the verdict is kInvalid. Lower-case hex digits are invalid too, so the check
// expects text already in capitals.
TEST(CheckDataField, Verdicts) {
  struct Case {
    const char* name;
    std::string text;
    FieldVerdict verdict;
  } const cases[] = {
      {"empty", "", kFine},
      {"one block", k16, kFine},
      {"15 digits", k16.substr(1), kData16},
      {"17 digits", k16 + "0", kData16},
      {"three blocks", k16 + k16 + k16, kFine},
      {"lower case at valid length", "0123456789ABCDEf", kInvalid},
      {"space at valid length", "0123456789ABC EF", kInvalid},
      {"G at valid length", "G123456789ABCDEF", kInvalid},
      {"invalid character wins over length", "01g", kInvalid},
  };
  for (const auto& c : cases) EXPECT_EQ(calc::CheckDataField(c.text), c.verdict) << c.name;
}

// The selected key length sets the divisor, 16, 32 or 48, and the rule is divisibility, not an
// exact length: 32 digits pass under kSingle as two times 16, while 48 fail under kDouble because
// 16 are left over.
TEST(CheckKeyField, VerdictsUnderEachKeyLength) {
  struct Case {
    const char* name;
    std::string text;
    // Expected under kSingle, kDouble and kTriple in turn; an invalid character gives the same
    // verdict under all three.
    FieldVerdict single, doubleKey, triple;
  } const cases[] = {
      {"empty", "", kFine, kFine, kFine},
      {"16 digits", k16, kFine, kKey32, kKey48},
      {"32 digits", k16 + k16, kFine, kFine, kKey48},
      {"48 digits", k16 + k16 + k16, kFine, kKey32, kFine},
      {"20 digits", k16 + "0123", kKey16, kKey32, kKey48},
      {"lower case", "0123456789abcdef", kInvalid, kInvalid, kInvalid},
      {"space, wrong length", " 12", kInvalid, kInvalid, kInvalid},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(calc::CheckKeyField(c.text, calc::kSingle), c.single) << c.name;
    EXPECT_EQ(calc::CheckKeyField(c.text, calc::kDouble), c.doubleKey) << c.name;
    EXPECT_EQ(calc::CheckKeyField(c.text, calc::kTriple), c.triple) << c.name;
  }
}

}  // namespace
