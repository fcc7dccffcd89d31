// Speed of the engine and the Calculate command beside OpenSSL's DES as counterparts, in
// one process. Each counterpart sets up its key schedules on every call, as our block
// operations do. The block operations run on the path the program chooses and, where this
// processor runs several, on each path called directly.
//
// Google Benchmark's table gives each operation's own figures. The ratios come from a
// measurement of their own, in which ours and the counterpart alternate in short slices
// (about 5 ms each, in the order ABBA), so that a change of load on a busy machine falls on
// both alike: one line per pair, the median of the slices' ratios and their quartiles.
#define OPENSSL_SUPPRESS_DEPRECATED  // the DES_* interface is the one with a per-key schedule
#include <benchmark/benchmark.h>
#include <openssl/des.h>
#include <openssl/evp.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <ctime>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "calc/calculate.h"
#include "cipher/aes.h"
#include "des/bits.h"
#include "des/des.h"
#include "des/engine.h"
#include "prepared_key.h"

namespace {

using bench::kKeyHex;
using bench::kThreeBlocks;

// One operation measured, run `times` times in a row; Google Benchmark's loop and the
// paired ratios both run it.
using Operation = std::function<void(std::size_t times)>;

void Measured(benchmark::State& state, const Operation& operation) {
  constexpr std::size_t kBatch = 64;  // runs a call, so that the call's own cost does not show
  while (state.KeepRunningBatch(kBatch)) operation(kBatch);
}

// Encrypts one block over and over, each result the next input: through the program's own
// entry point (the path chosen for this processor), or on one path called directly.
Operation EncryptBlocks(int keyCount, const des::detail::Engine* engine = nullptr) {
  return [keyCount, engine, key = std::make_shared<bench::PreparedKey>(),
          block = std::make_shared<std::array<char, des::kBlockText>>(
              std::array<char, des::kBlockText>{"5468652071756663"})](std::size_t times) {
    for (std::size_t i = 0; i < times; ++i) {
      if (engine != nullptr)
        engine->EncryptBlock(key->bits, block->data(), keyCount,
                             std::span<char, des::kBlockText>(*block));
      else
        des::EncryptBlock(key->bits, block->data(), keyCount,
                          std::span<char, des::kBlockText>(*block));
      benchmark::DoNotOptimize(*block);
    }
  };
}

Operation CalculateThreeBlocks() {
  return [material = std::make_shared<calc::KeyBuffers>()](std::size_t times) {
    for (std::size_t i = 0; i < times; ++i) {
      auto outcome = calc::Calculate(kThreeBlocks, kKeyHex, calc::kEncrypt, calc::kTriple,
                                     calc::kCbc, material->View());
      benchmark::DoNotOptimize(outcome);
    }
  };
}

void KeyBytes(unsigned char* bytes, const char* hex, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i)
    bytes[i] = static_cast<unsigned char>(des::DigitValue(hex[2 * i]) * 16 +
                                          des::DigitValue(hex[2 * i + 1]));
}

Operation OpenSslEcb() {
  struct State {
    DES_cblock key, block = {0x54, 0x68, 0x65, 0x20, 0x71, 0x75, 0x66, 0x63};
    DES_key_schedule schedule;
  };
  auto state = std::make_shared<State>();
  KeyBytes(state->key, kKeyHex, 8);
  return [state](std::size_t times) {
    for (std::size_t i = 0; i < times; ++i) {
      DES_set_key_unchecked(&state->key, &state->schedule);
      DES_ecb_encrypt(&state->block, &state->block, &state->schedule, DES_ENCRYPT);
      benchmark::DoNotOptimize(state->block);
    }
  };
}

Operation OpenSslEcb3() {
  struct State {
    DES_cblock keys[3], block = {0x54, 0x68, 0x65, 0x20, 0x71, 0x75, 0x66, 0x63};
    DES_key_schedule s1, s2, s3;
  };
  auto state = std::make_shared<State>();
  for (int k = 0; k < 3; ++k) KeyBytes(state->keys[k], kKeyHex + 16 * k, 8);
  return [state](std::size_t times) {
    for (std::size_t i = 0; i < times; ++i) {
      DES_set_key_unchecked(&state->keys[0], &state->s1);
      DES_set_key_unchecked(&state->keys[1], &state->s2);
      DES_set_key_unchecked(&state->keys[2], &state->s3);
      DES_ecb3_encrypt(&state->block, &state->block, &state->s1, &state->s2, &state->s3,
                       DES_ENCRYPT);
      benchmark::DoNotOptimize(state->block);
    }
  };
}

