// The operations of steps.h, des.h and trace.h as one path builds them (see path.h): the
// key schedule, IP, the sixteen rounds and IP-1, on bit strings held in the path's chunks.
//
// Where each step of FIPS 46-3 is, for a reader with the standard at hand (the tables
// themselves are in tables.h, in the standard's 1-based form; derived.h turns them into the
// 0-based lists of source positions applied here):
//
//   FIPS 46-3                      here
//   PC-1                           PermutedChoice1: Permute<kPC1From>
//   C0 D0                          the prepared key's characters 1-28 and 29-56
//   the shifts, Cn Dn              kRotationBefore (derived.h): the running sum of
//                                  fips::kLeftShifts; kRegistersFrom<R> for the trace
//   PC-2, Kn                       kRoundKeyFrom<R>: PC-2 of C and D rotated for round R+1,
//                                  one permutation of the prepared key; MakeKeySchedule
//   IP                             InitialPermutation: Permute<kIPFrom>
//   E                              kEFrom; in the rounds kESlotsFrom, E into box slots
//   E(R) xor K                     boxInputs in CipherFunction
//   S1-S8, then P                  SelectThenPermute (selection.h), one per path; the
//                                  portable path's ExpandSelectThenPermute does E, the
//                                  xor and the boxes in one
//   f(R, K) = P(S(E(R) xor K))     CipherFunction
//   Ln = Rn-1, Rn = Ln-1 xor f     the loop of RoundsThenFinalPermutation
//   R16 L16, the pre-output        the block after round 16, which makes no exchange
//   IP-1                           FinalPermutation: Permute<kFPFrom>
//
// The box-slot layout (kBoxSlotsFrom) is E's 48 output bits with two empty bytes after each
// box's six, so that box b's six inputs are bytes 8b to 8b+5 of one 64-byte string: E and
// the round key are each one permutation straight into that layout (kESlotsFrom,
// kRoundKeySlotsFrom), and their xor is the eight boxes' inputs side by side, each box's
// entry number one weighted sum of its eight bytes.
#include "des/engine.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <utility>

#include "des/bits.h"
#include "des/chunks.h"
#include "des/derived.h"
#include "des/path.h"
#include "des/selection.h"
#include "des/trace.h"
#include "des/wipe.h"
#if BLOCKWRIGHT_DES_KIND == BLOCKWRIGHT_DES_KIND_VBMI
#include "des/vbmi_block.h"
#elif BLOCKWRIGHT_DES_KIND == BLOCKWRIGHT_DES_KIND_AVX2
#include "des/avx2_block.h"
#endif

