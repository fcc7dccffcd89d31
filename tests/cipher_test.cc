// The block cipher: published vectors, the steps of one operation, the properties of the
// triple algorithm, and inputs outside the cipher's limits, on every path of the engine that
// this processor runs, each called directly; and the vbmi path's code on a scalar model of
// its instructions, which runs anywhere.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <random>
#include <string>
#include <vector>

#include "des/bits.h"
#include "des/des.h"
#include "des/engine.h"
#include "kat_vectors.h"

#ifdef _WIN32
#include "winsys/win32/platform.h"
#endif

// Every allocation of this test program is counted, so that a test can show that the block
// operations make none.
namespace {
std::atomic<long> g_allocations{0};
}  // namespace

void* operator new(std::size_t size) {
  ++g_allocations;
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
// g++ takes the pair for the library's own and warns of a mismatch that is not there.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace des::detail::vbmi_model {
extern const Engine kEngine;
}

namespace {

using des::detail::Engine;

std::vector<const Engine*> EnginesToTest() {
  const auto built = des::detail::BuiltEngines();
  std::vector<const Engine*> engines(built.begin(), built.end());
  engines.push_back(&des::detail::vbmi_model::kEngine);
  return engines;
}

class BlockCipher : public testing::TestWithParam<const Engine*> {
 protected:
  void SetUp() override {
    if (!des::detail::RunsHere(engine)) GTEST_SKIP() << "this processor lacks " << engine.name;
  }

  std::string Encrypt(const std::string& keyHex, const std::string& block, int keyCount) const;
  std::string Decrypt(const std::string& keyHex, const std::string& block, int keyCount) const;

  const Engine& engine = *GetParam();
};

INSTANTIATE_TEST_SUITE_P(Paths, BlockCipher, testing::ValuesIn(EnginesToTest()),
                         [](const auto& info) { return std::string(info.param->name); });

// A prepared key for a key text of 16 digits (one key) or 48 (three keys).
struct PreparedKey {
  char bits[des::kTriplePreparedText];

