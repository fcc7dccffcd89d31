// The MACs, PIN blocks, DUKPT keys and card values on arbitrary input: a few leading bytes
// of settings, then two texts separated by the first tab (the data or PIN and the key, a
// block and a PAN, a KSN and a key, card data and a key). Nothing is read outside the
// texts; a MAC that completes has the digits asked for; a PIN block that is made reads back
// to its PIN; a block read from anything gives a PIN of 4-12 decimal digits or a refusal;
// a DUKPT key is 32 hex digits, the same from the BDK and from its initial key; a card
// value has its digits, and a PIN's offset gives the PIN back; a key block unwrapped from
// anything holds a whole key, and one wrapped unwraps to its key; an EMV key or cryptogram
// has its digits.
#include <algorithm>
#include <string>

#include "fuzz_input.h"
#include "payments/aes_dukpt.h"
#include "payments/aes_tools.h"
#include "payments/card_values.h"
#include "payments/dukpt.h"
#include "payments/emv.h"
#include "payments/key_block.h"
#include "payments/key_tools.h"
#include "payments/mac.h"
#include "payments/pin_block.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 3) return 0;
  // 1, 3 and 5 (CMAC) made, 2 refused.
  const int algorithm = (data[0] >> 6) == 3 ? 5 : data[0] & 1 ? 3 : 1 + (data[0] >> 1) % 3;
  const int padding = (data[0] >> 3) % 4;  // 0 is refused
  const std::size_t digits = data[1] % 20;
  const int format = data[1] >> 5;  // 0-7: 0, 1 and 3 made, the others refused
  const calc::KeyLength keyLength{fuzz::Selection(data[2], 3)};
  const fuzz::Split texts =
      fuzz::SplitAtTab(std::string_view(reinterpret_cast<const char*>(data + 3), size - 3));
  const fuzz::ExactText first(texts.first), second(texts.second);
  const std::string_view a(first.c_str(), first.size), b(second.c_str(), second.size);

  const calc::CalcOutcome mac = payments::Mac(a, b, keyLength, algorithm, padding, digits);
  if (mac.bCompleted) {
    FUZZ_CHECK(mac.strResult.size() ==
               std::clamp(digits, payments::kMinMacDigits, payments::kMaxMacDigits));
  }

  // A PIN and a PAN from the first text, the fill from the second; in the clear.
  const std::string_view pin = a.substr(0, std::min<std::size_t>(a.size(), 4 + data[2] % 9));
  const std::string_view pan = a.substr(pin.size());
  const calc::CalcOutcome made = payments::MakePinBlock(pin, pan, format, b);
  if (made.bCompleted) {
    FUZZ_CHECK(made.strResult.size() == 16);
    const calc::CalcOutcome read = payments::ReadPinBlock(made.strResult, pan, format);
    FUZZ_CHECK(read.bCompleted && read.strResult == pin);
  }
  const calc::CalcOutcome read = payments::ReadPinBlock(a, b, format);
  if (read.bCompleted) {
    FUZZ_CHECK(read.strResult.size() >= payments::kMinPinDigits &&
               read.strResult.size() <= payments::kMaxPinDigits);
    for (const char c : read.strResult) FUZZ_CHECK(c >= '0' && c <= '9');
  }

  const auto decimal = [](std::string_view text, std::size_t digits) {
    return text.size() == digits &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
  };
  // The KSN first, the key second.
  const auto use = static_cast<payments::DukptUse>(data[2] % 7);
  const calc::CalcOutcome derived = payments::DukptKey(b, false, a, use);
  if (derived.bCompleted) {
    FUZZ_CHECK(derived.strResult.size() == 32);
    const calc::CalcOutcome initial = payments::DukptKey(b, false, a, payments::DukptUse::kInitial);
    FUZZ_CHECK(initial.bCompleted);
    if (use != payments::DukptUse::kInitial)
      FUZZ_CHECK(payments::DukptKey(initial.strResult, true, a, use).strResult ==
                 derived.strResult.view());
  }
  // Card data from the first text: a PAN, then 4 digits, then 3.
  const std::size_t panSize = std::min<std::size_t>(a.size(), 12 + data[1] % 8);
  const std::string_view cardPan = a.substr(0, panSize), rest = a.substr(panSize);
  const calc::CalcOutcome cvv = payments::CardVerificationValue(
      b, cardPan, rest.substr(0, 4), rest.substr(std::min<std::size_t>(rest.size(), 4)));
  if (cvv.bCompleted) FUZZ_CHECK(decimal(cvv.strResult, 3));
  const calc::CalcOutcome pvv = payments::PinVerificationValue(
      b, cardPan, rest.substr(0, 1), rest.substr(std::min<std::size_t>(rest.size(), 1)));
  if (pvv.bCompleted) FUZZ_CHECK(decimal(pvv.strResult, 4));
  const std::string validation = payments::ValidationData(cardPan, 'F');
  const calc::CalcOutcome offset =
      payments::PinOffset(b, validation, payments::kDefaultDecimalisation, rest);
  if (offset.bCompleted) {
    FUZZ_CHECK(decimal(offset.strResult, rest.size()));
    FUZZ_CHECK(
        payments::PinFromOffset(b, validation, payments::kDefaultDecimalisation, offset.strResult)
            .strResult == rest);
  }

  // A key block: the first text as a block under the second as the KBPK; a block made of
  // the first text's header and the KBPK's first key.
  const calc::CalcOutcome unwrapped = payments::UnwrapKeyBlock(b, a, nullptr);
  if (unwrapped.bCompleted) {
    const std::size_t digits = unwrapped.strResult.size();
    FUZZ_CHECK(digits == 16 || digits == 32 || digits == 48 || digits == 64);
  }
  const std::string key = std::string(b.substr(0, std::min<std::size_t>(b.size(), 16)));
  const calc::CalcOutcome wrapped = payments::WrapKeyBlock(
      b, std::string(a.substr(0, std::min<std::size_t>(a.size(), 16))), key, "0123456789AB");
  if (wrapped.bCompleted)
    FUZZ_CHECK(payments::UnwrapKeyBlock(b, wrapped.strResult, nullptr).strResult == key);
  // AES: the first text through the cipher under the second and back; AES DUKPT of the
  // first text as a KSN under the second; format 4 under the second.
  const calc::CalcOutcome aes = payments::AesCalculate(a, b, calc::kEncrypt, calc::kCbc);
  if (aes.bCompleted) {
    FUZZ_CHECK(aes.strResult.size() == a.size());
    FUZZ_CHECK(payments::AesCalculate(aes.strResult, b, calc::kDecrypt, calc::kCbc).strResult == a);
  }
  const calc::CalcOutcome aesKey =
      payments::AesDukptKey(b, false, a, payments::AesDukptUse::kPinEncryption,
                            static_cast<payments::AesDukptKeyType>(data[2] % 5));
  if (aesKey.bCompleted) {
    const std::size_t digits = aesKey.strResult.size();
    FUZZ_CHECK(digits == 32 || digits == 48 || digits == 64);
  }
  const calc::CalcOutcome aesPin = payments::MakePinBlock(pin, cardPan, 4, "0123456789ABCDEF", b);
  if (aesPin.bCompleted)
    FUZZ_CHECK(payments::ReadPinBlock(aesPin.strResult, cardPan, 4, b).strResult == pin);
  // EMV: the key second, card data and transaction data first.
  const calc::CalcOutcome master = payments::IccMasterKey(b, cardPan, rest.substr(0, 2));
  if (master.bCompleted) FUZZ_CHECK(master.strResult.size() == 32);
  const calc::CalcOutcome session =
      payments::SessionKey(b, a.substr(0, std::min<std::size_t>(a.size(), 16)));
  if (session.bCompleted) FUZZ_CHECK(session.strResult.size() == 32);
  const calc::CalcOutcome arqc = payments::Arqc(b, a, 1 + data[0] % 2);
  if (arqc.bCompleted) {
    FUZZ_CHECK(arqc.strResult.size() == 16);
    FUZZ_CHECK(payments::ArpcMethod1(b, arqc.strResult, "0000").strResult.size() == 16);
    FUZZ_CHECK(payments::ArpcMethod2(b, arqc.strResult, "00000000").strResult.size() == 8);
  }
  return 0;
}