BLOCKWRIGHT_DES_TARGET_BEGIN
namespace des::detail::BLOCKWRIGHT_DES_NS {
namespace {

// True for exactly 16 characters '0'-'9' or 'A'-'F' followed by the terminator.
bool IsBlockText(const char* text) {
  for (std::size_t i = 0; i < kBlockDigits; ++i)
    if (kDigitOfByte[static_cast<unsigned char>(text[i])] < 0) return false;
  return text[kBlockDigits] == '\0';
}

// Who hears of the steps. The block operations use Silent, for which every report below
// is compiled away; the trace functions use ToSink.
struct Silent {
  static constexpr bool kReports = false;
  void operator()(const TraceEvent&) const {}
};
struct ToSink {
  static constexpr bool kReports = true;
  TraceSink* sink;
  void operator()(const TraceEvent& event) const { sink->Step(event); }
};

// Where a report comes from: the key of the prepared key, and the pass of the operation
// with its direction.
struct TracePlace {
  std::size_t key = 0;
  std::size_t pass = 0;
  Direction direction = Direction::kForward;
};

template <class Report>
void ReportBits(const Report& report, TraceStep step, const TracePlace& place, int round,
                int roundKey, const char* bits, std::size_t count) {
  report(TraceEvent{step, place.key, place.pass, place.direction, round, roundKey,
                    std::string_view(bits, count)});
}

template <class Report>
void ReportHalves(const Report& report, TraceStep step, const TracePlace& place, int round,
                  int roundKey, const Bits<32>& left, const Bits<32>& right) {
  char halves[kBlockBits];
  Store(left, halves);
  Store(right, halves + 32);
  ReportBits(report, step, place, round, roundKey, halves, kBlockBits);
}

// The sixteen round keys: each one permutation of the prepared key, PC-2 of C and D
// rotated for its round.
template <class Report>
void MakeKeyScheduleReporting(std::span<char, kScheduleBits> schedule,
                              std::span<const char, 56> key, const Report& report,
                              const TracePlace& place) {
  if constexpr (Report::kReports) {
    ReportBits(report, TraceStep::kC0, place, 0, 0, key.data(), kRegisterBits);
    ReportBits(report, TraceStep::kD0, place, 0, 0, key.data() + kRegisterBits, kRegisterBits);
  }
  const Bits<56> cd = Load<56>(key.data());
  [&]<std::size_t... R>(std::index_sequence<R...>) {
    (
        [&] {
          char* roundKey = schedule.data() + R * kRoundKeyBits;
          Store(Permute<kRoundKeyFrom<R>>(cd), roundKey);
          if constexpr (Report::kReports) {
            char registers[56];
            Store(Permute<kRegistersFrom<R>>(cd), registers);
            ReportBits(report, TraceStep::kRegisters, place, R + 1, R + 1, registers, 56);
            ReportBits(report, TraceStep::kRoundKey, place, R + 1, R + 1, roundKey, kRoundKeyBits);
          }
        }(),
        ...);
  }
  (std::make_index_sequence<16>{});
}

// The round keys in box slots, as the rounds xor them with E's output: the same sixteen
// keys as MakeKeySchedule's, each 64 bytes in kBoxSlotsFrom's layout.
constexpr std::size_t kSlotScheduleBytes = 16 * 64;

void MakeSlotSchedule(std::span<const char, 56> key, char* slotSchedule) {
  alignas(64) char view[64] = {};
  std::memcpy(view, key.data(), kRegisterBits);
  std::memcpy(view + kDViewOffset, key.data() + kRegisterBits, kRegisterBits);
  const Bits<64> cd = Load<64>(view);
  [&]<std::size_t... R>(std::index_sequence<R...>) {
    ((Store(Permute<kRoundKeySlotsFrom<R>>(cd), slotSchedule + R * 64)), ...);
  }
  (std::make_index_sequence<16>{});
}

void InitialPermutation(std::span<const char, 64> source,
                        std::span<char, kBlockBitsText> destination) {
  Store(Permute<kIPFrom>(Load<64>(source.data())), destination.data());
  destination[kBlockBits] = '\0';
}

void FinalPermutation(std::span<char, kBlockBitsText> block) {
  Store(Permute<kFPFrom>(Load<64>(block.data())), block.data());
}

void PermutedChoice1(const char* keyBits, char* prepared) {
  Store(Permute<kPC1From>(Load<64>(keyBits)), prepared);
}

// The cipher function f(R, K) = P(S(E(R) xor K)), with the round key K in box slots. R's
// characters xor K's characters give the numbers 0 and 1, which the selection functions
// take; their output is the numbers 0 and 1 too. Always inlined into the round: as a call
// of its own it costs the ssse3 path a tenth of its instructions per block.
[[gnu::always_inline]] inline Bits<32> CipherFunction(const Bits<32>& right,
                                                      const Bits<64>& roundKeySlots) {
#if BLOCKWRIGHT_DES_KIND == BLOCKWRIGHT_DES_KIND_PORTABLE
  return ExpandSelectThenPermute(right, roundKeySlots);
#else
  const Bits<64> boxInputs = Xor(Permute<kESlotsFrom>(right), roundKeySlots);  // E(R) xor K
  return SelectThenPermute(boxInputs);
#endif
}

// The sixteen rounds, then IP-1 (FinalPermutation), as des.h's CipherRounds does them on a
// block that IP has made; `roundKeySlots(k)` gives round key k+1 in box slots.
template <class Report, class RoundKeySlots>
void RoundsThenFinalPermutation(std::span<char, kBlockBitsText> block,
                                const RoundKeySlots& roundKeySlots, Direction direction,
                                const Report& report, const TracePlace& place) {
  Bits<32> left = Load<32>(block.data());
  Bits<32> right = Load<32>(block.data() + 32);
  for (std::size_t i = 0; i < 16; ++i) {
    const std::size_t k = direction == Direction::kForward ? i : 15 - i;
    // L xor f(R, K): characters xor the numbers 0 and 1 give characters again.
    const Bits<32> mixed = Xor(left, CipherFunction(right, roundKeySlots(k)));
    if (i < 15) {
      left = right;
      right = mixed;
    } else {
      left = mixed;  // no exchange after round 16: the block is R16 L16, the pre-output
    }
    if constexpr (Report::kReports) {
      const int round = static_cast<int>(i) + 1, roundKey = static_cast<int>(k) + 1;
      if (i < 15) {
        ReportHalves(report, TraceStep::kRound, place, round, roundKey, left, right);
      } else {
        ReportHalves(report, TraceStep::kRound, place, round, roundKey, right, left);
      }
    }
  }
  Store(left, block.data());
  Store(right, block.data() + 32);
  if constexpr (Report::kReports) {
    ReportBits(report, TraceStep::kPreOutput, place, 0, 0, block.data(), kBlockBits);
  }
  FinalPermutation(block);
  if constexpr (Report::kReports) {
    ReportBits(report, TraceStep::kFinalPermutation, place, 0, 0, block.data(), kBlockBits);
  }
}

// One complete DES operation of a triple-algorithm run: which key, which direction.
struct Stage {
  std::size_t key;
  Direction direction;
};

// The passes of one operation on the block text `block` under slot schedules already made
// (one, or three side by side); false (and an empty result) for a block that is not one.
template <std::size_t N, class Report = Silent>
bool RunPasses(const char (*slotSchedules)[kSlotScheduleBytes], const char* block,
               const std::array<Stage, N>& stages, std::span<char, kBlockText> result,
               const Report& report = {}) {
  if (!IsBlockText(block)) {
    result[0] = '\0';
    return false;
  }
  alignas(64) char working[kBlockBitsText];
  BlockToBits(block, working);
  for (std::size_t pass = 0; pass < N; ++pass) {
    const TracePlace place{stages[pass].key, pass, stages[pass].direction};
    if constexpr (Report::kReports) {
      ReportBits(report, TraceStep::kInput, place, 0, 0, working, kBlockBits);
    }
    InitialPermutation(std::span<const char, 64>(working, 64), working);
    if constexpr (Report::kReports) {
      ReportBits(report, TraceStep::kInitialPermutation, place, 0, 0, working, kBlockBits);
    }
    const char* slots = slotSchedules[stages[pass].key];
    RoundsThenFinalPermutation(
        working, [slots](std::size_t k) { return Load<64>(slots + k * 64); },
        stages[pass].direction, report, place);
  }
  BitsToBlock(working, result);
  WipeObject(working);  // the state of the rounds and the block in bits are not left behind
  return true;
}

template <std::size_t N, class Report = Silent>
bool RunStages(const char* preparedKey, const char* block, const std::array<Stage, N>& stages,
               std::span<char, kBlockText> result, const Report& report = {}) {
  const std::size_t keyBits = N == 1 ? kPreparedKeyBits : 3 * kPreparedKeyBits;
  if (!IsBlockText(block) || !IsBitString(preparedKey, keyBits)) {
    result[0] = '\0';
    return false;
  }
  alignas(64) char slotSchedules[3][kSlotScheduleBytes];
  const std::size_t keys = N == 1 ? 1 : 3;
  for (std::size_t k = 0; k < keys; ++k) {
    const std::span<const char, 56> key(preparedKey + k * kPreparedKeyBits, 56);
    MakeSlotSchedule(key, slotSchedules[k]);
    if constexpr (Report::kReports) {
      std::array<char, kScheduleBits> schedule;  // the standard's form, for the report
      MakeKeyScheduleReporting(schedule, key, report, TracePlace{k, 0});
      WipeObject(schedule);
    }
  }
  const bool done = RunPasses(slotSchedules, block, stages, result, report);
  Wipe(slotSchedules, keys * kSlotScheduleBytes);  // the key schedules used are not left behind
  return done;
}

constexpr std::array<Stage, 1> kEncryptOne = {{{0, Direction::kForward}}};
constexpr std::array<Stage, 1> kDecryptOne = {{{0, Direction::kReverse}}};
constexpr std::array<Stage, 3> kEncryptThree = {
    {{0, Direction::kForward}, {1, Direction::kReverse}, {2, Direction::kForward}}};
constexpr std::array<Stage, 3> kDecryptThree = {
    {{2, Direction::kReverse}, {1, Direction::kForward}, {0, Direction::kReverse}}};

void MakeKeySchedule(std::span<char, kScheduleBits> schedule, std::span<const char, 56> key) {
  MakeKeyScheduleReporting(schedule, key, Silent{}, TracePlace{});
}

void CipherRounds(std::span<char, kBlockBitsText> block,
                  std::span<const char, kScheduleBits> schedule, Direction direction) {
  const auto roundKeySlots = [schedule](std::size_t k) {
    return Permute<kBoxSlotsFrom>(Load<48>(schedule.data() + k * kRoundKeyBits));
  };
  RoundsThenFinalPermutation(block, roundKeySlots, direction, Silent{}, TracePlace{});
}

// The block operations: where the path has one, the whole block in registers
// (whole_block.h); elsewhere the steps the trace reports, reporting nothing.
template <std::size_t N>
bool Operate(const char* preparedKey, const char* block, const std::array<Stage, N>& stages,
             std::span<char, kBlockText> result) {
#if BLOCKWRIGHT_DES_KIND == BLOCKWRIGHT_DES_KIND_VBMI || \
    BLOCKWRIGHT_DES_KIND == BLOCKWRIGHT_DES_KIND_AVX2
  return BlockOperation<N>(preparedKey, block, stages, result);
#else
  return RunStages(preparedKey, block, stages, result);
#endif
}

bool EncryptBlock(const char* preparedKey, const char* block, int keyCount,
                  std::span<char, kBlockText> result) {
  return keyCount < 2 ? Operate(preparedKey, block, kEncryptOne, result)
                      : Operate(preparedKey, block, kEncryptThree, result);
}

bool DecryptBlock(const char* preparedKey, const char* block, int keyCount,
                  std::span<char, kBlockText> result) {
  return keyCount < 2 ? Operate(preparedKey, block, kDecryptOne, result)
                      : Operate(preparedKey, block, kDecryptThree, result);
}

bool TraceEncryptBlock(const char* preparedKey, const char* block, int keyCount,
                       std::span<char, kBlockText> result, TraceSink& sink) {
  return keyCount < 2 ? RunStages(preparedKey, block, kEncryptOne, result, ToSink{&sink})
                      : RunStages(preparedKey, block, kEncryptThree, result, ToSink{&sink});
}

bool TraceDecryptBlock(const char* preparedKey, const char* block, int keyCount,
                       std::span<char, kBlockText> result, TraceSink& sink) {
  return keyCount < 2 ? RunStages(preparedKey, block, kDecryptOne, result, ToSink{&sink})
                      : RunStages(preparedKey, block, kDecryptThree, result, ToSink{&sink});
}

// Round keys made once for many blocks: the registers' form where the path has a whole
// block operation, else the slot schedules.
bool PrepareRoundKeys(const char* preparedKey, int keyCount, unsigned char* rounds) {
#if BLOCKWRIGHT_DES_KIND == BLOCKWRIGHT_DES_KIND_VBMI || \
    BLOCKWRIGHT_DES_KIND == BLOCKWRIGHT_DES_KIND_AVX2
  return keyCount < 2 ? RegisterRounds<1>(preparedKey, rounds)
                      : RegisterRounds<3>(preparedKey, rounds);
#else
  static_assert(3 * kSlotScheduleBytes <= kRoundKeysBytes);
  const std::size_t keys = keyCount < 2 ? 1 : 3;
  if (!IsBitString(preparedKey, keys * kPreparedKeyBits)) return false;
  for (std::size_t k = 0; k < keys; ++k)
    MakeSlotSchedule(std::span<const char, 56>(preparedKey + k * kPreparedKeyBits, 56),
                     reinterpret_cast<char*>(rounds) + k * kSlotScheduleBytes);
  return true;
#endif
}

// A block as a 64-bit word under round keys made once: in the registers where the path has
// a whole block operation, else through its text.
template <std::size_t N>
std::uint64_t OperateOnWord(const unsigned char* rounds, std::uint64_t block,
                            const std::array<Stage, N>& stages) {
#if BLOCKWRIGHT_DES_KIND == BLOCKWRIGHT_DES_KIND_VBMI || \
    BLOCKWRIGHT_DES_KIND == BLOCKWRIGHT_DES_KIND_AVX2
  return RoundsOnWord<N>(rounds, block, stages);
#else
  char text[kBlockText];
  for (std::size_t i = 0; i < kBlockDigits; ++i) text[i] = kHexDigits[block >> (60 - 4 * i) & 15];
  text[kBlockDigits] = '\0';
  RunPasses(reinterpret_cast<const char(*)[kSlotScheduleBytes]>(rounds), text, stages, text);
  std::uint64_t result = 0;
  for (std::size_t i = 0; i < kBlockDigits; ++i)
    result =
        result << 4 | static_cast<std::uint64_t>(kDigitOfByte[static_cast<unsigned char>(text[i])]);
  WipeObject(text);
  return result;
#endif
}

std::uint64_t EncryptWordWith(const unsigned char* rounds, std::uint64_t block, int keyCount) {
  return keyCount < 2 ? OperateOnWord(rounds, block, kEncryptOne)
                      : OperateOnWord(rounds, block, kEncryptThree);
}

std::uint64_t DecryptWordWith(const unsigned char* rounds, std::uint64_t block, int keyCount) {
  return keyCount < 2 ? OperateOnWord(rounds, block, kDecryptOne)
                      : OperateOnWord(rounds, block, kDecryptThree);
}

#if defined(BLOCKWRIGHT_DES_TARGET)
constexpr const char* kNeeds = BLOCKWRIGHT_DES_TARGET;
#else
constexpr const char* kNeeds = "";  // a model runs anywhere, as the portable path does
#endif

}  // namespace

extern const Engine kEngine;
const Engine kEngine = {
    BLOCKWRIGHT_DES_STRING(BLOCKWRIGHT_DES_NS),
    kNeeds,
    {MakeKeySchedule, InitialPermutation, CipherRounds, FinalPermutation, EncryptBlock,
     DecryptBlock, TraceEncryptBlock, TraceDecryptBlock, PermutedChoice1, PrepareRoundKeys,
     EncryptWordWith, DecryptWordWith},
};

}  // namespace des::detail::BLOCKWRIGHT_DES_NS
BLOCKWRIGHT_DES_TARGET_END