// The whole of one command's work: the key and data parsed from hex, three schedules set
// up, three blocks in CBC with a zero IV, the result formatted as hex.
void OpenSslCommandOnce() {
  DES_cblock keys[3];
  for (int k = 0; k < 3; ++k) KeyBytes(keys[k], kKeyHex + 16 * k, 8);
  unsigned char in[24], out[24];
  KeyBytes(in, kThreeBlocks, 24);
  DES_key_schedule s1, s2, s3;
  DES_set_key_unchecked(&keys[0], &s1);
  DES_set_key_unchecked(&keys[1], &s2);
  DES_set_key_unchecked(&keys[2], &s3);
  DES_cblock iv = {0};
  DES_ede3_cbc_encrypt(in, out, sizeof in, &s1, &s2, &s3, &iv, DES_ENCRYPT);
  std::string hex;
  hex.reserve(48);
  for (unsigned char b : out) {
    hex += des::kHexDigits[b >> 4];
    hex += des::kHexDigits[b & 15];
  }
  benchmark::DoNotOptimize(hex);
}

Operation OpenSslCommand() {
  return [](std::size_t times) {
    for (std::size_t i = 0; i < times; ++i) OpenSslCommandOnce();
  };
}

// Seconds that `operation` takes for `times` runs, after as many again unmeasured: the
// processor settles into the operation first (its clock under AVX-512 code is not its clock
// under scalar code, and it changes over some milliseconds).
// The time is the thread's own processor time: a slice in which another process ran on this
// processor for a while counts only its own share.
double ThreadSeconds() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

double Seconds(const Operation& operation, std::size_t times) {
  operation(times);
  const double start = ThreadSeconds();
  operation(times);
  return ThreadSeconds() - start;
}

// How many runs of `operation` take about `slice` seconds.
std::size_t RunsIn(const Operation& operation, double slice) {
  std::size_t times = 1;
  while (Seconds(operation, times) < slice / 8) times *= 2;
  return std::max<std::size_t>(
      1, static_cast<std::size_t>(static_cast<double>(times) * slice / Seconds(operation, times)));
}

struct Pair {
  Pair(std::string pairName, Operation mine, Operation others)
      : name(std::move(pairName)), ours(std::move(mine)), theirs(std::move(others)) {}
  std::string name;
  Operation ours, theirs;
  std::size_t oursRuns = 0, theirsRuns = 0;  // in a slice
  std::vector<double> ratios;
};

// Each pair's ratio of ours to theirs, time per run, from pairs of slices that alternate
// ABBA; the rounds go over every pair in turn, so that a spell of load that lasts a second
// falls on a few slices of each pair, not on all of one. Printed: the median of the slices'
// ratios and their quartiles.
void MeasurePairs(std::vector<Pair>& pairs) {
  constexpr double kSlice = 0.005;
  constexpr int kRounds = 60;
  for (Pair& pair : pairs) {
    pair.oursRuns = RunsIn(pair.ours, kSlice);
    pair.theirsRuns = RunsIn(pair.theirs, kSlice);
  }
  for (int round = 0; round < kRounds; ++round) {
    for (Pair& pair : pairs) {
      double mine, others;
      if (round % 2 == 0) {
        mine = Seconds(pair.ours, pair.oursRuns);
        others = Seconds(pair.theirs, pair.theirsRuns);
      } else {
        others = Seconds(pair.theirs, pair.theirsRuns);
        mine = Seconds(pair.ours, pair.oursRuns);
      }
      pair.ratios.push_back((mine / static_cast<double>(pair.oursRuns)) /
                            (others / static_cast<double>(pair.theirsRuns)));
    }
  }
}

void PrintPairedRatios(std::vector<Pair>& pairs) {
  for (Pair& pair : pairs) {
    std::vector<double>& ratios = pair.ratios;
    std::sort(ratios.begin(), ratios.end());
    const auto at = [&](double quantile) {
      return ratios[static_cast<std::size_t>(quantile * (ratios.size() - 1) + 0.5)];
    };
    std::printf("ratio %s: %.2f (quartiles %.2f-%.2f, %zu pairs of slices)\n", pair.name.c_str(),
                at(0.5), at(0.25), at(0.75), ratios.size());
  }
}

// AES-128 on one block, its key expanded once: ours on a path (AES-NI, or the portable
// form), and OpenSSL's EVP with its key set once, each result the next input.
Operation AesBlocks(bool portable) {
  const std::array<std::uint8_t, 16> key = {0x2B, 0x7E, 0x15, 0x16, 0x28, 0xAE, 0xD2, 0xA6,
                                            0xAB, 0xF7, 0x15, 0x88, 0x09, 0xCF, 0x4F, 0x3C};
  auto aes = std::make_shared<std::optional<cipher::Aes>>(cipher::Aes::FromKey(key, portable));
  auto block = std::make_shared<std::array<std::uint8_t, 16>>();
  return [aes, block](std::size_t times) {
    for (std::size_t i = 0; i < times; ++i) {
      if (!(*aes)->Encrypt(*block)) return;
      benchmark::DoNotOptimize(*block);
    }
  };
}

