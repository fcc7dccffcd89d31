// SHA-1 against the examples that NIST publishes for FIPS 180-4 (SHA-1: "abc", the
// two-block message, and a million times "a").
#include "cipher/sha1.h"

#include <gtest/gtest.h>

#include <string>

#include "cipher/bytes.h"

namespace {

std::string Sha1Hex(const std::string& text) {
  const std::span<const std::uint8_t> bytes(reinterpret_cast<const std::uint8_t*>(text.data()),
                                            text.size());
  return std::string(cipher::HexOf(cipher::Sha1(bytes)).view());
}

TEST(Sha1, PublishedExamples) {
  struct Case {
    const char* name;
    std::string message;
    const char* digest;
  } const cases[] = {
      {"one block", "abc", "A9993E364706816ABA3E25717850C26C9CD0D89D"},
      {"two blocks", "abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
       "84983E441C3BD26EBAAE4AA1F95129E5E54670F1"},
      {"a million a", std::string(1000000, 'a'), "34AA973CD4C4DAA4F61EEB2BDBAD27316534016F"},
  };
  for (const Case& c : cases) EXPECT_EQ(Sha1Hex(c.message), c.digest) << c.name;
}

}  // namespace