  explicit PreparedKey(const std::string& keyHex) {
    char keyBits[des::kTripleKeyBitsText];
    des::HexToBits(keyHex.c_str(), keyBits);
    if (keyHex.size() == 16) {
      EXPECT_TRUE(des::PermutedChoice1(
          keyBits, std::span<char, des::kPreparedKeyText>(bits, des::kPreparedKeyText)));
    } else {
      EXPECT_TRUE(des::PrepareTripleKey(keyBits, bits));
    }
  }
};

std::string BlockCipher::Encrypt(const std::string& keyHex, const std::string& block,
                                 int keyCount) const {
  char out[des::kBlockText];
  EXPECT_TRUE(engine.EncryptBlock(PreparedKey(keyHex).bits, block.c_str(), keyCount, out));
  return out;
}

std::string BlockCipher::Decrypt(const std::string& keyHex, const std::string& block,
                                 int keyCount) const {
  char out[des::kBlockText];
  EXPECT_TRUE(engine.DecryptBlock(PreparedKey(keyHex).bits, block.c_str(), keyCount, out));
  return out;
}

TEST_P(BlockCipher, PublishedSingleBlockVectorsBothWays) {
  int checked = 0;
  for (const auto& v : testdata::LoadKatVectors()) {
    if (v.data.size() != 16) continue;  // one block: ECB and CBC with a zero IV agree
    SCOPED_TRACE(v.source);
    // A double-length key K1 K2 runs as the three keys K1 K2 K1.
    const std::string key = v.key.size() == 32 ? v.key + v.key.substr(0, 16) : v.key;
    const int keyCount = v.KeyLength() + 1;
    EXPECT_EQ(Encrypt(key, v.data, keyCount), v.result);
    EXPECT_EQ(Decrypt(key, v.result, keyCount), v.data);
    ++checked;
  }
  EXPECT_EQ(checked, 540);
}

// The worked example of J. Orlin Grabbe, "The DES Algorithm Illustrated": key
// 133457799BBCDFF1, message 0123456789ABCDEF, its first and last round keys, its IP.
TEST_P(BlockCipher, StepsOfTheIllustratedExample) {
  const PreparedKey key("133457799BBCDFF1");
  EXPECT_STREQ(key.bits, "11110000110011001010101011110101010101100110011110001111");
  char keyBits[des::kBlockBitsText], prepared[des::kPreparedKeyText] = {};
  des::HexToBits("133457799BBCDFF1", keyBits);
  engine.PermutedChoice1(keyBits, prepared);  // this path's own
  EXPECT_STREQ(prepared, key.bits);

  char schedule[des::kScheduleBits];
  engine.MakeKeySchedule(schedule, std::span<const char, 56>(key.bits, 56));
  EXPECT_EQ(std::string(schedule, 48), "000110110000001011101111111111000111000001110010");
  EXPECT_EQ(std::string(schedule + 15 * 48, 48),
            "110010110011110110001011000011100001011111110101");

  char block[des::kBlockBitsText];
  des::HexToBits("0123456789ABCDEF", block);
  engine.InitialPermutation(std::span<const char, 64>(block, 64), block);  // in place
  EXPECT_STREQ(block, "1100110000000000110011001111111111110000101010101111000010101010");

  engine.CipherRounds(block, schedule, des::Direction::kForward);
  char hex[des::kBlockText];
  des::BitsToHex(block, hex);
  EXPECT_STREQ(hex, "85E813540F0AB405");

  engine.InitialPermutation(std::span<const char, 64>(block, 64), block);
  engine.CipherRounds(block, schedule, des::Direction::kReverse);
  des::BitsToHex(block, hex);
  EXPECT_STREQ(hex, "0123456789ABCDEF");

  engine.FinalPermutation(block);  // IP-1 undoes IP
  char again[des::kBlockBitsText];
  engine.InitialPermutation(std::span<const char, 64>(block, 64), again);
  EXPECT_STREQ(again, "0000000100100011010001010110011110001001101010111100110111101111");
}

TEST_P(BlockCipher, PropertiesOfOneAndThreeKeys) {
  std::mt19937_64 random(20261216);
  for (int trial = 0; trial < 200; ++trial) {
    const std::string k1 = testdata::RandomHex(random, 16), k2 = testdata::RandomHex(random, 16),
                      k3 = testdata::RandomHex(random, 16), block = testdata::RandomHex(random, 16);
    SCOPED_TRACE(k1 + k2 + k3 + " " + block);
    const std::string three = k1 + k2 + k3;
    for (int keyCount : {1, 2, 3}) {
      const std::string& key = keyCount == 1 ? k1 : three;
      EXPECT_EQ(Decrypt(key, Encrypt(key, block, keyCount), keyCount), block);
    }
    EXPECT_EQ(Encrypt(three, block, 2), Encrypt(three, block, 3));
    EXPECT_EQ(Decrypt(three, block, 2), Decrypt(three, block, 3));
    EXPECT_EQ(Encrypt(k1 + k1 + k1, block, 3), Encrypt(k1, block, 1));
    EXPECT_EQ(Encrypt(k1, block, 0), Encrypt(k1, block, 1));
    EXPECT_EQ(Encrypt(three, block, 3),
              Encrypt(k3, Decrypt(k2, Encrypt(k1, block, 1), 1), 1));  // E(K3, D(K2, E(K1)))
  }
}

// Round keys made once give each block, as a word, what the operations that make them
// afresh give, both ways, block after block under one key; a prepared key that is no bits
// is refused.
TEST_P(BlockCipher, RoundKeysMadeOnceGiveTheSameBlocks) {
  std::mt19937_64 random(20261218);
  alignas(64) unsigned char rounds[des::kRoundKeysBytes];
  for (int trial = 0; trial < 50; ++trial) {
    const int keyCount = 1 + trial % 3;
    const PreparedKey key(testdata::RandomHex(random, keyCount == 1 ? 16 : 48));
    ASSERT_TRUE(engine.PrepareRoundKeys(key.bits, keyCount, rounds));
    for (int i = 0; i < 4; ++i) {
      const std::string block = testdata::RandomHex(random, 16);
      const std::uint64_t word = des::BlockValue(block);
      char afresh[des::kBlockText];
      ASSERT_TRUE(engine.EncryptBlock(key.bits, block.c_str(), keyCount, afresh));
      EXPECT_EQ(des::BlockHex(engine.EncryptWordWith(rounds, word, keyCount)), afresh) << block;
      ASSERT_TRUE(engine.DecryptBlock(key.bits, block.c_str(), keyCount, afresh));
      EXPECT_EQ(des::BlockHex(engine.DecryptWordWith(rounds, word, keyCount)), afresh) << block;
    }
  }
  EXPECT_FALSE(engine.PrepareRoundKeys(std::string(168, '2').c_str(), 3, rounds));
  EXPECT_FALSE(engine.PrepareRoundKeys("0101", 1, rounds));
}

#ifdef _WIN32
// Each path's blocks stay right while another thread suspends the thread that computes them
// and reads its whole context, again and again, as a debugger or the system may: the vector
// and mask registers a path holds must come back as they were. (Under Wine the system's
// suspension runs in a signal handler, and its handling of the AVX-512 state is young.)
struct Interrupted {
  const Engine* engine;
  std::vector<PreparedKey> keys;
  std::vector<std::string> blocks, expected;
  std::atomic<bool> done{false};
  int wrong = 0;

