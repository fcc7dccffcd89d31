// The lower-level steps of one DES operation (FIPS 46-3): the key schedule, IP, the sixteen
// rounds and IP-1, each on its own, for the tests and the fuzzing that check every step and
// for a reader who follows the standard. The block operations of des.h, which the program
// uses, run the same steps. Each takes fixed-size spans and never reads or writes outside
// them, whatever characters they hold.
#pragma once

#include <span>

#include "des/des.h"

namespace des {

// The sixteen 48-character round keys of one 56-character key of a prepared key, round key
// k at positions 48(k-1) to 48k-1.
void MakeKeySchedule(std::span<char, kScheduleBits> schedule, std::span<const char, 56> key);

// Writes IP of the 64 characters of `source`, and a terminator, to `destination`. The two
// may be the same buffer.
void InitialPermutation(std::span<const char, 64> source,
                        std::span<char, kBlockBitsText> destination);

// The sixteen rounds on a working block made by InitialPermutation, with round keys 1 to 16
// (forward) or 16 to 1 (reverse), followed by FinalPermutation.
void CipherRounds(std::span<char, kBlockBitsText> block,
                  std::span<const char, kScheduleBits> schedule, Direction direction);

// Replaces the 64 characters of `block` by IP-1 of them; the terminator stays.
void FinalPermutation(std::span<char, kBlockBitsText> block);

}  // namespace des
