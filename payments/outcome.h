// What the key engineer's functions share. They answer as the calculation does, with its
// outcome, its faults and its selections, named here in this namespace; beside them an
// outcome that stops on a fault or completes with a result, the checks of decimal and hex
// texts, one block or a chain through the cipher under a whole key, and the card schemes'
// decimalisation.
#pragma once

#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>

#include "calc/calculate.h"
#include "calc/faults.h"
#include "calc/key_material.h"
#include "calc/selections.h"
#include "des/bits.h"

namespace payments {

using calc::Action;
using calc::CalcOutcome;
using calc::Fault;
using calc::kCbc;
using calc::kDecrypt;
using calc::kDouble;
using calc::kEcb;
using calc::kEncrypt;
using calc::KeyLength;
using calc::kSingle;
using calc::kTriple;
using calc::MessageOf;
using calc::Method;
using calc::TextOf;

inline CalcOutcome Refused(Fault fault) {
  CalcOutcome outcome;
  outcome.messages.push_back(MessageOf(fault));
  return outcome;
}

inline CalcOutcome Completed(des::Secret result) {
  CalcOutcome outcome;
  outcome.bCompleted = true;
  outcome.strResult = std::move(result);
  return outcome;
}

inline CalcOutcome Completed(std::string_view result) { return Completed(des::Secret(result)); }

// `a` xor `b`, two hex texts of one length, as a secret: empty for texts that are not.
inline des::Secret XorSecret(std::string_view a, std::string_view b) {
  if (a.empty() || a.size() != b.size()) return {};
  des::Secret result(a.size(), '0');
  if (!des::XorHex(a, b, {result.data(), result.size() + 1})) result.clear();
  return result;
}

inline bool IsDecimal(std::string_view text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}
// Digits 0-9 and A-F only (the empty text too).
inline bool IsHexText(std::string_view text) { return des::HexPrefixLength(text) == text.size(); }

// Data of whole blocks (checked hex) through the modes under a checked key of 16, 32 or 48
// digits, as the key is (single DES, K1 K2 K1, K1 K2 K3): ECB, or CBC from `iv` (16 digits,
// or empty for zeros); empty should the engine refuse.
des::Secret Ciphered(std::string_view data, std::string_view key, Action action = kEncrypt,
                     Method method = kEcb, std::string_view iv = {});

// The card schemes' decimalisation of hex digits: the decimal digits in order, then the
// others (A-F) less 10, in order; the first `count` of them.
inline std::string Decimalised(std::string_view hex, std::size_t count) {
  std::string digits;
  for (const char c : hex)
    if (c <= '9') digits += c;
  for (const char c : hex)
    if (c > '9') digits += static_cast<char>(c - 'A' + '0');
  return digits.substr(0, count);
}

}  // namespace payments
