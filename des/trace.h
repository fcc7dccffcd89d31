// The intermediate values of the block operations, reported step by step as the engine
// computes them: for showing a learner the cipher, and for checking the steps against a
// worked example. The plain block operations of des.h report nothing and pay nothing for
// it: both run the same code, in which every report is compiled away unless a sink is given.
#pragma once

#include <cstddef>
#include <span>
#include <string_view>

#include "des/des.h"

namespace des {

enum class TraceStep {
  kC0,                  // key: the left half of PC-1's output, 28 characters
  kD0,                  // key: the right half, 28 characters
  kRegisters,           // key: Cn Dn, n = round: C and D rotated for round n, 56 characters
  kRoundKey,            // key: round key Kn, n = round, PC-2 of Cn Dn, 48 characters
  kInput,               // pass: the block as the pass receives it, 64 characters
  kInitialPermutation,  // pass: IP of the input, L0 R0, 64 characters
  kRound,               // pass: Ln Rn after round n, 64 characters (Ln first)
  kPreOutput,           // pass: the pre-output block R16 L16, 64 characters
  kFinalPermutation,    // pass: IP-1 of the pre-output: the pass's output, 64 characters
};

// One reported value. `key` is the key of the prepared key (0, 1, 2) that the step belongs
// to; `pass` counts the single-DES operations of a block operation (0 to 2) and is 0 for key
// steps; `direction` is the pass's (forward: encryption, reverse: decryption; forward for key
// steps); `round` is 1-16 for kRegisters, kRoundKey and kRound, else 0; for kRound,
// `roundKey` is the n of the round key Kn that the round applied (16 - round + 1 in a
// decrypting pass). `bits` is valid during the call only.
struct TraceEvent {
  TraceStep step;
  std::size_t key;
  std::size_t pass;
  Direction direction;
  int round;
  int roundKey;
  std::string_view bits;
};

class TraceSink {
 public:
  virtual void Step(const TraceEvent& event) = 0;

 protected:
  ~TraceSink() = default;
};

// EncryptBlock and DecryptBlock of des.h, reporting every step to `sink`: first each key's
// C0, D0 and Cn Dn with Kn for n = 1 to 16 (one key, or three), then each pass's input, IP,
// sixteen rounds, pre-output and final permutation. Refused inputs report nothing.
bool TraceEncryptBlock(const char* preparedKey, const char* block, int keyCount,
                       std::span<char, kBlockText> result, TraceSink& sink);
bool TraceDecryptBlock(const char* preparedKey, const char* block, int keyCount,
                       std::span<char, kBlockText> result, TraceSink& sink);

}  // namespace des
