// The Calculate command: the one piece of work the calculator does, free of any window.
//
// Given the Data and Key texts and the three selections, it checks both texts, expands the
// key text to one DES key or three, encrypts or decrypts the data one 16-digit block at a
// time in ECB or CBC (FIPS 81; the dialog's initialisation vector is all zeros, the command
// line may give another; the modes of modes/), and yields the joined result with the
// messages to show on the way. It never throws and shows nothing.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "calc/faults.h"
#include "calc/key_material.h"
#include "calc/selections.h"
#include "cipher/block_cipher.h"
#include "cipher/tdea.h"
#include "des/secret.h"

namespace calc {

// One message box of the command: its text (ending in a tab) and its icon, and the fault it
// tells of. Every message box shares the caption kMessageCaption and has OK as its only
// button.
struct CalcMessage {
  std::string strText;
  MessageIcon icon;
  Fault fault = Fault::kNone;

  // The same box: what a person sees of it.
  bool operator==(const CalcMessage& other) const {
    return strText == other.strText && icon == other.icon;
  }
};

// The message box of a fault, from the table.
inline CalcMessage MessageOf(Fault fault) {
  return {std::string(TextOf(fault)), EntryOf(fault).icon, fault};
}

inline constexpr std::string_view kMessageCaption = "Blockwright Message";

inline constexpr std::string_view kBadDataText = TextOf(Fault::kBadData);
inline constexpr std::string_view kBadKeyText = TextOf(Fault::kBadKey);
inline constexpr std::string_view kOnly16Text = TextOf(Fault::kOnly16);
inline constexpr std::string_view kOnly32Text = TextOf(Fault::kOnly32);
inline constexpr std::string_view kBadActionText = TextOf(Fault::kBadAction);
inline constexpr std::string_view kBadKeyLengthText = TextOf(Fault::kBadKeyLength);
inline constexpr std::string_view kBadMethodText = TextOf(Fault::kBadMethod);
inline constexpr std::string_view kBadIvText = TextOf(Fault::kBadIv);
inline constexpr std::string_view kEngineRefusedText = TextOf(Fault::kEngineRefused);

struct CalcOutcome {
  std::vector<CalcMessage> messages;  // in the order in which they are shown
  bool bCompleted = false;
  // Upper-case hex, as long as the Data text; empty unless completed. A secret, since what
  // the cipher gives may be one (a key decrypted, a derived key, a clear PIN block).
  des::Secret strResult;

  // The fault that stopped the command; kNone when it completed.
  Fault StoppedBy() const {
    return bCompleted || messages.empty() ? Fault::kNone : messages.back().fault;
  }
};

// Runs the command. The key material of a command that gets past the Data and Key checks
// and has valid selections is written to the caller's buffers: the key text as used (16
// or 48 digits), its bit string (64 or 192) and the prepared key (56 or 168); otherwise
// they are left as they were.
//
// A Data text is refused (warning kBadDataText) when it is empty, not a whole number of
// 16-character blocks, or holds a character other than 0-9 and A-F; then a Key text
// likewise (kBadKeyText), or when it is longer than 48 characters. A key-length selection
// other than 0-2 or a chaining method other than 0-1 stops the command with an error before
// any key is prepared; an action other than 0-1 stops it at the first block.
//
// CBC starts from the initialisation vector `iv`: empty for the all-zero vector (the
// dialog's), or 16 digits 0-9 and A-F, which the first block is chained to as to a block
// before it. Any other `iv` stops the command with an error (kBadIvText) before any key is
// prepared; under ECB it is not looked at.
//
// Every result of the engine is checked: should it refuse the key or a block, the command
// stops with the error kEngineRefusedText and no result, whatever it had done.
CalcOutcome Calculate(std::string_view data, std::string_view key, Action action,
                      KeyLength keyLength, Method method, KeyMaterial material,
                      std::string_view iv = {});

// Calculate's checks of everything but the data, and its preparation of the key: the Key
// text, the key-length selection, the chaining method and the IV checked as Calculate
// checks them, with its messages, and the key material written. Completed, with an empty
// result, when the key is ready for the block operations.
CalcOutcome PrepareCalculationKey(std::string_view key, KeyLength keyLength, Method method,
                                  KeyMaterial material, std::string_view iv = {});

// Calculate's blocks: `data` (checked hex of whole blocks) through the modes under `cipher`,
// ECB, or CBC from `iv` (16 digits, or empty for zeros; not looked at under ECB), encrypting
// or decrypting by `action`; the result's hex in `result`. False, and `result` as it was,
// should the cipher refuse a block or a text not be hex.
bool CipherBlocks(const cipher::BlockCipher& cipher, std::string_view data, Action action,
                  Method method, std::string_view iv, des::Secret& result);

// Calculate with each block through `cipher` in place of the key it prepares: a cipher that
// reads the prepared key from the key material as Calculate writes it before the first
// block (the trace's, which reports each step).
CalcOutcome CalculateThrough(const cipher::BlockCipher& cipher, std::string_view data,
                             std::string_view key, Action action, KeyLength keyLength,
                             Method method, KeyMaterial material, std::string_view iv = {});

// Calculate of many Data texts under one Key text and one set of selections (the command
// line's filter): the key checked and prepared once, into `material` and a key object, when
// the batch is made; each Data text then gives what Calculate gives for it, its messages
// (the key's among them) and its result alike. With `through`, the blocks go through that
// cipher, as CalculateThrough's do.
class CalculationBatch {
 public:
  CalculationBatch(std::string_view key, Action action, KeyLength keyLength, Method method,
                   KeyMaterial material, std::string_view iv = {},
                   const cipher::BlockCipher* through = nullptr);

  CalcOutcome Run(std::string_view data) const;

 private:
  std::vector<CalcMessage> messages_;  // the key's: a notice, or the fault that stops each
  bool ready_ = false;                 // the key passed its checks
  std::optional<cipher::Tdea> key_;
  const cipher::BlockCipher* through_;
  Action action_;
  Method method_;
  std::string iv_;
};

}  // namespace calc