  static DWORD WINAPI Compute(void* self) {
    auto& run = *static_cast<Interrupted*>(self);
    char out[des::kBlockText];
    for (int pass = 0; pass < 16; ++pass)
      for (std::size_t i = 0; i < run.blocks.size(); ++i)
        if (!run.engine->EncryptBlock(run.keys[i % run.keys.size()].bits, run.blocks[i].c_str(),
                                      1 + i % 3, out) ||
            run.expected[i] != out)
          ++run.wrong;
    run.done = true;
    return 0;
  }
};

TEST_P(BlockCipher, BlocksStayRightThroughSuspensions) {
  if (GetParam() == &des::detail::vbmi_model::kEngine) GTEST_SKIP() << "a model, not registers";
  const Engine& portable = *des::detail::BuiltEngines().front();
  Interrupted run;
  run.engine = &engine;
  std::mt19937_64 random(20261217);
  for (int k = 0; k < 8; ++k) run.keys.emplace_back(testdata::RandomHex(random, 48));
  char out[des::kBlockText];
  for (std::size_t i = 0; i < 3000; ++i) {
    run.blocks.push_back(testdata::RandomHex(random, 16));
    ASSERT_TRUE(portable.EncryptBlock(run.keys[i % run.keys.size()].bits, run.blocks[i].c_str(),
                                      1 + i % 3, out));
    run.expected.push_back(out);
  }
  HANDLE worker = CreateThread(nullptr, 0, Interrupted::Compute, &run, 0, nullptr);
  ASSERT_NE(worker, nullptr);
  int suspensions = 0;
  while (!run.done) {
    if (SuspendThread(worker) == static_cast<DWORD>(-1)) break;
    CONTEXT context{};
    context.ContextFlags = CONTEXT_ALL;
    GetThreadContext(worker, &context);
    ResumeThread(worker);
    ++suspensions;
  }
  WaitForSingleObject(worker, INFINITE);
  CloseHandle(worker);
  EXPECT_EQ(run.wrong, 0) << "of " << 16 * run.blocks.size() << " blocks, through " << suspensions
                          << " suspensions";
  EXPECT_GT(suspensions, 0);
}
#endif

TEST_P(BlockCipher, ParityBitsAreIgnored) {
  // Flipping the lowest bit of every key byte touches only bits 8, 16, ..., 64.
  const std::string key = "0123456789ABCDEF", flipped = "0022446688AACCEE";
  const std::string block = "4E6F772069732074";
  EXPECT_EQ(Encrypt(key, block, 1), Encrypt(flipped, block, 1));
  EXPECT_EQ(Encrypt(key + key + flipped, block, 3), Encrypt(flipped + key + key, block, 3));
}

TEST_P(BlockCipher, ResultMayReplaceTheBlockText) {
  const PreparedKey key("10316E028C8F3B4A");
  char block[des::kBlockText] = "0000000000000000";
  ASSERT_TRUE(engine.EncryptBlock(key.bits, block, 1, block));
  EXPECT_STREQ(block, "82DCBAFBDEAB6602");
  ASSERT_TRUE(engine.DecryptBlock(key.bits, block, 1, block));
  EXPECT_STREQ(block, "0000000000000000");
}

TEST_P(BlockCipher, RefusesInputsOutsideItsLimits) {
  const PreparedKey one("10316E028C8F3B4A");
  const PreparedKey three("0123456789ABCDEF23456789ABCDEF01456789ABCDEF0123");
  struct Case {
    const char* name;
    const char* key;
    std::string block;
    int keyCount;
  } const cases[] = {
      {"empty block", one.bits, "", 1},
      {"short block", one.bits, "0123", 1},
      {"block of 17 digits", one.bits, "0123456789ABCDEF0", 1},
      {"lower-case digit", one.bits, "0123456789abcdef", 1},
      {"foreign character", one.bits, "0123456789ABCDEG", 3},
      {"empty prepared key", "", "0123456789ABCDEF", 1},
      {"one key for three", one.bits, "0123456789ABCDEF", 3},
      {"foreign key bit", "0000000000000000000000000000000000000000000000000000000x",
       "0123456789ABCDEF", 1},
  };
  for (const auto& c : cases) {
    char out[des::kBlockText] = "untouched";
    EXPECT_FALSE(engine.EncryptBlock(c.key, c.block.c_str(), c.keyCount, out)) << c.name;
    EXPECT_STREQ(out, "") << c.name;
    EXPECT_FALSE(engine.DecryptBlock(c.key, c.block.c_str(), c.keyCount, out)) << c.name;
  }
  // A three-key prepared key with a key count of 1 uses its first key alone.
  char out[des::kBlockText];
  EXPECT_TRUE(engine.EncryptBlock(three.bits, "5468652071756663", 1, out));
  EXPECT_EQ(out, Encrypt("0123456789ABCDEF", "5468652071756663", 1));
}

TEST(KeyPreparation, RefusesShortOrForeignKeyBits) {
  char prepared[des::kTriplePreparedText] = "untouched";
  EXPECT_FALSE(des::PermutedChoice1(
      "0101", std::span<char, des::kPreparedKeyText>(prepared, des::kPreparedKeyText)));
  EXPECT_STREQ(prepared, "");
  const std::string foreign = std::string(63, '0') + "2";
  EXPECT_FALSE(des::PermutedChoice1(
      foreign.c_str(), std::span<char, des::kPreparedKeyText>(prepared, des::kPreparedKeyText)));
  EXPECT_FALSE(des::PrepareTripleKey(std::string(128, '1').c_str(), prepared));
  EXPECT_STREQ(prepared, "");
}

TEST_P(BlockCipher, BlockOperationsAllocateNothing) {
  const PreparedKey key("0123456789ABCDEF23456789ABCDEF01456789ABCDEF0123");
  char block[des::kBlockText] = "5468652071756663";
  char schedule[des::kScheduleBits], bits[des::kBlockBitsText] = {};
  const long before = g_allocations;
  for (int keyCount : {1, 3}) {
    EXPECT_TRUE(engine.EncryptBlock(key.bits, block, keyCount, block));
    EXPECT_TRUE(engine.DecryptBlock(key.bits, block, keyCount, block));
  }
  EXPECT_FALSE(engine.EncryptBlock(key.bits, "refused", 1, block));
  engine.MakeKeySchedule(schedule, std::span<const char, 56>(key.bits, 56));
  des::HexToBits("0123456789ABCDEF", bits);
  engine.InitialPermutation(std::span<const char, 64>(bits, 64), bits);
  engine.CipherRounds(bits, schedule, des::Direction::kForward);
  engine.FinalPermutation(bits);
  EXPECT_EQ(g_allocations - before, 0);
}

TEST_P(BlockCipher, ForeignCharactersInTheLowerStepsStayInBounds) {
  // The steps below the block operations take any characters; an S-box index made from
  // them is still inside its box. AddressSanitizer builds check the bounds.
  char key[56];
  for (std::size_t i = 0; i < sizeof key; ++i) key[i] = static_cast<char>(0x80 + i);
  char schedule[des::kScheduleBits];
  engine.MakeKeySchedule(schedule, std::span<const char, 56>(key, 56));
  char block[des::kBlockBitsText];
  for (std::size_t i = 0; i < 64; ++i) block[i] = static_cast<char>(255 - i);
  block[64] = '\0';
  engine.CipherRounds(block, schedule, des::Direction::kForward);
  EXPECT_EQ(block[64], '\0');
}

// The operations of des.h run on the fastest path that this processor runs.
TEST(EnginePaths, TheFastestPathHereIsChosen) {
  const auto built = des::detail::BuiltEngines();
  ASSERT_FALSE(built.empty());
  EXPECT_STREQ(built.front()->name, "portable");
  const Engine* fastest = nullptr;
  for (const Engine* engine : built)
    if (des::detail::RunsHere(*engine)) fastest = engine;
  EXPECT_EQ(&des::detail::ChosenEngine(), fastest);

  char keyBits[des::kBlockBitsText], prepared[des::kPreparedKeyText], out[des::kBlockText];
  des::HexToBits("10316E028C8F3B4A", keyBits);
  ASSERT_TRUE(des::PermutedChoice1(keyBits, prepared));
  ASSERT_TRUE(des::EncryptBlock(prepared, "0000000000000000", 1, out));
  EXPECT_STREQ(out, "82DCBAFBDEAB6602");
}

}  // namespace
