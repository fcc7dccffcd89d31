// Speed of the engine and the Calculate command beside OpenSSL's DES as counterparts, in
// one process. Each counterpart sets up its key schedules on every call, as our block
// operations do. The block operations run on the path the program chooses and, where this
// processor runs several, on each path called directly. The run ends with one line per pair:
// the median time of ours over the median time of the counterpart.
#define OPENSSL_SUPPRESS_DEPRECATED  // the DES_* interface is the one with a per-key schedule
#include <benchmark/benchmark.h>
#include <openssl/des.h>

#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "calc/calculate.h"
#include "des/bits.h"
#include "des/des.h"
#include "des/engine.h"

namespace {

// The three-key example of NIST SP 800-67, Appendix B.
constexpr const char* kKeyHex = "0123456789ABCDEF23456789ABCDEF01456789ABCDEF0123";
constexpr const char* kThreeBlocks =
    "5468652071756663"
    "6B2062726F776E20"
    "666F78206A756D70";

struct Prepared {
  char bits[des::kTriplePreparedText];
  Prepared() {
    char keyBits[des::kTripleKeyBitsText];
    des::HexToBits(kKeyHex, keyBits);
    des::PrepareTripleKey(keyBits, bits);
  }
};

// Encrypts one block over and over, each result the next input, through `encrypt`, which
// takes the prepared key and the block's buffer.
template <class Encrypt>
void EncryptBlocks(benchmark::State& state, Encrypt encrypt) {
  const Prepared key;
  char block[des::kBlockText] = "5468652071756663";
  for (auto _ : state) {
    encrypt(key.bits, block);
    benchmark::DoNotOptimize(block);
  }
}

// Through the program's own entry points, which go to the path chosen for this processor.
void BM_EncryptBlock_Single(benchmark::State& state) {
  EncryptBlocks(state, [](const char* key, char(&block)[des::kBlockText]) {
    des::EncryptBlock(key, block, 1, block);
  });
}
void BM_EncryptBlock_Triple(benchmark::State& state) {
  EncryptBlocks(state, [](const char* key, char(&block)[des::kBlockText]) {
    des::EncryptBlock(key, block, 3, block);
  });
}

// On one path, called directly.
void EncryptBlockWith(benchmark::State& state, const des::detail::Engine& engine, int keyCount) {
  EncryptBlocks(state, [&](const char* key, char(&block)[des::kBlockText]) {
    engine.EncryptBlock(key, block, keyCount, block);
  });
}

void BM_Calculate_Triple_CBC_3blocks(benchmark::State& state) {
  calc::KeyBuffers material;
  for (auto _ : state) {
    auto outcome = calc::Calculate(kThreeBlocks, kKeyHex, calc::kEncrypt, calc::kTriple, calc::kCbc,
                                   material.View());
    benchmark::DoNotOptimize(outcome);
  }
}

void KeyBytes(unsigned char* bytes, const char* hex, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i)
    bytes[i] = static_cast<unsigned char>(des::DigitValue(hex[2 * i]) * 16 +
                                          des::DigitValue(hex[2 * i + 1]));
}

void BM_OpenSSL_DES_ecb(benchmark::State& state) {
  DES_cblock key, block = {0x54, 0x68, 0x65, 0x20, 0x71, 0x75, 0x66, 0x63};
  KeyBytes(key, kKeyHex, 8);
  DES_key_schedule schedule;
  for (auto _ : state) {
    DES_set_key_unchecked(&key, &schedule);
    DES_ecb_encrypt(&block, &block, &schedule, DES_ENCRYPT);
    benchmark::DoNotOptimize(block);
  }
}

void BM_OpenSSL_DES_ecb3(benchmark::State& state) {
  DES_cblock keys[3], block = {0x54, 0x68, 0x65, 0x20, 0x71, 0x75, 0x66, 0x63};
  for (int k = 0; k < 3; ++k) KeyBytes(keys[k], kKeyHex + 16 * k, 8);
  DES_key_schedule s1, s2, s3;
  for (auto _ : state) {
    DES_set_key_unchecked(&keys[0], &s1);
    DES_set_key_unchecked(&keys[1], &s2);
    DES_set_key_unchecked(&keys[2], &s3);
    DES_ecb3_encrypt(&block, &block, &s1, &s2, &s3, DES_ENCRYPT);
    benchmark::DoNotOptimize(block);
  }
}

// The whole of one command's work: the key and data parsed from hex, three schedules set
// up, three blocks in CBC with a zero IV, the result formatted as hex.
void BM_OpenSSL_EDE3_CBC_3blocks(benchmark::State& state) {
  for (auto _ : state) {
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
}

constexpr int kRepetitions = 9;
BENCHMARK(BM_EncryptBlock_Single)->Repetitions(kRepetitions);
BENCHMARK(BM_EncryptBlock_Triple)->Repetitions(kRepetitions);
BENCHMARK(BM_Calculate_Triple_CBC_3blocks)->Repetitions(kRepetitions);
BENCHMARK(BM_OpenSSL_DES_ecb)->Repetitions(kRepetitions);
BENCHMARK(BM_OpenSSL_DES_ecb3)->Repetitions(kRepetitions);
BENCHMARK(BM_OpenSSL_EDE3_CBC_3blocks)->Repetitions(kRepetitions);

// The console report, without colours, keeping the median of every benchmark for the
// ratios, which follow it on lines of their own.
class MedianReporter : public benchmark::ConsoleReporter {
 public:
  MedianReporter() : ConsoleReporter(OO_Tabular) {}

  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs)
      if (run.aggregate_name == "median")
        medians_[run.run_name.function_name] = run.GetAdjustedRealTime();
    ConsoleReporter::ReportRuns(runs);
  }

  void PrintRatio(const std::string& ours, const std::string& theirs) const {
    const auto a = medians_.find(ours), b = medians_.find(theirs);
    if (a == medians_.end() || b == medians_.end()) return;
    std::printf("ratio %s/%s: %.2f\n", ours.c_str(), theirs.c_str(), a->second / b->second);
  }

 private:
  std::map<std::string, double> medians_;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  // Each path that this processor runs, when it runs more than one.
  std::vector<const des::detail::Engine*> paths;
  for (const des::detail::Engine* engine : des::detail::BuiltEngines())
    if (des::detail::RunsHere(*engine)) paths.push_back(engine);
  if (paths.size() < 2) paths.clear();
  for (const des::detail::Engine* engine : paths) {
    for (const auto& [keys, count] : {std::pair{"Single", 1}, std::pair{"Triple", 3}}) {
      benchmark::RegisterBenchmark(
          (std::string("BM_EncryptBlock_") + keys + "_" + engine->name).c_str(),
          [engine, count = count](benchmark::State& state) {
            EncryptBlockWith(state, *engine, count);
          })
          ->Repetitions(kRepetitions);
    }
  }
  MedianReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  std::fflush(stdout);
  reporter.PrintRatio("BM_EncryptBlock_Single", "BM_OpenSSL_DES_ecb");
  reporter.PrintRatio("BM_EncryptBlock_Triple", "BM_OpenSSL_DES_ecb3");
  reporter.PrintRatio("BM_Calculate_Triple_CBC_3blocks", "BM_OpenSSL_EDE3_CBC_3blocks");
  for (const des::detail::Engine* engine : paths) {
    reporter.PrintRatio(std::string("BM_EncryptBlock_Single_") + engine->name,
                        "BM_OpenSSL_DES_ecb");
    reporter.PrintRatio(std::string("BM_EncryptBlock_Triple_") + engine->name,
                        "BM_OpenSSL_DES_ecb3");
  }
  return 0;
}
