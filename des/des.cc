#include "des/des.h"

#include <cstdlib>
#include <cstring>
#include <string_view>

#include "des/bits.h"
#include "des/derived.h"
#include "des/engine.h"
#include "des/steps.h"
#include "des/trace.h"

namespace des {
namespace detail {

#define X(path)                \
  namespace path {             \
  extern const Engine kEngine; \
  }
BLOCKWRIGHT_DES_PATHS
#undef X

std::span<const Engine* const> BuiltEngines() {
#define X(path) &path::kEngine,
  static constexpr const Engine* kBuilt[] = {BLOCKWRIGHT_DES_PATHS};
#undef X
  return kBuilt;
}

namespace {

// The features a path may need, each asked of the compiler's run-time library, which asks
// the processor, and the operating system for the register state that AVX and AVX-512
// need.
struct Feature {
  std::string_view name;
  bool (*present)();
};
#if defined(__x86_64__) || defined(_M_X64)
constexpr Feature kFeatures[] = {
    {"ssse3", [] { return __builtin_cpu_supports("ssse3") != 0; }},
    {"avx2", [] { return __builtin_cpu_supports("avx2") != 0; }},
    {"avx512f", [] { return __builtin_cpu_supports("avx512f") != 0; }},
    {"avx512bw", [] { return __builtin_cpu_supports("avx512bw") != 0; }},
    {"avx512vbmi", [] { return __builtin_cpu_supports("avx512vbmi") != 0; }},
    {"avx512bitalg", [] { return __builtin_cpu_supports("avx512bitalg") != 0; }},
    {"gfni", [] { return __builtin_cpu_supports("gfni") != 0; }},
};
#elif defined(__EMSCRIPTEN__)
// A WebAssembly module with SIMD instructions runs only where the engine has SIMD, and the
// engine's is in the module: it is there wherever this code runs.
constexpr Feature kFeatures[] = {{"ssse3", [] { return true; }}};
#else
constexpr Feature kFeatures[] = {{"", [] { return false; }}};
#endif

bool Present(std::string_view name) {
  for (const Feature& feature : kFeatures)
    if (feature.name == name) return feature.present();
  return false;  // a feature no entry asks for is taken to be missing
}

}  // namespace

bool RunsHere(const Engine& engine) {
#if defined(__x86_64__) || defined(_M_X64)
  __builtin_cpu_init();
#endif
  for (std::string_view needs = engine.needs; !needs.empty();) {
    const std::size_t comma = needs.find(',');
    if (!Present(needs.substr(0, comma))) return false;
    needs.remove_prefix(comma == std::string_view::npos ? needs.size() : comma + 1);
  }
  return true;
}

const Engine& ChosenEngine() {
  static const Engine& chosen = []() -> const Engine& {
    const auto built = BuiltEngines();
    // BLOCKWRIGHT_ENGINE may name a slower path than the processor's best, so that the
    // benchmarks and a person can measure it; a path not built or not run here is not taken.
    if (const char* name = std::getenv("BLOCKWRIGHT_ENGINE"))
      for (const Engine* engine : built)
        if (std::strcmp(engine->name, name) == 0 && RunsHere(*engine)) return *engine;
    for (auto it = built.rbegin(); it != built.rend(); ++it)
      if (RunsHere(**it)) return **it;
    return *built.front();  // the portable path, which runs anywhere
  }();
  return chosen;
}

}  // namespace detail

namespace {

// PC-1 of 64 characters already checked, into 56: one permutation on the chosen path.
void ChoosePC1(const char* keyBits, char* prepared) {
  detail::ChosenEngine().PermutedChoice1(keyBits, prepared);
}

}  // namespace

bool PermutedChoice1(const char* keyBits, std::span<char, kPreparedKeyText> prepared) {
  prepared[0] = '\0';
  if (!IsBitString(keyBits, kBlockBits)) return false;
  ChoosePC1(keyBits, prepared.data());
  prepared[kPreparedKeyBits] = '\0';
  return true;
}

bool PrepareTripleKey(const char* keyBits, std::span<char, kTriplePreparedText> prepared) {
  prepared[0] = '\0';
  if (!IsBitString(keyBits, 3 * kBlockBits)) return false;
  for (std::size_t k = 0; k < 3; ++k)
    ChoosePC1(keyBits + k * kBlockBits, prepared.data() + k * kPreparedKeyBits);
  prepared[3 * kPreparedKeyBits] = '\0';
  return true;
}

void MakeKeySchedule(std::span<char, kScheduleBits> schedule, std::span<const char, 56> key) {
  detail::ChosenEngine().MakeKeySchedule(schedule, key);
}

void InitialPermutation(std::span<const char, 64> source,
                        std::span<char, kBlockBitsText> destination) {
  detail::ChosenEngine().InitialPermutation(source, destination);
}

void CipherRounds(std::span<char, kBlockBitsText> block,
                  std::span<const char, kScheduleBits> schedule, Direction direction) {
  detail::ChosenEngine().CipherRounds(block, schedule, direction);
}

void FinalPermutation(std::span<char, kBlockBitsText> block) {
  detail::ChosenEngine().FinalPermutation(block);
}

bool EncryptBlock(const char* preparedKey, const char* block, int keyCount,
                  std::span<char, kBlockText> result) {
  return detail::ChosenEngine().EncryptBlock(preparedKey, block, keyCount, result);
}

bool DecryptBlock(const char* preparedKey, const char* block, int keyCount,
                  std::span<char, kBlockText> result) {
  return detail::ChosenEngine().DecryptBlock(preparedKey, block, keyCount, result);
}

bool PrepareRoundKeys(const char* preparedKey, int keyCount, unsigned char* rounds) {
  return detail::ChosenEngine().PrepareRoundKeys(preparedKey, keyCount, rounds);
}

std::uint64_t EncryptWordWith(const unsigned char* rounds, std::uint64_t block, int keyCount) {
  return detail::ChosenEngine().EncryptWordWith(rounds, block, keyCount);
}

std::uint64_t DecryptWordWith(const unsigned char* rounds, std::uint64_t block, int keyCount) {
  return detail::ChosenEngine().DecryptWordWith(rounds, block, keyCount);
}

std::string_view EnginePath() { return detail::ChosenEngine().name; }

bool TraceEncryptBlock(const char* preparedKey, const char* block, int keyCount,
                       std::span<char, kBlockText> result, TraceSink& sink) {
  return detail::ChosenEngine().TraceEncryptBlock(preparedKey, block, keyCount, result, sink);
}

bool TraceDecryptBlock(const char* preparedKey, const char* block, int keyCount,
                       std::span<char, kBlockText> result, TraceSink& sink) {
  return detail::ChosenEngine().TraceDecryptBlock(preparedKey, block, keyCount, result, sink);
}

}  // namespace des
