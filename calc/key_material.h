// The key material of one command: the key text as used, its bit string and the prepared
// key, in buffers that the caller owns (the dialog's members), sized for three keys.
#pragma once

#include <cstddef>
#include <span>

#include "calc/process_guard.h"
#include "des/des.h"
#include "des/secret.h"
#include "des/wipe.h"

namespace calc {

inline constexpr std::size_t kKeyHexText = 3 * des::kBlockDigits + 1;  // 48 digits at most

// A view of the caller's three buffers.
struct KeyMaterial {
  std::span<char, kKeyHexText> keyHex;
  std::span<char, des::kTripleKeyBitsText> keyBits;
  std::span<char, des::kTriplePreparedText> preparedKey;
};

// Three buffers of their own, for callers that keep the material no longer than a call;
// their pages never go to swap, and they are wiped when they end.
struct KeyBuffers {
  KeyBuffers() { LockInMemory(this, sizeof *this); }
  ~KeyBuffers() {
    des::WipeObject(keyHex);
    des::WipeObject(keyBits);
    des::WipeObject(preparedKey);
  }
  KeyBuffers(const KeyBuffers&) = delete;
  KeyBuffers& operator=(const KeyBuffers&) = delete;

  char keyHex[kKeyHexText] = {};
  char keyBits[des::kTripleKeyBitsText] = {};
  char preparedKey[des::kTriplePreparedText] = {};
  // The three, for WipeAllSecrets.
  des::SecretStretch stretches[3] = {
      {keyHex, sizeof keyHex}, {keyBits, sizeof keyBits}, {preparedKey, sizeof preparedKey}};

  KeyMaterial View() { return {keyHex, keyBits, preparedKey}; }
};

}  // namespace calc
