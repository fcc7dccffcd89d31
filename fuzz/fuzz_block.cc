// The block operations on inputs inside and outside their limits. Input: a key-count byte,
// a byte that says whether the key part is hex to prepare (even) or a raw prepared key
// (odd), then the block text, a tab, and the key part. A refused input writes an empty
// text; an accepted one decrypts back. The lower steps run on raw bytes as well.
#include <cstring>
#include <string>

#include "des/bits.h"
#include "des/des.h"
#include "des/steps.h"
#include "fuzz_input.h"

namespace {

bool IsBlockText(std::string_view text) {
  return text.size() == 16 && text.find_first_not_of("0123456789ABCDEF") == std::string::npos;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const int keyCount = static_cast<std::int8_t>(data[0]);
  const bool raw = data[1] & 1;
  const fuzz::Split parts =
      fuzz::SplitAtTab(std::string_view(reinterpret_cast<const char*>(data + 2), size - 2));
  const std::string_view blockPart = parts.first.substr(0, parts.first.find('\0'));
  const fuzz::ExactText block(blockPart);

  std::string preparedText;
  if (raw) {
    preparedText = std::string(parts.second.substr(0, parts.second.find('\0')));
  } else {
    const fuzz::ExactText keyHex(parts.second.substr(0, parts.second.find('\0')));
    char keyBits[des::kTripleKeyBitsText];
    des::HexToBits(keyHex.c_str(), keyBits);
    char prepared[des::kTriplePreparedText];
    if (std::strlen(keyBits) >= 192) {
      des::PrepareTripleKey(keyBits, prepared);
    } else {
      des::PermutedChoice1(keyBits,
                           std::span<char, des::kPreparedKeyText>(prepared, des::kPreparedKeyText));
    }
    preparedText = prepared;
  }
  const fuzz::ExactText prepared(preparedText);
  const std::size_t needed = keyCount < 2 ? 56 : 168;
  const bool keyValid = prepared.size >= needed &&
                        preparedText.substr(0, needed).find_first_not_of("01") == std::string::npos;

  char out[des::kBlockText] = "x";
  const bool accepted = des::EncryptBlock(prepared.c_str(), block.c_str(), keyCount, out);
  FUZZ_CHECK(accepted == (IsBlockText(blockPart) && keyValid));
  if (!accepted) {
    FUZZ_CHECK(out[0] == '\0');
  } else {
    char back[des::kBlockText];
    FUZZ_CHECK(des::DecryptBlock(prepared.c_str(), out, keyCount, back));
    FUZZ_CHECK(blockPart == back);
  }

  // The steps below take any characters; they stay within their spans.
  char key56[56] = {}, block65[des::kBlockBitsText] = {};
  std::memcpy(key56, data, std::min<std::size_t>(size, sizeof key56));
  std::memcpy(block65, data, std::min<std::size_t>(size, 64));
  char schedule[des::kScheduleBits];
  des::MakeKeySchedule(schedule, std::span<const char, 56>(key56, 56));
  des::InitialPermutation(std::span<const char, 64>(block65, 64), block65);
  des::CipherRounds(block65, schedule, raw ? des::Direction::kReverse : des::Direction::kForward);
  FUZZ_CHECK(block65[64] == '\0');
  return 0;
}