Operation OpenSslAes() {
  const unsigned char key[16] = {0x2B, 0x7E, 0x15, 0x16, 0x28, 0xAE, 0xD2, 0xA6,
                                 0xAB, 0xF7, 0x15, 0x88, 0x09, 0xCF, 0x4F, 0x3C};
  std::shared_ptr<EVP_CIPHER_CTX> context(EVP_CIPHER_CTX_new(), EVP_CIPHER_CTX_free);
  EVP_EncryptInit_ex(context.get(), EVP_aes_128_ecb(), nullptr, key, nullptr);
  EVP_CIPHER_CTX_set_padding(context.get(), 0);
  auto block = std::make_shared<std::array<unsigned char, 16>>();
  return [context, block](std::size_t times) {
    for (std::size_t i = 0; i < times; ++i) {
      int written = 0;
      EVP_EncryptUpdate(context.get(), block->data(), &written, block->data(), 16);
      benchmark::DoNotOptimize(*block);
    }
  };
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  constexpr int kRepetitions = 9;
  std::vector<std::pair<std::string, Operation>> measured = {
      {"BM_EncryptBlock_Single", EncryptBlocks(1)},
      {"BM_EncryptBlock_Triple", EncryptBlocks(3)},
      {"BM_Calculate_Triple_CBC_3blocks", CalculateThreeBlocks()},
      {"BM_OpenSSL_DES_ecb", OpenSslEcb()},
      {"BM_OpenSSL_DES_ecb3", OpenSslEcb3()},
      {"BM_OpenSSL_EDE3_CBC_3blocks", OpenSslCommand()},
      {"BM_Aes128_Block_portable", AesBlocks(true)},
      {"BM_OpenSSL_Aes128_Block", OpenSslAes()}};
  std::vector<Pair> pairs = {
      {"BM_EncryptBlock_Single/BM_OpenSSL_DES_ecb", EncryptBlocks(1), OpenSslEcb()},
      {"BM_EncryptBlock_Triple/BM_OpenSSL_DES_ecb3", EncryptBlocks(3), OpenSslEcb3()},
      {"BM_Calculate_Triple_CBC_3blocks/BM_OpenSSL_EDE3_CBC_3blocks", CalculateThreeBlocks(),
       OpenSslCommand()},
      {"BM_Aes128_Block_portable/BM_OpenSSL_Aes128_Block", AesBlocks(true), OpenSslAes()}};
  if (cipher::AesNiRunsHere()) {
    measured.push_back({"BM_Aes128_Block_aes-ni", AesBlocks(false)});
    pairs.push_back(
        {"BM_Aes128_Block_aes-ni/BM_OpenSSL_Aes128_Block", AesBlocks(false), OpenSslAes()});
  }
  // Each path that this processor runs, when it runs more than one.
  std::vector<const des::detail::Engine*> paths;
  for (const des::detail::Engine* engine : des::detail::BuiltEngines())
    if (des::detail::RunsHere(*engine)) paths.push_back(engine);
  if (paths.size() < 2) paths.clear();
  for (const des::detail::Engine* engine : paths) {
    for (const auto& [keys, count, theirs] : {std::tuple{"Single", 1, "BM_OpenSSL_DES_ecb"},
                                              std::tuple{"Triple", 3, "BM_OpenSSL_DES_ecb3"}}) {
      const std::string name = std::string("BM_EncryptBlock_") + keys + "_" + engine->name;
      measured.push_back({name, EncryptBlocks(count, engine)});
      pairs.push_back({name + "/" + theirs, EncryptBlocks(count, engine),
                       count == 1 ? OpenSslEcb() : OpenSslEcb3()});
    }
  }
  for (const auto& [name, operation] : measured)
    benchmark::RegisterBenchmark(name.c_str(), [operation = operation](benchmark::State& state) {
      Measured(state, operation);
    })->Repetitions(kRepetitions);
  // The table first, then the ratios. An AVX-512 path's ratio also follows the processor's
  // clock, which its recent load sets and which no alternation evens out: on the virtual
  // machine where this was written, the vbmi path's single block gave 0.6 in some runs and
  // 0.8 in others, each run's quartiles within a few hundredths.
  benchmark::ConsoleReporter reporter(benchmark::ConsoleReporter::OO_Tabular);
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  MeasurePairs(pairs);
  std::fflush(stdout);
  PrintPairedRatios(pairs);
  return 0;
}
