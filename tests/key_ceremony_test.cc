// A key ceremony's keys and components: drawn from the system's generator (the one that
// blockwright-cli generate uses), never weak, of odd parity, and components that combine
// back into their key.
#include "payments/key_ceremony.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "cipher/bytes.h"
#include "cli/system.h"
#include "payments/key_tools.h"

namespace {

bool SystemSource(std::span<std::uint8_t> bytes) {
  return cli::sys::RandomBytes(bytes.data(), bytes.size());
}

bool OddParity(std::string_view key) {
  const std::optional<cipher::SecretBytes> bytes = cipher::BytesOfHex(key);
  for (const std::uint8_t byte : *bytes)
    if (std::popcount(byte) % 2 == 0) return false;
  return true;
}

// 10,000 double-length keys: none twice, every one of odd parity and without a weakness,
// and each of the 112 bits that are not parity bits set in close to half of them. A bit's
// count of ones is binomial (10,000, 1/2): mean 5,000, standard deviation 50; the bounds
// are six deviations, which a fair generator passes but for about one run in 10^7.
TEST(GenerateKey, TenThousandKeysFromTheSystemsGenerator) {
  constexpr int kKeys = 10000;
  std::set<std::string> seen;
  std::vector<int> ones(128, 0);
  for (int i = 0; i < kKeys; ++i) {
    const std::optional<des::Secret> key = payments::GenerateKey(calc::kDouble, SystemSource);
    ASSERT_TRUE(key.has_value());
    ASSERT_EQ(key->size(), 32u);
    ASSERT_TRUE(OddParity(*key)) << i;
    ASSERT_TRUE(payments::KeyWeaknesses(*key, calc::kDouble).empty()) << i;
    ASSERT_TRUE(seen.insert(std::string(key->view())).second) << "a key came twice";
    const std::optional<cipher::SecretBytes> bytes = cipher::BytesOfHex(*key);
    for (int bit = 0; bit < 128; ++bit) ones[bit] += ((*bytes)[bit / 8] >> (7 - bit % 8)) & 1;
  }
  for (int bit = 0; bit < 128; ++bit) {
    if (bit % 8 == 7) continue;  // the parity bit, which the other seven set
    EXPECT_GE(ones[bit], 5000 - 300) << "bit " << bit;
    EXPECT_LE(ones[bit], 5000 + 300) << "bit " << bit;
  }
}

// A source that gives a weak key first is drawn from again; one that repeats itself for
// ever gives no key rather than a hang; one that fails gives none.
TEST(GenerateKey, WeakDrawsAreDrawnAgainAndABrokenSourceGivesNone) {
  int draws = 0;
  const payments::RandomSource weakFirst = [&draws](std::span<std::uint8_t> bytes) {
    for (std::size_t i = 0; i < bytes.size(); ++i)
      bytes[i] = draws == 0 ? 0x00 : static_cast<std::uint8_t>(0x13 * (i + 1) + draws);
    ++draws;
    return true;
  };
  const std::optional<des::Secret> key = payments::GenerateKey(calc::kSingle, weakFirst);
  ASSERT_TRUE(key.has_value());
  EXPECT_EQ(draws, 2);
  EXPECT_TRUE(payments::KeyWeaknesses(*key, calc::kSingle).empty());

  const payments::RandomSource zeros = [](std::span<std::uint8_t> bytes) {
    std::fill(bytes.begin(), bytes.end(), 0);
    return true;
  };
  EXPECT_FALSE(payments::GenerateKey(calc::kSingle, zeros).has_value());
  // K1 = K2 every time: a double key that works as single DES is no key.
  EXPECT_FALSE(payments::GenerateKey(calc::kDouble, zeros).has_value());
  const payments::RandomSource failing = [](std::span<std::uint8_t>) { return false; };
  EXPECT_FALSE(payments::GenerateKey(calc::kTriple, failing).has_value());
}

// For every count of components and each key length: components of odd parity, none
// alike, whose XOR (as combine makes it) is the key for an odd count and the key with its
// parity bits flipped for an even one, with the key's own check value either way.
TEST(SplitKey, ComponentsCombineBackIntoTheKey) {
  for (const calc::KeyLength length : {calc::kSingle, calc::kDouble, calc::kTriple}) {
    const des::Secret key = *payments::GenerateKey(length, SystemSource);
    const std::string kcv(payments::KeyCheckValue(key, length).strResult.view());
    for (std::size_t count = payments::kMinComponents; count <= payments::kMaxComponents; ++count) {
      const std::optional<des::SecretList> components =
          payments::SplitKey(key, count, SystemSource);
      ASSERT_TRUE(components.has_value());
      ASSERT_EQ(components->size(), count);
      for (const des::Secret& component : *components) EXPECT_TRUE(OddParity(component));
      const std::optional<des::Secret> combined = payments::CombineComponents(*components);
      ASSERT_TRUE(combined.has_value());
      EXPECT_EQ(combined->view(), payments::CombinedKeyOf(key, count).view()) << count;
      EXPECT_EQ(combined->view() == key.view(), count % 2 != 0) << count;
      EXPECT_EQ(payments::KeyCheckValue(*combined, length).strResult, kcv) << count;
      EXPECT_EQ(payments::ComponentFaults(*components, *combined), std::vector<std::string>{});
    }
  }
  EXPECT_FALSE(payments::SplitKey("0123", 2, SystemSource).has_value());
  EXPECT_FALSE(payments::SplitKey(std::string(32, 'A'), 1, SystemSource).has_value());
  EXPECT_FALSE(payments::SplitKey(std::string(32, 'A'), 10, SystemSource).has_value());
}

}  // namespace
