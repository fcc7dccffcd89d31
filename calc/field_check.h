// The live checks of the Data and Key fields: a verdict for any text, shown by the dialog
// as the field's text colour and the error line under it. They only inform; they keep no
// state and change nothing.
#pragma once

#include <string>
#include <string_view>

#include "calc/selections.h"

namespace calc {

struct FieldVerdict {
  bool bError = false;       // shown in the error colour, else the normal colour
  std::string strErrorLine;  // empty when there is nothing to report

  bool operator==(const FieldVerdict&) const = default;
};

inline constexpr std::string_view kInvalidCharacterLine = "Invalid character";

// Empty: fine. A character outside 0-9 and A-F: "Invalid character", whatever the length.
// Otherwise a length that is not a multiple of 16 gives the Data length line.
FieldVerdict CheckDataField(std::string_view text);

// As CheckDataField, with the length unit of the key-length selection: 16 for Single (0),
// 32 for Double (1), 48 for Triple (2). Any other selection is judged by the unit 16.
FieldVerdict CheckKeyField(std::string_view text, KeyLength keyLength);

}  // namespace calc
