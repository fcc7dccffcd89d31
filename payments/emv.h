// The keys and cryptograms of a chip card, as EMV Book 2 (Annex A1) defines them, on the
// calculator's engine: the ICC master key from an issuer master key, the PAN and the PAN
// sequence number (option A, or option B for PANs longer than 16 digits); the session key
// of the common session key derivation; the application cryptogram (ARQC) over the
// transaction data; the response cryptogram (ARPC) of methods 1 and 2. Keys are double
// length. Window-free, like Calculate; it never throws, and no message holds a digit of a
// key or the PAN.
#pragma once

#include <string>
#include <string_view>

#include "payments/outcome.h"

namespace payments {

inline constexpr std::string_view kBadEmvKeyText = TextOf(Fault::kBadEmvKey);
inline constexpr std::string_view kBadEmvPanText = TextOf(Fault::kBadEmvPan);
inline constexpr std::string_view kBadEmvOptionText = TextOf(Fault::kBadEmvOption);
inline constexpr std::string_view kBadDiversificationText = TextOf(Fault::kBadDiversification);
inline constexpr std::string_view kBadArqcText = TextOf(Fault::kBadArqc);
inline constexpr std::string_view kBadArcText = TextOf(Fault::kBadArc);
inline constexpr std::string_view kBadCsuText = TextOf(Fault::kBadCsu);
inline constexpr std::string_view kEmptyArqcDataText = TextOf(Fault::kEmptyArqcData);

enum class IccOption { kByLength, kA, kB };

// The ICC master key: the 16 rightmost digits of PAN and PSN (option A), or 16 decimal
// digits of their SHA-1 (option B), encrypted under the issuer master key, then that xor
// all ones, the key's parity made odd. kByLength takes B for a PAN of more than 16 digits.
CalcOutcome IccMasterKey(std::string_view issuerKey, std::string_view pan, std::string_view psn,
                         IccOption option = IccOption::kByLength);

// The common session key of diversification value R (16 digits; an ATC of 4 digits is
// R = ATC and zeros): R with its third byte F0, then 0F, each encrypted under the ICC
// master key, the parity made odd.
CalcOutcome SessionKey(std::string_view masterKey, std::string_view diversification);

// The application cryptogram: ISO/IEC 9797-1 MAC algorithm 3 under the session key of the
// transaction data (hex bytes), with padding method 1 (zeros, as Visa's CVN 10) or 2 (80 and
// zeros, as EMV's common session key versions).
CalcOutcome Arqc(std::string_view sessionKey, std::string_view data, int padding);

// The response cryptogram, method 1: the ARQC xor the response code (4 digits) and zeros,
// encrypted under the key; method 2: the first 8 digits of MAC algorithm 3 (padding 2) of the
// ARQC, the card status update (8 digits) and the proprietary data (0 to 16 digits).
CalcOutcome ArpcMethod1(std::string_view key, std::string_view arqc, std::string_view arc);
CalcOutcome ArpcMethod2(std::string_view key, std::string_view arqc, std::string_view csu,
                        std::string_view proprietary = {});

}  // namespace payments
