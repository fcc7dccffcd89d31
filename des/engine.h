// The engine's paths: the same operations built once for each instruction set, the fastest
// that the processor runs chosen once, at the first operation. Every path is in every build
// for x86-64; other processors have the portable path alone. The operations of des.h and
// trace.h go to the chosen path; the tests call each path directly. Internal to the engine.
#pragma once

#include <cstdint>
#include <span>

#include "des/des.h"
#include "des/trace.h"

namespace des::detail {

// A path: its name, what it needs, and its operations, with the signatures of steps.h (the
// four steps), des.h (the whole blocks) and trace.h (the traced blocks).
struct Engine {
  struct Operations {
    void (*makeKeySchedule)(std::span<char, kScheduleBits>, std::span<const char, 56>);
    void (*initialPermutation)(std::span<const char, 64>, std::span<char, kBlockBitsText>);
    void (*cipherRounds)(std::span<char, kBlockBitsText>, std::span<const char, kScheduleBits>,
                         Direction);
    void (*finalPermutation)(std::span<char, kBlockBitsText>);
    bool (*encryptBlock)(const char*, const char*, int, std::span<char, kBlockText>);
    bool (*decryptBlock)(const char*, const char*, int, std::span<char, kBlockText>);
    bool (*traceEncryptBlock)(const char*, const char*, int, std::span<char, kBlockText>,
                              TraceSink&);
    bool (*traceDecryptBlock)(const char*, const char*, int, std::span<char, kBlockText>,
                              TraceSink&);
    void (*permutedChoice1)(const char*, char*);
    bool (*prepareRoundKeys)(const char*, int, unsigned char*);
    std::uint64_t (*encryptWordWith)(const unsigned char*, std::uint64_t, int);
    std::uint64_t (*decryptWordWith)(const unsigned char*, std::uint64_t, int);
  };

  const char* name;
  // The processor's features the path's code uses beyond the baseline, as its target
  // region names them (path.h): "ssse3", "avx2", "avx512f,avx512bw,..."; "" for none.
  const char* needs;
  Operations operations;

  // Calls through these rather than the pointers: a call through a pointer does not convert
  // an array to a span with g++ 12.
  void MakeKeySchedule(std::span<char, kScheduleBits> schedule,
                       std::span<const char, 56> key) const {
    operations.makeKeySchedule(schedule, key);
  }
  void InitialPermutation(std::span<const char, 64> source,
                          std::span<char, kBlockBitsText> destination) const {
    operations.initialPermutation(source, destination);
  }
  void CipherRounds(std::span<char, kBlockBitsText> block,
                    std::span<const char, kScheduleBits> schedule, Direction direction) const {
    operations.cipherRounds(block, schedule, direction);
  }
  void FinalPermutation(std::span<char, kBlockBitsText> block) const {
    operations.finalPermutation(block);
  }
  bool EncryptBlock(const char* preparedKey, const char* block, int keyCount,
                    std::span<char, kBlockText> result) const {
    return operations.encryptBlock(preparedKey, block, keyCount, result);
  }
  bool DecryptBlock(const char* preparedKey, const char* block, int keyCount,
                    std::span<char, kBlockText> result) const {
    return operations.decryptBlock(preparedKey, block, keyCount, result);
  }
  bool TraceEncryptBlock(const char* preparedKey, const char* block, int keyCount,
                         std::span<char, kBlockText> result, TraceSink& sink) const {
    return operations.traceEncryptBlock(preparedKey, block, keyCount, result, sink);
  }
  bool TraceDecryptBlock(const char* preparedKey, const char* block, int keyCount,
                         std::span<char, kBlockText> result, TraceSink& sink) const {
    return operations.traceDecryptBlock(preparedKey, block, keyCount, result, sink);
  }
  bool PrepareRoundKeys(const char* preparedKey, int keyCount, unsigned char* rounds) const {
    return operations.prepareRoundKeys(preparedKey, keyCount, rounds);
  }
  std::uint64_t EncryptWordWith(const unsigned char* rounds, std::uint64_t block,
                                int keyCount) const {
    return operations.encryptWordWith(rounds, block, keyCount);
  }
  std::uint64_t DecryptWordWith(const unsigned char* rounds, std::uint64_t block,
                                int keyCount) const {
    return operations.decryptWordWith(rounds, block, keyCount);
  }
  // PC-1 of 64 characters '0' and '1' (already checked) into 56, with no terminator.
  void PermutedChoice1(const char* keyBits, char* prepared) const {
    operations.permutedChoice1(keyBits, prepared);
  }
};

// The paths in this build, slowest first: one record per path, `kEngine` in the path's
// namespace, each defined by its own build of engine.cc; which of them this build has is
// the list in des/CMakeLists.txt.
std::span<const Engine* const> BuiltEngines();

// Whether this processor (and its operating system) runs the path.
bool RunsHere(const Engine& engine);

// The last of BuiltEngines that runs here, chosen at the first call.
const Engine& ChosenEngine();

}  // namespace des::detail
