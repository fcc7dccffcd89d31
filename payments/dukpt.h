// Derived unique keys per transaction: the triple-DES DUKPT of ANSI X9.24-1:2009 (its
// Annex A; ANSI X9.24-3:2017 Annex C is the same). A terminal's initial key comes from the
// base derivation key (BDK) and the terminal's key serial number (KSN); each transaction's
// key from the initial key and the KSN's transaction counter, its 21 rightmost bits; the
// keys for PINs, MACs and data are variants of it. Window-free, like Calculate, on the
// same engine; it never throws, and no message holds a digit of a key.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "payments/outcome.h"

namespace payments {

inline constexpr std::size_t kKsnDigits = 20;  // 10 bytes
inline constexpr int kMaxCounterOnes = 10;     // a device never uses a counter with more

// The keys derived: the initial key, the transaction key, and its variants.
enum class DukptUse {
  kInitial,
  kTransaction,
  kPin,          // PIN encryption
  kMacRequest,   // MAC, request (or both ways)
  kMacResponse,  // MAC, response
  kDataRequest,  // data encryption, request (or both ways)
  kDataResponse  // data encryption, response
};

inline constexpr std::string_view kBadKsnText = TextOf(Fault::kBadKsn);
inline constexpr std::string_view kCounterOnesText = TextOf(Fault::kCounterOnes);
inline constexpr std::string_view kZeroCounterText = TextOf(Fault::kZeroCounter);
inline constexpr std::string_view kBadDukptKeyText = TextOf(Fault::kBadDukptKey);

// The key of `use` for the terminal of `ksn`, from `key`: the BDK, or with `fromInitial`
// the terminal's initial key (both 32 hex digits, the parity bits ignored). strResult holds
// 32 digits. Refused by name: a key or KSN that is not as defined above, a counter with
// more than 10 one-bits, and a counter of 0 for any key but the initial one.
CalcOutcome DukptKey(std::string_view key, bool fromInitial, std::string_view ksn, DukptUse use);

}  // namespace payments
