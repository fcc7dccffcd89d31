// The three selections of the dialog, each a type of its own so that one cannot stand where
// another is meant: their values are the dialog's 32-bit radio-group numbers, which a
// selection is made from (Action{m_nAction}) and which may be out of range, as the
// calculation checks. Then the ones a new dialog starts at, which the command line also
// takes when none of a group is given.
#pragma once

#include <cstdint>

namespace calc {

enum class Action : std::int32_t { kEncrypt = 0, kDecrypt = 1 };
enum class KeyLength : std::int32_t { kSingle = 0, kDouble = 1, kTriple = 2 };
enum class Method : std::int32_t { kEcb = 0, kCbc = 1 };

inline constexpr Action kEncrypt = Action::kEncrypt;
inline constexpr Action kDecrypt = Action::kDecrypt;
inline constexpr KeyLength kSingle = KeyLength::kSingle;
inline constexpr KeyLength kDouble = KeyLength::kDouble;
inline constexpr KeyLength kTriple = KeyLength::kTriple;
inline constexpr Method kEcb = Method::kEcb;
inline constexpr Method kCbc = Method::kCbc;

inline constexpr Action kDefaultAction = kEncrypt;
inline constexpr KeyLength kDefaultKeyLength = kDouble;
inline constexpr Method kDefaultMethod = kEcb;

// The dialog's number of a selection.
constexpr std::int32_t NumberOf(Action action) { return static_cast<std::int32_t>(action); }
constexpr std::int32_t NumberOf(KeyLength keyLength) {
  return static_cast<std::int32_t>(keyLength);
}
constexpr std::int32_t NumberOf(Method method) { return static_cast<std::int32_t>(method); }

// The key count of the block operations for a key-length selection: Single 1, Double 2,
// Triple 3 (counts 2 and 3 both run the triple algorithm on the three prepared keys).
constexpr int KeyCountOf(KeyLength keyLength) { return NumberOf(keyLength) + 1; }

}  // namespace calc
