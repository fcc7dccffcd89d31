// Differential test against OpenSSL's libcrypto, an independent implementation of DES and
// TDEA: random keys and data with a fixed seed, all six pairs of key length and chaining
// method, both directions; and the block operations of every path of the engine that this
// processor runs. libcrypto is linked by this test only.
#define OPENSSL_SUPPRESS_DEPRECATED  // the DES_* interface is the one with a per-key schedule
#include <gtest/gtest.h>
#include <openssl/core_names.h>
#include <openssl/des.h>
#include <openssl/evp.h>

#include <random>
#include <string>
#include <vector>

#include "calc/calculate.h"
#include "cipher/aes.h"
#include "cipher/bytes.h"
#include "des/bits.h"
#include "des/des.h"
#include "des/engine.h"
#include "kat_vectors.h"
#include "modes/iso9797.h"
#include "payments/key_tools.h"

namespace {

std::vector<unsigned char> Bytes(const std::string& hex) {
  std::vector<unsigned char> bytes;
  for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
    bytes.push_back(
        static_cast<unsigned char>(des::DigitValue(hex[i]) * 16 + des::DigitValue(hex[i + 1])));
  return bytes;
}

std::string Hex(const std::vector<unsigned char>& bytes) {
  std::string hex;
  for (unsigned char b : bytes) {
    hex += des::kHexDigits[b >> 4];
    hex += des::kHexDigits[b & 15];
  }
  return hex;
}

// OpenSSL's answer for data under a key text of 16 digits (DES) or 48 (TDEA K1 K2 K3); CBC
// starts from `ivHex` (all zeros when empty).
std::string Reference(const std::string& data, const std::string& key, calc::Action action,
                      calc::Method method, const std::string& ivHex = "") {
  std::vector<unsigned char> in = Bytes(data), out(in.size()), k = Bytes(key);
  DES_key_schedule schedules[3];
  for (std::size_t i = 0; i < k.size() / 8; ++i)
    DES_set_key_unchecked(reinterpret_cast<const_DES_cblock*>(&k[8 * i]), &schedules[i]);
  const int enc = action == calc::kEncrypt ? DES_ENCRYPT : DES_DECRYPT;
  DES_cblock iv = {0};
  const std::vector<unsigned char> ivBytes = Bytes(ivHex);
  std::copy(ivBytes.begin(), ivBytes.end(), iv);
  const long length = static_cast<long>(in.size());
  if (method == calc::kCbc && k.size() == 8) {
    DES_ncbc_encrypt(in.data(), out.data(), length, &schedules[0], &iv, enc);
  } else if (method == calc::kCbc) {
    DES_ede3_cbc_encrypt(in.data(), out.data(), length, &schedules[0], &schedules[1], &schedules[2],
                         &iv, enc);
  } else {
    for (std::size_t b = 0; b < in.size(); b += 8) {
      auto* src = reinterpret_cast<const_DES_cblock*>(&in[b]);
      auto* dst = reinterpret_cast<DES_cblock*>(&out[b]);
      if (k.size() == 8) {
        DES_ecb_encrypt(src, dst, &schedules[0], enc);
      } else {
        DES_ecb3_encrypt(src, dst, &schedules[0], &schedules[1], &schedules[2], enc);
      }
    }
  }
  return Hex(out);
}

TEST(AgainstOpenSSL, RandomKeysAndDataAllSelectionsBothWays) {
  std::mt19937_64 random(0x0B10C4);
  constexpr int kCasesPerPair = 2000;  // six pairs: 12,000 cases, each in both directions
  int mismatches = 0;
  for (calc::KeyLength keyLength : {calc::kSingle, calc::kDouble, calc::kTriple}) {
    for (calc::Method method : {calc::kEcb, calc::kCbc}) {
      for (int i = 0; i < kCasesPerPair; ++i) {
        const std::string data = testdata::RandomHex(random, 16 * (1 + random() % 3));
        const std::string key =
            testdata::RandomHex(random, 16 * static_cast<std::size_t>(calc::KeyCountOf(keyLength)));
        const std::string used = keyLength == calc::kDouble ? key + key.substr(0, 16) : key;
        // Every other CBC case starts from a random IV instead of zeros.
        const std::string iv = method == calc::kCbc && i % 2 ? testdata::RandomHex(random, 16) : "";
        calc::KeyBuffers material;
        for (calc::Action action : {calc::kEncrypt, calc::kDecrypt}) {
          const calc::CalcOutcome ours =
              calc::Calculate(data, key, action, keyLength, method, material.View(), iv);
          const std::string theirs = Reference(data, used, action, method, iv);
          if (ours.strResult != theirs) {
            ADD_FAILURE() << "key " << key << " data " << data << " length "
                          << calc::NumberOf(keyLength) << " method " << calc::NumberOf(method)
                          << " action " << calc::NumberOf(action) << ": ours "
                          << ours.strResult.view() << ", OpenSSL " << theirs;
            if (++mismatches > 10) return;
          }
        }
      }
    }
  }
  EXPECT_EQ(mismatches, 0);
}

// Data of many blocks (the command line's filter takes lines of any length) goes through in
// chunks: a chain that carried the wrong block from one chunk to the next, or a chunk's
// last partial run, shows here, at every length from 1 to 70 blocks.
TEST(AgainstOpenSSL, LongDataChainsAcrossItsChunks) {
  std::mt19937_64 random(0x10C4);
  for (std::size_t blocks = 1; blocks <= 70; ++blocks) {
    const std::string data = testdata::RandomHex(random, 16 * blocks);
    const std::string key = testdata::RandomHex(random, 48);
    const std::string iv = testdata::RandomHex(random, 16);
    calc::KeyBuffers material;
    for (calc::Method method : {calc::kEcb, calc::kCbc})
      for (calc::Action action : {calc::kEncrypt, calc::kDecrypt})
        ASSERT_EQ(calc::Calculate(data, key, action, calc::kTriple, method, material.View(), iv)
                      .strResult,
                  Reference(data, key, action, method, method == calc::kCbc ? iv : ""))
            << blocks << " blocks, method " << calc::NumberOf(method) << ", action "
            << calc::NumberOf(action);
  }
}

// AES on each path that runs here against OpenSSL's EVP: random keys of each size, random
// runs of blocks, both ways; and AES-CMAC of random messages against OpenSSL's CMAC.
TEST(AgainstOpenSSL, AesBlocksAndCmacOnEachPath) {
  std::mt19937_64 random(0xAE5);
  std::vector<bool> paths = {true};
  if (cipher::AesNiRunsHere()) paths.push_back(false);
  for (const bool portable : paths) {
    for (int i = 0; i < 600; ++i) {
      const std::size_t keySize = 16 + 8 * (i % 3);
      const std::vector<unsigned char> key = Bytes(testdata::RandomHex(random, 2 * keySize));
      const std::vector<unsigned char> data =
          Bytes(testdata::RandomHex(random, 32 * (1 + random() % 4)));
      const std::optional<cipher::Aes> aes =
          cipher::Aes::FromKey(std::span<const std::uint8_t>(key.data(), key.size()), portable);
      ASSERT_TRUE(aes.has_value());
      const EVP_CIPHER* ecb = keySize == 16   ? EVP_aes_128_ecb()
                              : keySize == 24 ? EVP_aes_192_ecb()
                                              : EVP_aes_256_ecb();
      for (const bool encrypt : {true, false}) {
        std::vector<unsigned char> theirs(data.size());
        EVP_CIPHER_CTX* context = EVP_CIPHER_CTX_new();
        int written = 0;
        ASSERT_EQ(EVP_CipherInit_ex(context, ecb, nullptr, key.data(), nullptr, encrypt ? 1 : 0),
                  1);
        EVP_CIPHER_CTX_set_padding(context, 0);
        ASSERT_EQ(EVP_CipherUpdate(context, theirs.data(), &written, data.data(),
                                   static_cast<int>(data.size())),
                  1);
        EVP_CIPHER_CTX_free(context);
        cipher::SecretBytes ours(data.begin(), data.end());
        ASSERT_TRUE(encrypt ? aes->Encrypt(ours) : aes->Decrypt(ours));
        ASSERT_EQ(Hex(std::vector<unsigned char>(ours.begin(), ours.end())), Hex(theirs))
            << "portable " << portable << " key " << Hex(key) << " encrypt " << encrypt;
      }
      // The CMAC of a message of 0 to 70 bytes.
      const std::vector<unsigned char> message =
          Bytes(testdata::RandomHex(random, 2 * (random() % 71)));
      EVP_MAC* cmac = EVP_MAC_fetch(nullptr, "CMAC", nullptr);
      EVP_MAC_CTX* context = EVP_MAC_CTX_new(cmac);
      char name[16];
      std::snprintf(name, sizeof name, "AES-%zu-CBC", keySize * 8);
      const OSSL_PARAM params[] = {OSSL_PARAM_construct_utf8_string("cipher", name, 0),
                                   OSSL_PARAM_construct_end()};
      unsigned char out[16];
      std::size_t size = 0;
      ASSERT_TRUE(EVP_MAC_init(context, key.data(), key.size(), params) == 1 &&
                  EVP_MAC_update(context, message.data(), message.size()) == 1 &&
                  EVP_MAC_final(context, out, &size, sizeof out) == 1);
      EVP_MAC_CTX_free(context);
      EVP_MAC_free(cmac);
      const std::optional<cipher::SecretBytes> ours =
          modes::Cmac(*aes, std::span<const std::uint8_t>(message.data(), message.size()));
      ASSERT_TRUE(ours.has_value());
      ASSERT_EQ(Hex(std::vector<unsigned char>(ours->begin(), ours->end())),
                Hex(std::vector<unsigned char>(out, out + size)))
          << "portable " << portable << " key " << Hex(key);
    }
  }
}

// The patterns of NIST's AES known-answer tests for each key size, on each path, against
// OpenSSL: VarTxt (a key of zeros, a plaintext of i leading one-bits, i = 1 to 128) and VarKey
// (a plaintext of zeros, a key of i leading one-bits, i = 1 to the key's size).
TEST(AgainstOpenSSL, AesVarTxtAndVarKeyPatterns) {
  const auto leadingOnes = [](std::size_t bytes, std::size_t ones) {
    std::vector<unsigned char> value(bytes, 0);
    for (std::size_t bit = 0; bit < ones; ++bit) value[bit / 8] |= 0x80 >> (bit % 8);
    return value;
  };
  std::vector<bool> paths = {true};
  if (cipher::AesNiRunsHere()) paths.push_back(false);
  for (const std::size_t keySize : {16u, 24u, 32u}) {
    const EVP_CIPHER* ecb = keySize == 16   ? EVP_aes_128_ecb()
                            : keySize == 24 ? EVP_aes_192_ecb()
                                            : EVP_aes_256_ecb();
    for (const bool varKey : {false, true}) {
      for (std::size_t ones = 1; ones <= (varKey ? 8 * keySize : 128); ++ones) {
        const std::vector<unsigned char> key =
            varKey ? leadingOnes(keySize, ones) : std::vector<unsigned char>(keySize, 0);
        const std::vector<unsigned char> plain =
            varKey ? std::vector<unsigned char>(16, 0) : leadingOnes(16, ones);
        std::vector<unsigned char> theirs(16);
        EVP_CIPHER_CTX* context = EVP_CIPHER_CTX_new();
        int written = 0;
        EVP_EncryptInit_ex(context, ecb, nullptr, key.data(), nullptr);
        EVP_CIPHER_CTX_set_padding(context, 0);
        EVP_EncryptUpdate(context, theirs.data(), &written, plain.data(), 16);
        EVP_CIPHER_CTX_free(context);
        for (const bool portable : paths) {
          const std::optional<cipher::Aes> aes =
              cipher::Aes::FromKey(std::span<const std::uint8_t>(key.data(), key.size()), portable);
          cipher::SecretBytes ours(plain.begin(), plain.end());
          ASSERT_TRUE(aes && aes->Encrypt(ours));
          ASSERT_EQ(Hex(std::vector<unsigned char>(ours.begin(), ours.end())), Hex(theirs))
              << (varKey ? "VarKey " : "VarTxt ") << 8 * keySize << " bits, " << ones
              << " ones, portable " << portable;
        }
      }
    }
  }
}

// The check value of a key of each length is the start of OpenSSL's encryption of zeros.
TEST(AgainstOpenSSL, KeyCheckValues) {
  std::mt19937_64 random(0xC0FFEE);
  for (calc::KeyLength keyLength : {calc::kSingle, calc::kDouble, calc::kTriple}) {
    for (int i = 0; i < 200; ++i) {
      const std::string key =
          testdata::RandomHex(random, 16 * static_cast<std::size_t>(calc::KeyCountOf(keyLength)));
      const std::string used = keyLength == calc::kDouble ? key + key.substr(0, 16) : key;
      const std::string theirs = Reference(std::string(16, '0'), used, calc::kEncrypt, calc::kEcb);
      const std::size_t digits = 4 + random() % 13;
      const calc::CalcOutcome ours = payments::KeyCheckValue(key, keyLength, digits);
      ASSERT_TRUE(ours.bCompleted) << key;
      EXPECT_EQ(ours.strResult, theirs.substr(0, digits)) << key;
    }
  }
}

// Each path's block operations, called directly, on random keys and blocks of one and
// three keys, both ways.
class PathAgainstOpenSSL : public testing::TestWithParam<const des::detail::Engine*> {};

INSTANTIATE_TEST_SUITE_P(Paths, PathAgainstOpenSSL,
                         testing::ValuesIn(des::detail::BuiltEngines().begin(),
                                           des::detail::BuiltEngines().end()),
                         [](const auto& info) { return std::string(info.param->name); });

TEST_P(PathAgainstOpenSSL, RandomBlocksBothWays) {
  const des::detail::Engine& engine = *GetParam();
  if (!des::detail::RunsHere(engine)) GTEST_SKIP() << "this processor lacks " << engine.name;
  std::mt19937_64 random(0xB10C5);
  for (int i = 0; i < 2000; ++i) {
    const int keyCount = i % 2 ? 3 : 1;
    const std::string key = testdata::RandomHex(random, 16 * static_cast<std::size_t>(keyCount));
    const std::string block = testdata::RandomHex(random, 16);
    char keyBits[des::kTripleKeyBitsText], prepared[des::kTriplePreparedText];
    des::HexToBits(key.c_str(), keyBits);
    ASSERT_TRUE(keyCount == 1
                    ? des::PermutedChoice1(keyBits, std::span<char, des::kPreparedKeyText>(
                                                        prepared, des::kPreparedKeyText))
                    : des::PrepareTripleKey(keyBits, prepared));
    char encrypted[des::kBlockText], decrypted[des::kBlockText];
    ASSERT_TRUE(engine.EncryptBlock(prepared, block.c_str(), keyCount, encrypted));
    ASSERT_TRUE(engine.DecryptBlock(prepared, block.c_str(), keyCount, decrypted));
    ASSERT_EQ(encrypted, Reference(block, key, calc::kEncrypt, calc::kEcb)) << key << " " << block;
    ASSERT_EQ(decrypted, Reference(block, key, calc::kDecrypt, calc::kEcb)) << key << " " << block;
  }
}

}  // namespace
