// The MACs of ISO/IEC 9797-1, the PIN blocks of ISO 9564-1, the DUKPT keys of ANSI X9.24-1
// and the card's verification values: the published examples of tests/data, the same
// constructions built from OpenSSL's single DES, PIN blocks made and read back in every
// format, and every input refused by its fault when it is malformed.
#define OPENSSL_SUPPRESS_DEPRECATED  // the DES_* interface is the one with a per-key schedule
#include <gtest/gtest.h>
#include <openssl/des.h>
#include <openssl/evp.h>
#include <openssl/params.h>
#include <openssl/sha.h>

#include <bit>
#include <cstdio>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "calc/selections.h"
#include "des/bits.h"
#include "kat_vectors.h"
#include "payments/aes_dukpt.h"
#include "payments/aes_tools.h"
#include "payments/card_values.h"
#include "payments/dukpt.h"
#include "payments/emv.h"
#include "payments/key_block.h"
#include "payments/key_tools.h"
#include "payments/mac.h"
#include "payments/pin_block.h"
#include "tests/secret_text.h"

namespace {

using Bytes = std::vector<unsigned char>;

// Digits are taken in pairs, the first as the high half: "4F" gives 4 * 16 + 15 = 0x4F. The bound
// i + 1 < size leaves an unpaired last digit out and makes an empty text an empty vector, so
// callers pass whole bytes.
Bytes FromHex(const std::string& hex) {
  Bytes bytes;
  for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
    bytes.push_back(
        static_cast<unsigned char>(des::DigitValue(hex[i]) * 16 + des::DigitValue(hex[i + 1])));
  return bytes;
}

// The inverse of FromHex: the high four bits are written first, so 0x4F becomes "4F". The size is
// passed apart from the pointer so that plain OpenSSL arrays and vectors can both be printed.
std::string ToHex(const unsigned char* bytes, std::size_t size) {
  std::string hex;
  for (std::size_t i = 0; i < size; ++i) {
    hex += des::kHexDigits[bytes[i] >> 4];
    hex += des::kHexDigits[bytes[i] & 15];
  }
  return hex;
}

// The key length that uses a key text of 16, 32 or 48 digits whole.
calc::KeyLength LengthOf(const std::string& key) {
  // 16, 32 and 48 digits give 0, 1 and 2. An empty text would give 0 - 1 = -1, which is no key
  // length, so the PIN block tests choose kSingle themselves when there is no key.
  return calc::KeyLength(static_cast<int>(key.size() / 16) - 1);
}

// ISO/IEC 9797-1's MAC algorithms 1 and 3 built from OpenSSL's single-DES CBC and ECB: the
// padding written out by hand, the chain under K1, and for algorithm 3 the last block
// decrypted with K2 and encrypted with K3 (K1 for two keys); for algorithm 1 with more
// than one key, the chain is the triple algorithm's.
std::string ReferenceMac(const std::string& dataHex, const std::string& keyHex, int algorithm,
                         int padding) {
  Bytes data = FromHex(dataHex);
  // The 0x80 marker goes in before the zero fill, so 8 bytes of data become 9 and then 16: method
  // 2 lengthens even data that is already whole blocks.
  if (padding == 2) data.push_back(0x80);
  // Rounds up to whole blocks with zero bytes, 5 bytes to 8 and 16 to 16. Empty data stays empty
  // here: method 1 gets its one zero block on the next line, and method 3 gets its only block from
  // the length put in front.
  if (padding != 1 || data.empty() || data.size() % 8 != 0) data.resize((data.size() + 7) / 8 * 8);
  if (padding == 1 && data.empty()) data.resize(8);
  if (padding == 3) {
    Bytes length(8);
    // Counted from the hex text, because data has been padded by now and no longer shows its own
    // length. Five bytes are 10 digits, so 10 * 4 = 40 bits.
    const std::uint64_t bits = dataHex.size() * 4;
    // Written with the highest byte first: 40 bits fill the block as seven zero bytes and then
    // 0x28.
    for (int i = 0; i < 8; ++i) length[7 - i] = static_cast<unsigned char>(bits >> (8 * i));
    data.insert(data.begin(), length.begin(), length.end());
  }
  Bytes key = FromHex(keyHex);
  DES_key_schedule k[3];
  for (int i = 0; i < 3; ++i) {
    // Where each of the three keys starts: an 8-byte key serves all three from offset 0, a 16-byte
    // key gives 0, 8 and 0 again, and a 24-byte key gives 0, 8 and 16.
    const std::size_t at = key.size() == 8 ? 0 : key.size() == 16 && i == 2 ? 0 : 8 * i;
    // The unchecked call takes a key whatever its parity, which the random keys of the tests need,
    // since nothing sets their parity bits.
    DES_set_key_unchecked(reinterpret_cast<const_DES_cblock*>(&key[at]), &k[i]);
  }
  Bytes out(data.size());
  // The chain starts from a zero block. The CBC calls write the last cipher block back into this
  // variable, so each call of the function needs its own.
  DES_cblock iv = {0};
  // Only algorithm 1 with a longer key runs triple DES over every block. Algorithm 3 takes the
  // other branch for every key length, because its chain is single DES under K1 and the other keys
  // act on the last block alone.
  if (algorithm == 1 && key.size() > 8) {
    DES_ede3_cbc_encrypt(data.data(), out.data(), static_cast<long>(data.size()), &k[0], &k[1],
                         &k[2], &iv, DES_ENCRYPT);
  } else {
    DES_ncbc_encrypt(data.data(), out.data(), static_cast<long>(data.size()), &k[0], &iv,
                     DES_ENCRYPT);
  }
  DES_cblock last;
  // There is at least one block to copy: empty data has become a zero block under method 1, 0x80
  // and seven zeros under method 2, and the length block under method 3.
  std::copy(out.end() - 8, out.end(), last);
  // With a single-length key all three schedules are equal, so the decryption and the encryption
  // cancel and algorithm 3 gives the same MAC as algorithm 1. Both calls work in place on the same
  // block.
  if (algorithm == 3) {
    DES_ecb_encrypt(&last, &last, &k[1], DES_DECRYPT);
    DES_ecb_encrypt(&last, &last, &k[2], DES_ENCRYPT);
  }
  return ToHex(last, 8);
}

TEST(Mac, PublishedExamples) {
  const auto rows = testdata::ReadRows("iso9797_mac.tsv");
  // The row count is pinned so that a table that is cut short or read as empty fails here, instead
  // of passing because the loop had little or nothing to check.
  ASSERT_EQ(rows.size(), 14u);
  for (const auto& row : rows) {
    const int algorithm = std::stoi(row[1]), padding = std::stoi(row[2]);
    const std::string& key = row[3];
    // The published MAC's own length is asked for, since the examples may print fewer than 16
    // digits. The reference, which gives the full block, is cut to the same leftmost digits below.
    const calc::CalcOutcome mac =
        payments::Mac(row[4], key, LengthOf(key), algorithm, padding, row[5].size());
    ASSERT_TRUE(mac.bCompleted) << row[0];
    EXPECT_EQ(mac.strResult, row[5]) << row[0];
    // The reference is held to the published value as well. The random test further down trusts
    // ReferenceMac as its only measure, so an error in it has to show here first.
    EXPECT_EQ(ReferenceMac(row[4], key, algorithm, padding).substr(0, row[5].size()), row[5])
        << row[0] << " (OpenSSL)";
  }
}

// 1,000 random messages of 0-100 bytes for each algorithm and padding method, under keys of
// every length.
TEST(Mac, EqualsTheConstructionOnOpenSsl) {
  // A fixed seed repeats the same draws on each run, so a failing case can be reproduced. The key
  // and the data are also printed with the failure.
  std::mt19937_64 random(20261217);
  for (const int algorithm : {payments::kMacAlgorithmCbc, payments::kMacAlgorithmRetail}) {
    for (const int padding : {1, 2, 3}) {
      for (int i = 0; i < 1000; ++i) {
        // 0 to 100 bytes, doubled to digits so that the text is whole bytes. The range takes in
        // empty data and exact multiples of 8, where the three padding methods differ most.
        const std::string data = testdata::RandomHex(random, 2 * (random() % 101));
        // One to three parts of 16 digits, which are the lengths that LengthOf can turn into a key
        // length.
        const std::string key = testdata::RandomHex(random, 16 * (1 + random() % 3));
        const calc::CalcOutcome mac =
            payments::Mac(data, key, LengthOf(key), algorithm, padding, payments::kMaxMacDigits);
        ASSERT_TRUE(mac.bCompleted);
        ASSERT_EQ(mac.strResult, ReferenceMac(data, key, algorithm, padding))
            << "algorithm " << algorithm << ", padding " << padding << ", key " << key << ", data '"
            << data << "'";
      }
    }
  }
}

TEST(Mac, RefusesWhatItCannotUse) {
  // A good single-length key, so that in the table below only the data, the algorithm or the
  // padding can be the reason for a refusal.
  const std::string key = "0123456789ABCDEF";
  struct Case {
    const char* name;
    std::string data;
    int algorithm, padding;
    std::string_view message;
  } const cases[] = {
      {"odd digits", "ABC", 1, 1, payments::kBadMacDataText},
      {"not hex", "ABCG", 1, 1, payments::kBadMacDataText},
      {"algorithm 2", "AB", 2, 1, payments::kBadMacAlgorithmText},
      {"padding 4", "AB", 1, 4, payments::kBadPaddingText},
  };
  for (const auto& c : cases) {
    const calc::CalcOutcome mac =
        payments::Mac(c.data, key, calc::kSingle, c.algorithm, c.padding, 8);
    EXPECT_FALSE(mac.bCompleted) << c.name;
    // Exactly one message is asserted before it is indexed: a refusal stops at its first fault,
    // and an empty list would otherwise be read out of bounds.
    ASSERT_EQ(mac.messages.size(), 1u) << c.name;
    EXPECT_EQ(mac.messages[0].strText, c.message) << c.name;
  }
  // The key's checks and warnings are Calculate's.
  EXPECT_EQ(payments::Mac("AB", "0123", calc::kSingle, 1, 1, 8).messages[0].strText,
            calc::kBadKeyText);
  // 32 digits offered as a single-length key are not refused. The MAC completes and the message is
  // only a warning that 16 digits were used, so bCompleted, not an empty message list, tells
  // success.
  const calc::CalcOutcome cut = payments::Mac("AB", key + key, calc::kSingle, 1, 1, 8);
  EXPECT_TRUE(cut.bCompleted);
  EXPECT_EQ(cut.messages.at(0).strText, calc::kOnly16Text);
}

TEST(Cmac, PublishedExamples) {
  // Each row holds a name, the key, the data and the MAC in that order. The key comes before the
  // data here, while payments::Mac takes the data first.
  const auto rows = testdata::ReadRows("cmac.tsv");
  ASSERT_EQ(rows.size(), 8u);
  for (const auto& row : rows) {
    // The padding argument is 0, which is none of the three ISO 9797-1 methods: CMAC has its own
    // rule for a short last block, built on its subkeys.
    const calc::CalcOutcome mac = payments::Mac(
        row[2], row[1], LengthOf(row[1]), payments::kMacAlgorithmCmac, 0, payments::kMaxMacDigits);
    ASSERT_TRUE(mac.bCompleted) << row[0];
    EXPECT_EQ(mac.strResult, row[3]) << row[0];
  }
}

// OpenSSL's own CMAC over its triple DES (two or three keys).
std::string ReferenceCmac(const std::string& keyHex, const std::string& dataHex) {
  // Mind the order of the parameters: the key comes first here and second in ReferenceMac. Both
  // are plain strings, so swapped arguments would still compile.
  const Bytes key = FromHex(keyHex), data = FromHex(dataHex);
  EVP_MAC* cmac = EVP_MAC_fetch(nullptr, "CMAC", nullptr);
  EVP_MAC_CTX* context = EVP_MAC_CTX_new(cmac);
  char cipher[16];
  // The name is copied into a local array because OSSL_PARAM_construct_utf8_string wants a pointer
  // to writable characters. The length 0 passed with it makes OpenSSL measure the string itself.
  std::snprintf(cipher, sizeof cipher, "%s", key.size() == 16 ? "DES-EDE-CBC" : "DES-EDE3-CBC");
  const OSSL_PARAM params[] = {OSSL_PARAM_construct_utf8_string("cipher", cipher, 0),
                               OSSL_PARAM_construct_end()};
  unsigned char out[8];
  std::size_t size = 0;
  // The calls are joined with && so that a step that fails keeps the later ones from running on a
  // context that was not set up.
  const bool made = EVP_MAC_init(context, key.data(), key.size(), params) == 1 &&
                    EVP_MAC_update(context, data.data(), data.size()) == 1 &&
                    EVP_MAC_final(context, out, &size, sizeof out) == 1;
  // Both objects are freed before the result is judged, so that success and failure release them
  // alike.
  EVP_MAC_CTX_free(context);
  EVP_MAC_free(cmac);
  // Any failure gives an empty text, which cannot equal a MAC of 16 digits, so an OpenSSL build
  // without this CMAC fails the test instead of passing it.
  return made && size == 8 ? ToHex(out, 8) : "";
}

// 1,000 random messages of 0-100 bytes under keys of two and three parts.
TEST(Cmac, EqualsOpenSslsCmac) {
  std::mt19937_64 random(38);
  for (int i = 0; i < 1000; ++i) {
    const std::string data = testdata::RandomHex(random, 2 * (random() % 101));
    // Two or three parts only, since the reference has a cipher name for 16-byte and 24-byte keys
    // and none for single DES.
    const std::string key = testdata::RandomHex(random, 16 * (2 + random() % 2));
    const calc::CalcOutcome mac = payments::Mac(
        data, key, LengthOf(key), payments::kMacAlgorithmCmac, 0, payments::kMaxMacDigits);
    ASSERT_TRUE(mac.bCompleted);
    ASSERT_EQ(mac.strResult, ReferenceCmac(key, data)) << key << " '" << data << "'";
  }
}

TEST(PinBlock, PublishedExamples) {
  const auto rows = testdata::ReadRows("pin_blocks.tsv");
  ASSERT_EQ(rows.size(), 5u);
  for (const auto& row : rows) {
    const int format = std::stoi(row[1]);
    // A dash in the key column marks a block printed in the clear. It becomes an empty key, for
    // which the length is given as kSingle because LengthOf has no answer for an empty text.
    const std::string key = row[4] == "-" ? "" : row[4];
    const calc::CalcOutcome made = payments::MakePinBlock(
        row[2], row[3], format, "", key, key.empty() ? calc::kSingle : LengthOf(key));
    ASSERT_TRUE(made.bCompleted) << row[0];
    EXPECT_EQ(made.strResult, row[5]) << row[0];
    // The published block is read, not the one just made, so that making and reading are checked
    // separately and two matching errors cannot hide each other.
    const calc::CalcOutcome read = payments::ReadPinBlock(
        row[5], row[3], format, key, key.empty() ? calc::kSingle : LengthOf(key));
    ASSERT_TRUE(read.bCompleted) << row[0];
    EXPECT_EQ(read.strResult, row[2]) << row[0];
  }
}

// Random PINs of 4-12 digits and PANs of 13-19, in every format, clear and under keys of
// every length: made, then read, they give the PIN back.
// Format 4 (ISO 9564-1:2017) as OpenSSL's AES makes it: the PIN field encrypted, xor the PAN
// field, encrypted again; read back to its PIN; and refused under another PAN or key.
std::string AesEcb(const std::string& keyHex, const std::string& blockHex, bool encrypt) {
  // The block must be 32 digits, because 16 bytes are read from it whatever its size. The key's
  // size picks the cipher: 16 bytes AES-128, 24 bytes AES-192 and anything else AES-256.
  const Bytes key = FromHex(keyHex), in = FromHex(blockHex);
  Bytes out(16);
  EVP_CIPHER_CTX* context = EVP_CIPHER_CTX_new();
  const EVP_CIPHER* ecb = key.size() == 16   ? EVP_aes_128_ecb()
                          : key.size() == 24 ? EVP_aes_192_ecb()
                                             : EVP_aes_256_ecb();
  int written = 0;
  EVP_CipherInit_ex(context, ecb, nullptr, key.data(), nullptr, encrypt ? 1 : 0);
  // With padding on, a decryption would hold the last block back until a final call, and none is
  // made here. Without it one update turns 16 bytes into 16 bytes in either direction.
  EVP_CIPHER_CTX_set_padding(context, 0);
  EVP_CipherUpdate(context, out.data(), &written, in.data(), 16);
  EVP_CIPHER_CTX_free(context);
  return ToHex(out.data(), out.size());
}

TEST(PinBlock, Format4AsOpenSslsAesMakesIt) {
  std::mt19937_64 random(9564);
  for (int i = 0; i < 300; ++i) {
    // The rounds go in turn through AES keys of 32, 48 and 64 digits.
    const std::string key = testdata::RandomHex(random, 32 + 16 * (i % 3));
    const std::string pin = testdata::RandomDigits(random, 4 + random() % 9);
    const std::string pan = testdata::RandomDigits(random, 12 + random() % 8);
    const std::string fill = testdata::RandomHex(random, 16);
    // Control digit 4, the PIN's length as one hex digit, then the PIN. The alphabet ends at C
    // because the longest PIN drawn has 12 digits.
    std::string field = "4" + std::string(1, "0123456789ABC"[pin.size()]) + pin;
    // The first half is filled with A and the second half is the random part: PIN 1234 gives
    // 441234AAAAAAAAAA followed by the 16 digits of the fill.
    field.resize(16, 'A');
    field += fill;
    // The PAN field starts with the number of digits above 12 and is filled with zeros on the
    // right: a PAN of 16 digits gives "4", the PAN and 15 zeros, 32 digits in all.
    std::string panField = std::to_string(pan.size() - 12) + pan;
    panField.resize(32, '0');
    std::string between = AesEcb(key, field, true);
    for (std::size_t d = 0; d < 32; ++d) {
      // The xor is done digit by digit on the hex text. Each digit is four bits, so no carry or
      // byte order comes into it.
      const int x = des::DigitValue(between[d]) ^ des::DigitValue(panField[d]);
      between[d] = des::kHexDigits[x];
    }
    const std::string expected = AesEcb(key, between, true);
    const calc::CalcOutcome block = payments::MakePinBlock(pin, pan, 4, fill, key);
    // The text after << is evaluated only when the assertion fails, so messages.at(0) is not
    // reached for a block that was made without a message.
    ASSERT_TRUE(block.bCompleted) << block.messages.at(0).strText;
    ASSERT_EQ(block.strResult, expected) << key << " " << pan;
    const calc::CalcOutcome back = payments::ReadPinBlock(expected, pan, 4, key);
    ASSERT_TRUE(back.bCompleted) << back.messages.at(0).strText;
    ASSERT_EQ(back.strResult, pin);
    // Under another PAN, or another key, the field is noise and is refused.
    std::string otherPan = pan;
    // One digit is moved up by one, with 9 turned to 0 because the character after '9' is no
    // digit. Position 3 exists in every PAN drawn, which has at least 12 digits, and format 4 uses
    // the whole PAN.
    otherPan[3] = otherPan[3] == '9' ? '0' : static_cast<char>(otherPan[3] + 1);
    EXPECT_FALSE(payments::ReadPinBlock(expected, otherPan, 4, key).bCompleted);
    std::string otherKey = key;
    // AES has no parity bits, so changing the first digit always gives a different key. The same
    // change in a DES key could touch an unused bit and leave the key as it was.
    otherKey[0] = otherKey[0] == '0' ? '1' : '0';
    EXPECT_FALSE(payments::ReadPinBlock(expected, pan, 4, otherKey).bCompleted);
  }
  const std::string key(32, '1'), pan = "4111111111111111";
  const struct {
    const char* name;
    calc::CalcOutcome outcome;
    std::string_view text;
  } refusals[] = {
      {"a DES key",
       payments::MakePinBlock("1234", pan, 4, std::string(16, '0'), "0123456789ABCDEF"),
       payments::kBadAesKeyText},
      {"a random half of 15", payments::MakePinBlock("1234", pan, 4, std::string(15, '0'), key),
       payments::kBadFillText},
      {"a PAN of 11 digits",
       payments::MakePinBlock("1234", "41111111111", 4, std::string(16, '0'), key),
       payments::kBadCardPanText},
      {"a block of 16 digits", payments::ReadPinBlock("0123456789ABCDEF", pan, 4, key),
       payments::kBadPinBlockText},
  };
  // The last message is compared here, not the only one as in the other refusal tests, so an
  // outcome that also carries an earlier message still passes.
  for (const auto& r : refusals) {
    EXPECT_FALSE(r.outcome.bCompleted) << r.name;
    ASSERT_FALSE(r.outcome.messages.empty()) << r.name;
    EXPECT_EQ(r.outcome.messages.back().strText, r.text) << r.name;
  }
}

TEST(PinBlock, MadeThenReadGivesThePinBack) {
  std::mt19937_64 random(9564);
  // Draws count characters from the first size characters of the alphabet, so that one helper
  // makes PINs, PANs, hex fills and letters-only fills from the same generator.
  const auto digits = [&](std::size_t count, const char* alphabet, std::size_t size) {
    std::string text;
    for (std::size_t i = 0; i < count; ++i) text += alphabet[random() % size];
    return text;
  };
  for (int i = 0; i < 3000; ++i) {
    const int format = i % 4;
    const std::string pin = digits(4 + random() % 9, "0123456789", 10);
    const std::string pan = digits(13 + random() % 7, "0123456789", 10);
    // A block has 16 digits and the control and length digits take two, so a PIN of 4 digits
    // leaves 10 to fill and a PIN of 12 leaves 2.
    const std::size_t fillSize = payments::FillDigits(pin.size());
    // Format 3 is given letters only, since a decimal digit in its fill is refused both when a
    // block is made and when it is read.
    const std::string fill =
        format == 3 ? digits(fillSize, "ABCDEF", 6) : digits(fillSize, "0123456789ABCDEF", 16);
    // The remainder that picks the format picks the key too: format 0 goes in the clear and
    // formats 1, 2 and 3 under keys of 16, 32 and 48 digits.
    const std::string key = i % 4 == 0 ? "" : testdata::RandomHex(random, 16 * (i % 4));
    const calc::KeyLength length = key.empty() ? calc::kSingle : LengthOf(key);
    const calc::CalcOutcome made = payments::MakePinBlock(pin, pan, format, fill, key, length);
    ASSERT_TRUE(made.bCompleted) << format << " " << pan;
    const calc::CalcOutcome read = payments::ReadPinBlock(made.strResult, pan, format, key, length);
    ASSERT_TRUE(read.bCompleted) << format << " " << pan << " " << made.strResult.view();
    ASSERT_EQ(read.strResult, pin);
  }
}

TEST(PinBlock, MalformedBlocksAreRefusedByTheirFault) {
  const std::string pan = "4111111111111111";  // its PAN field is 0000111111111111
  // The block 041225EEEEEEEEEE xor the PAN field is 041234FFFFFFFFFF, PIN 1234. With a PAN of
  // nines the third PIN digit is 2 xor 9 = B, no digit, so the PAN is blamed. With a PAN of twos
  // the PIN reads 1207, which passes, and the fill E xor 2 = C gives the fault. The field's first
  // four digits are zero, so a letter in the first two PIN digits cannot come from a wrong PAN and
  // has its own fault.
  struct Case {
    const char* name;
    std::string block, pan;  // clear blocks
    int format;
    std::string_view fault;
  } const cases[] = {
      {"format 1 read as format 0", "141234ABCDEF0123", pan, 0, payments::kControlFieldText},
      {"format 0 read as format 3", "041225EEEEEEEEEE", pan, 3, payments::kControlFieldText},
      {"PIN length 3", "13123FFFFFFFFFFF", "", 1, payments::kPinLengthText},
      {"PIN length 13", "1D1234567890123F", "", 1, payments::kPinLengthText},
      {"a letter among the first two PIN digits", "041A25EEEEEEEEEE", pan, 0,
       payments::kPinDigitText},
      {"format 1, a letter among the PIN digits", "14123AFFFFFFFFFF", "", 1,
       payments::kPinDigitText},
      {"format 0, a fill that is not F", "041225EEEEEEEEEF", pan, 0, payments::kFillFaultText},
      {"format 3, a fill that is not A-F", "341225EEEEEEEE11", pan, 3, payments::kFillFaultText},
      {"format 2, a fill that is not F: no PAN to blame", "241225EEEEEEEEEF", "", 2,
       payments::kClearFillFaultText},
      {"format 0 under another PAN: its PIN digits", "041225EEEEEEEEEE", "4999999999999999", 0,
       payments::kPanMismatchText},
      {"format 0 under another PAN: its fill", "041225EEEEEEEEEE", "4222222222222222", 0,
       payments::kFillFaultText},
      {"not 16 digits", "041225EEEEEEEE", pan, 0, payments::kBadPinBlockText},
      {"a PAN of 12 digits", "041225EEEEEEEEEE", "411111111111", 0, payments::kBadPanText},
  };
  for (const auto& c : cases) {
    // No key is passed, so the blocks are read as clear text and the fault comes from the digits
    // as they are written in the table.
    const calc::CalcOutcome read = payments::ReadPinBlock(c.block, c.pan, c.format);
    EXPECT_FALSE(read.bCompleted) << c.name;
    // A refused block gives back nothing, not even the PIN digits that were read before the fault
    // was found.
    EXPECT_EQ(read.strResult, "") << c.name;
    ASSERT_EQ(read.messages.size(), 1u) << c.name;
    EXPECT_EQ(read.messages[0].strText, c.fault) << c.name;
  }
  // The same for making blocks. The limits show in the cases: a PIN has 4 to 12 digits, a PAN at
  // most 19, and for PIN 1234 a fill needs exactly 10 digits.
  struct Unmade {
    const char* name;
    std::string pin, pan, fill;
    int format;
    std::string_view fault;
  } const unmade[] = {
      {"PIN of 3 digits", "123", pan, "", 0, payments::kBadPinText},
      {"PIN of 13 digits", "1234567890123", pan, "", 0, payments::kBadPinText},
      {"PIN with a letter", "12A4", pan, "", 0, payments::kBadPinText},
      {"PAN of 20 digits", "1234", "41111111111111111111", "", 0, payments::kBadPanText},
      {"format 3, fill with a digit", "1234", pan, "ABCDEFABC1", 3, payments::kBadFillText},
      {"format 1, fill one short", "1234", "", "ABCDEF012", 1, payments::kBadFillText},
      {"format 5", "1234", pan, "", 5, payments::kBadPinFormatText},
  };
  for (const auto& c : unmade) {
    const calc::CalcOutcome made = payments::MakePinBlock(c.pin, c.pan, c.format, c.fill);
    EXPECT_FALSE(made.bCompleted) << c.name;
    ASSERT_EQ(made.messages.size(), 1u) << c.name;
    EXPECT_EQ(made.messages[0].strText, c.fault) << c.name;
  }
}

// Each outcome stopped on exactly its fault, with nothing completed.
struct Refusal {
  const char* name;
  // The outcome is held by value and is worked out while the caller builds the list, so every call
  // in a list has run before the first one is checked.
  calc::CalcOutcome outcome;
  // A view of one of the library's message constants. It does not own its text, so it must refer
  // to something that outlives the list.
  std::string_view fault;
};
// Shared by the refusal tests. ASSERT_EQ returns from this helper alone: after a wrong message
// count the rest of this list is skipped, but the calling test goes on.
void ExpectRefusals(std::initializer_list<Refusal> cases) {
  for (const Refusal& c : cases) {
    EXPECT_FALSE(c.outcome.bCompleted) << c.name;
    ASSERT_EQ(c.outcome.messages.size(), 1u) << c.name;
    EXPECT_EQ(c.outcome.messages[0].strText, c.fault) << c.name;
  }
}

// One block of 16 digits through OpenSSL's single DES under a 16-digit key.
std::string DesBlock(const std::string& keyHex, const std::string& blockHex, int direction) {
  // Only the first 8 bytes of the key and of the block are used, so callers cut longer keys to the
  // half they mean.
  Bytes key = FromHex(keyHex);
  Bytes block = FromHex(blockHex);
  DES_key_schedule schedule;
  DES_set_key_unchecked(reinterpret_cast<const_DES_cblock*>(key.data()), &schedule);
  DES_cblock out;
  DES_ecb_encrypt(reinterpret_cast<const_DES_cblock*>(block.data()), &out, &schedule, direction);
  return ToHex(out, 8);
}
// The same under a double-length key, as E(K1, D(K2, E(K1, .))).
std::string Ede2Block(const std::string& key, const std::string& block) {
  // The innermost call runs first: encrypt with K1, decrypt with K2, encrypt with K1. When both
  // halves are equal the first two steps cancel and one single-DES encryption is left.
  const std::string k1 = key.substr(0, 16), k2 = key.substr(16, 16);
  return DesBlock(k1, DesBlock(k2, DesBlock(k1, block, DES_ENCRYPT), DES_DECRYPT), DES_ENCRYPT);
}
// The result of XorHex is dereferenced directly, so the arguments must be hex texts that it
// accepts. The callers here pass two texts of the same length.
std::string Xor(const std::string& a, const std::string& b) { return *des::XorHex(a, b); }

// TDES DUKPT on OpenSSL's DES, as X9.24-1 Annex A writes it: the initial key, then for each
// one-bit of the counter from the highest the non-reversible step, and the variants.
std::string ReferenceDukpt(const std::string& bdk, const std::string& ksn, payments::DukptUse use) {
  // A KSN is 80 bits, too many for one integer, so its first 4 digits stay text and the last 16
  // become a number. The counter is the lowest 21 bits of that number.
  const std::uint64_t low = std::stoull(ksn.substr(4), nullptr, 16);
  const std::uint64_t counter = low & 0x1FFFFF;
  char cleared[17];
  std::snprintf(cleared, sizeof cleared, "%016llX",
                static_cast<unsigned long long>(low & ~std::uint64_t{0x1FFFFF}));
  // The leftmost 8 bytes of the KSN with its counter cleared: FFFF9876543210E00001 becomes
  // FFFF9876543210E00000, of which the first 16 digits are FFFF9876543210E0. The counter also
  // reaches into the last digit kept, so it has to be cleared before the cut.
  const std::string left8 = (ksn.substr(0, 4) + cleared).substr(0, 16);
  // The left half is made under the BDK and the right half under the BDK xor a fixed mask, both
  // from the same 8 bytes. The same mask returns in each step below.
  std::string key =
      Ede2Block(bdk, left8) + Ede2Block(Xor(bdk, "C0C0C0C000000000C0C0C0C000000000"), left8);
  // The initial key belongs to the device and not to a transaction, so it is returned before the
  // counter is looked at.
  if (use == payments::DukptUse::kInitial) return key;
  // Starts with the counter at zero and takes in one bit at a time, so that each step encrypts a
  // different value.
  std::uint64_t reg = low & ~std::uint64_t{0x1FFFFF};
  for (std::uint64_t bit = 1 << 20; bit != 0; bit >>= 1) {
    if (!(counter & bit)) continue;
    // Bits add up from the highest: counter 5, binary 101, takes one step with 4 in the register
    // and a second with 5.
    reg |= bit;
    char r[17];
    std::snprintf(r, sizeof r, "%016llX", static_cast<unsigned long long>(reg));
    // Both halves are copied before the key is overwritten, because the new right half and the new
    // left half are each worked out from the old pair.
    const std::string left = key.substr(0, 16), right = key.substr(16);
    const std::string newRight = Xor(DesBlock(left, Xor(right, r), DES_ENCRYPT), right);
    const std::string ml = Xor(left, "C0C0C0C000000000"), mr = Xor(right, "C0C0C0C000000000");
    // The same step under the masked halves gives the new left half. The xor with the input half
    // after the encryption is what keeps the step from being run backwards with the key in hand.
    key = Xor(DesBlock(ml, Xor(mr, r), DES_ENCRYPT), mr) + newRight;
  }
  // Data keys take one step more than the PIN and MAC keys: the variant encrypts its own two
  // halves under itself, and the result is the key in use.
  const auto data = [](const std::string& variant) {
    return Ede2Block(variant, variant.substr(0, 16)) + Ede2Block(variant, variant.substr(16));
  };
  // Each variant flips one byte in each half of the transaction key, at a different place for each
  // use, so that no two uses share a key. The default case is the transaction key itself.
  switch (use) {
    case payments::DukptUse::kPin:
      return Xor(key, "00000000000000FF00000000000000FF");
    case payments::DukptUse::kMacRequest:
      return Xor(key, "000000000000FF00000000000000FF00");
    case payments::DukptUse::kMacResponse:
      return Xor(key, "00000000FF00000000000000FF000000");
    case payments::DukptUse::kDataRequest:
      return data(Xor(key, "0000000000FF00000000000000FF0000"));
    case payments::DukptUse::kDataResponse:
      return data(Xor(key, "000000FF00000000000000FF00000000"));
    default:
      return key;
  }
}

constexpr std::string_view kDukptBdk = "0123456789ABCDEFFEDCBA9876543210";
// The initial key of the published device under the BDK above. The sequence test starts from both
// and expects the same transaction keys.
constexpr std::string_view kDukptIpek = "6AC292FAA1315B4D858AB3A3D7D5933A";

// X9.24-1 Annex A: each KSN's key, from the BDK and from the initial key, and what the
// annex does with its variants: the PIN block of PIN 1234 and PAN 4012345678909, the
// retail MACs (ANSI X9.19) and the CBC encryption (zero IV) of "4012345678909D987" with
// zeros to whole blocks.
// AES DUKPT (ANSI X9.24-3-2017) of the X9 supplement's AES-128 example: the initial key of
// its BDK and initial key ID, and at counter 1 the derivation key and the PIN encryption
// key; the same from the initial key; and the KSN's faults by name.
TEST(AesDukpt, SupplementsAes128Example) {
  // The KSN has 24 digits: 16 for the initial key ID and 8 for the counter, which is 1 here.
  const std::string bdk = "FEDCBA9876543210F1F1F1F1F1F1F1F1", ksn = "123456789012345600000001";
  const std::string initial = "1273671EA26AC29AFA4D1084127652A1";
  // The flag after the key tells which key is given: false for a BDK, from which the initial key
  // is derived first, and true for an initial key.
  EXPECT_EQ(payments::AesDukptKey(bdk, false, ksn, payments::AesDukptUse::kInitial).strResult,
            initial);
  EXPECT_EQ(payments::AesDukptKey(bdk, false, ksn, payments::AesDukptUse::kDerivation).strResult,
            "4F21B565BAD9835E112B6465635EAE44");
  EXPECT_EQ(payments::AesDukptKey(bdk, false, ksn, payments::AesDukptUse::kPinEncryption).strResult,
            "AF8CB133A78F8DC2D1359F18527593FB");
  EXPECT_EQ(
      payments::AesDukptKey(initial, true, ksn, payments::AesDukptUse::kPinEncryption).strResult,
      "AF8CB133A78F8DC2D1359F18527593FB");
  // Key types of other lengths: as long as their type.
  EXPECT_EQ(payments::AesDukptKey(bdk, false, ksn, payments::AesDukptUse::kDataBoth,
                                  payments::AesDukptKeyType::kAes256)
                .strResult.size(),
            64u);
  EXPECT_EQ(payments::AesDukptKey(bdk, false, ksn, payments::AesDukptUse::kMacBoth,
                                  payments::AesDukptKeyType::k3Tdea)
                .strResult.size(),
            48u);
  // Returns the fault instead of the text, so the last checks can also expect kNone where a limit
  // is just met.
  const auto fault = [&](std::string_view key, std::string_view serial) {
    return payments::AesDukptKey(key, false, serial, payments::AesDukptUse::kPinEncryption)
        .StoppedBy();
  };
  EXPECT_EQ(fault(bdk.substr(0, 16), ksn), calc::Fault::kBadAesDukptKey);
  EXPECT_EQ(fault(bdk, ksn.substr(0, 20)), calc::Fault::kBadAesKsn);
  // FFFF0000 has 16 one-bits, the most that are accepted, and FFFF8000 on the next line has 17 and
  // is refused.
  EXPECT_EQ(fault(bdk, "1234567890123456FFFF0000"), calc::Fault::kNone);
  EXPECT_EQ(fault(bdk, "1234567890123456FFFF8000"), calc::Fault::kAesCounterOnes);
  EXPECT_EQ(fault(bdk, "123456789012345600000000"), calc::Fault::kZeroCounter);
}

// AES DUKPT as a construction on OpenSSL's AES: each key AES-ECB of its derivation data
// (version 01, the block's counter, the usage, the algorithm, the length, then the initial
// key ID or its last 4 bytes and the counter so far), for random BDKs of each size, KSNs,
// usages and key types.
std::string ReferenceAesDukpt(const std::string& bdk, const std::string& ksn, int usage, int type) {
  // One derivation step. The size of the key made is set by bits and not by the deriving key, so
  // an AES-128 BDK can still give an AES-256 working key.
  const auto derive = [](const Bytes& key, int use, int algorithm, int bits, const Bytes& tail) {
    Bytes made;
    // The block counter starts at 1 and goes on until there are enough bytes: one AES block for
    // 128 bits, two for 192 and 256. It is part of the data, so the second block differs from the
    // first.
    for (unsigned char block = 1; made.size() < static_cast<std::size_t>(bits / 8); ++block) {
      Bytes data = {0x01,
                    block,
                    static_cast<unsigned char>(use >> 8),
                    static_cast<unsigned char>(use),
                    static_cast<unsigned char>(algorithm >> 8),
                    static_cast<unsigned char>(algorithm),
                    static_cast<unsigned char>(bits >> 8),
                    static_cast<unsigned char>(bits)};
      // The header is 8 bytes and every tail is 8 bytes, which fills the one AES block exactly.
      data.insert(data.end(), tail.begin(), tail.end());
      const std::string out = AesEcb(ToHex(key.data(), key.size()), ToHex(data.data(), 16), true);
      const Bytes bytes = FromHex(out);
      made.insert(made.end(), bytes.begin(), bytes.end());
    }
    // Two AES blocks are 32 bytes, so for a 192-bit key the last 8 are dropped.
    made.resize(static_cast<std::size_t>(bits / 8));
    return made;
  };
  const Bytes serial = FromHex(ksn);
  Bytes key = FromHex(bdk);
  // The size over 8 gives 2, 3 and 4 for AES-128, AES-192 and AES-256, the same numbers that index
  // typeBits below. Keys on the way down keep the BDK's size.
  const int algorithm = static_cast<int>(key.size() / 8), bits = static_cast<int>(8 * key.size());
  // The initial key is derived from the whole 8-byte initial key ID. Later steps use only its last
  // 4 bytes, to make room for the counter.
  key = derive(key, 0x8001, algorithm, bits, Bytes(serial.begin(), serial.begin() + 8));
  const std::uint32_t counter = static_cast<std::uint32_t>(serial[8]) << 24 |
                                static_cast<std::uint32_t>(serial[9]) << 16 |
                                static_cast<std::uint32_t>(serial[10]) << 8 | serial[11];
  // Built anew for each step, with the counter written highest byte first to match the way it is
  // printed in the KSN.
  const auto tail = [&serial](std::uint32_t count) {
    Bytes t(serial.begin() + 4, serial.begin() + 8);
    for (int i = 3; i >= 0; --i) t.push_back(static_cast<unsigned char>(count >> (8 * i)));
    return t;
  };
  std::uint32_t taken = 0;
  // Works down from the highest bit, as in the TDES scheme but over 32 bits: counter 3 derives
  // once with 2 and then once with 3. A counter with n one-bits costs n derivations.
  for (std::uint32_t bit = 0x80000000u; bit != 0; bit >>= 1) {
    if ((counter & bit) == 0) continue;
    taken |= bit;
    key = derive(key, 0x8000, algorithm, bits, tail(taken));
  }
  const int typeBits[] = {128, 192, 128, 192, 256};
  // The last step changes the usage, algorithm and length to those of the working key. It takes
  // the whole counter, which taken has reached by now.
  key = derive(key, usage, type, typeBits[type], tail(counter));
  return ToHex(key.data(), key.size());
}

TEST(AesDukpt, EqualsTheConstructionOnOpenSsl) {
  std::mt19937_64 random(2417);
  // The usages are plain numbers because the reference writes them into its derivation data. They
  // are cast to the library's type for the call under test.
  const int usages[] = {0x0002, 0x1000, 0x2000, 0x2001, 0x2002, 0x3000, 0x3001, 0x3002};
  for (int i = 0; i < 300; ++i) {
    const std::string bdk = testdata::RandomHex(random, 32 + 16 * (i % 3));
    // At most 16 bits are set and at least one. A place drawn twice just sets the same bit again,
    // so the counter is neither zero nor over the limit, and no round is refused.
    std::uint32_t counter = 0;
    for (int ones = 1 + static_cast<int>(random() % 16); ones > 0; --ones)
      counter |= 1u << (random() % 32);
    char count[9];
    std::snprintf(count, sizeof count, "%08X", counter);
    const std::string ksn = testdata::RandomHex(random, 16) + count;
    const int usage = usages[random() % 8], type = static_cast<int>(random() % 5);
    ASSERT_EQ(payments::AesDukptKey(bdk, false, ksn, static_cast<payments::AesDukptUse>(usage),
                                    static_cast<payments::AesDukptKeyType>(type))
                  .strResult,
              ReferenceAesDukpt(bdk, ksn, usage, type))
        << bdk << " " << ksn << " " << usage << " " << type;
  }
}

TEST(Dukpt, PublishedSequence) {
  const auto rows = testdata::ReadRows("dukpt.tsv");
  ASSERT_EQ(rows.size(), 6u);
  // The ASCII codes of the text in hex, 17 bytes. For the MACs this is zero filled to 24 bytes by
  // padding method 1.
  const std::string message = "3430313233343536373839303944393837";  // 4012345678909D987
  // Uses EXPECT_TRUE and not ASSERT_TRUE because an assertion that returns cannot be used in a
  // function that gives back a value. A failed derivation then also fails the comparison that
  // follows.
  const auto key = [](std::string_view from, bool initial, const std::string& ksn,
                      payments::DukptUse use) {
    const calc::CalcOutcome derived = payments::DukptKey(from, initial, ksn, use);
    EXPECT_TRUE(derived.bCompleted) << ksn;
    return Text(derived.strResult);
  };
  for (const auto& row : rows) {
    const std::string& ksn = row[1];
    EXPECT_EQ(key(kDukptBdk, false, ksn, payments::DukptUse::kTransaction), row[2]) << row[0];
    EXPECT_EQ(key(kDukptIpek, true, ksn, payments::DukptUse::kTransaction), row[2]) << row[0];
    // Rows with a dash publish only the transaction key, so the PIN block, MAC and data columns
    // are skipped.
    if (row[3] == "-") continue;
    const std::string pinKey = key(kDukptBdk, false, ksn, payments::DukptUse::kPin);
    EXPECT_EQ(
        payments::MakePinBlock("1234", "4012345678909", 0, "", pinKey, calc::kDouble).strResult,
        row[3])
        << row[0];
    // The MAC keys are applied and not just compared: each must give the published retail MAC, so
    // a wrong variant shows in the result of the use it is for.
    for (const auto& [use, mac] : {std::pair{payments::DukptUse::kMacRequest, row[4]},
                                   std::pair{payments::DukptUse::kMacResponse, row[5]}}) {
      EXPECT_EQ(payments::Mac(message, key(kDukptBdk, false, ksn, use), calc::kDouble, 3, 1, 16)
                    .strResult,
                mac)
          << row[0];
    }
    for (const auto& [use, data] : {std::pair{payments::DukptUse::kDataRequest, row[6]},
                                    std::pair{payments::DukptUse::kDataResponse, row[7]}}) {
      // The message has 34 digits, and the 14 zeros added in the call make 48, three whole blocks
      // for the CBC encryption.
      calc::KeyBuffers material;
      EXPECT_EQ(calc::Calculate(message + std::string(14, '0'), key(kDukptBdk, false, ksn, use),
                                calc::kEncrypt, calc::kDouble, calc::kCbc, material.View())
                    .strResult,
                data)
          << row[0];
    }
  }
  // The names used in the second table. A name that is not here makes at() throw, which fails the
  // test instead of leaving the row unchecked.
  const std::map<std::string, payments::DukptUse> uses = {
      {"initial", payments::DukptUse::kInitial},
      {"pin", payments::DukptUse::kPin},
      {"mac-request", payments::DukptUse::kMacRequest},
      {"mac-response", payments::DukptUse::kMacResponse},
      {"data-request", payments::DukptUse::kDataRequest},
      {"data-response", payments::DukptUse::kDataResponse}};
  for (const auto& row : testdata::ReadRows("dukpt_keys.tsv"))
    EXPECT_EQ(key(kDukptBdk, false, row[1], uses.at(row[2])), row[3]) << row[0];
}

// A KSN whose counter has `ones` one-bits (1 to 10) at random places, under a random
// device number.
std::string RandomKsn(std::mt19937_64& random, int ones) {
  // The loop below counts the bits that are set, not the draws, so drawing a place twice does no
  // harm and the result has exactly the number asked for. More than 21 could never be reached.
  std::uint64_t counter = 0;
  while (std::popcount(counter) < ones) counter |= std::uint64_t{1} << (random() % 21);
  // The random number has its lowest 21 bits cleared first, so that stray bits cannot add to the
  // count of ones.
  const std::uint64_t low = (random() & ~std::uint64_t{0x1FFFFF}) | counter;
  // 4 digits and 16 digits make the 20 of a KSN, and one more character is needed for the closing
  // zero.
  char text[21];
  std::snprintf(text, sizeof text, "%04X%016llX", static_cast<unsigned>(random() & 0xFFFF),
                static_cast<unsigned long long>(low));
  return text;
}

TEST(Dukpt, EqualsTheConstructionOnOpenSsl) {
  std::mt19937_64 random(924);
  const payments::DukptUse uses[] = {
      payments::DukptUse::kInitial,     payments::DukptUse::kTransaction,
      payments::DukptUse::kPin,         payments::DukptUse::kMacRequest,
      payments::DukptUse::kMacResponse, payments::DukptUse::kDataRequest,
      payments::DukptUse::kDataResponse};
  // The count of ones follows i % 10 and the use i % 7. As 7 and 10 share no factor, every pair of
  // the two comes up once in 70 rounds.
  for (int i = 0; i < 1000; ++i) {
    const std::string bdk = testdata::RandomHex(random, 32);
    const std::string ksn = RandomKsn(random, 1 + i % 10);
    const payments::DukptUse use = uses[i % 7];
    const calc::CalcOutcome derived = payments::DukptKey(bdk, false, ksn, use);
    ASSERT_TRUE(derived.bCompleted) << bdk << " " << ksn;
    ASSERT_EQ(derived.strResult, ReferenceDukpt(bdk, ksn, use)) << bdk << " " << ksn << " " << i;
    // Takes the initial key from the reference and derives again from there, so a device that
    // holds only this key is shown to reach the same result as the host with the BDK.
    const std::string ipek = ReferenceDukpt(bdk, ksn, payments::DukptUse::kInitial);
    ASSERT_EQ(payments::DukptKey(ipek, true, ksn, use).strResult, derived.strResult) << ksn;
  }
}

TEST(Dukpt, RefusesWhatTheStandardRefuses) {
  const std::string bdk(kDukptBdk);
  // The counter limits are in the last digits of the KSN: 7FF is 11 one-bits and refused, while
  // 3FF, checked after the loop, is 10 and accepted. All the derivations here are given the key as
  // a BDK.
  struct Case {
    const char* name;
    std::string key, ksn;
    payments::DukptUse use;
    std::string_view fault;
  } const cases[] = {
      {"a KSN of 19 digits", bdk, "FFFF9876543210E0001", payments::DukptUse::kTransaction,
       payments::kBadKsnText},
      {"a KSN of 21 digits", bdk, "FFFF9876543210E000011", payments::DukptUse::kTransaction,
       payments::kBadKsnText},
      {"a KSN with a letter", bdk, "FFFF9876543210E0000G", payments::DukptUse::kTransaction,
       payments::kBadKsnText},
      {"a counter of 11 one-bits", bdk, "FFFF9876543210E007FF", payments::DukptUse::kPin,
       payments::kCounterOnesText},
      {"a counter of 0 for a transaction key", bdk, "FFFF9876543210E00000",
       payments::DukptUse::kTransaction, payments::kZeroCounterText},
      {"a single-length key", bdk.substr(0, 16), "FFFF9876543210E00001",
       payments::DukptUse::kTransaction, payments::kBadDukptKeyText},
      {"a triple-length key", bdk + bdk.substr(0, 16), "FFFF9876543210E00001",
       payments::DukptUse::kTransaction, payments::kBadDukptKeyText},
  };
  for (const auto& c : cases) {
    const calc::CalcOutcome derived = payments::DukptKey(c.key, false, c.ksn, c.use);
    EXPECT_FALSE(derived.bCompleted) << c.name;
    ASSERT_EQ(derived.messages.size(), 1u) << c.name;
    EXPECT_EQ(derived.messages[0].strText, c.fault) << c.name;
  }
  // Ten one-bits are the most a device uses, and allowed; the initial key needs no counter.
  EXPECT_TRUE(
      payments::DukptKey(bdk, false, "FFFF9876543210E003FF", payments::DukptUse::kPin).bCompleted);
  EXPECT_TRUE(payments::DukptKey(bdk, false, "FFFF9876543210E00000", payments::DukptUse::kInitial)
                  .bCompleted);
}

// The schemes' decimalisation on OpenSSL's result: the decimal digits, then the others
// less 10.
std::string ReferenceDecimalised(const std::string& block, std::size_t count) {
  // Two passes keep the order: all decimal digits first, then the letters. "1A2F" gives "12" and
  // then A as 0 and F as 5, so "1205". Letters must be capitals for the subtraction to work.
  std::string digits;
  for (const char c : block)
    if (c <= '9') digits += c;
  for (const char c : block)
    if (c > '9') digits += static_cast<char>(c - 'A' + '0');
  // No digit of the block is lost, so 16 are always there to cut from.
  return digits.substr(0, count);
}
std::string ReferenceCvv(const std::string& key, const std::string& pan, const std::string& expiry,
                         const std::string& code) {
  // The PAN, expiry and service code are joined and filled with zeros to two blocks. The longest
  // case drawn is 19 + 4 + 3 = 26 digits, so resize only adds.
  std::string data = pan + expiry + code;
  data.resize(32, '0');
  // Only the first block uses K1 alone. Its result is mixed into the second block, which then goes
  // through both halves of the key.
  const std::string first = DesBlock(key.substr(0, 16), data.substr(0, 16), DES_ENCRYPT);
  return ReferenceDecimalised(Ede2Block(key, Xor(first, data.substr(16))), 3);
}
std::string ReferencePvv(const std::string& key, const std::string& pan, const std::string& pvki,
                         const std::string& pin) {
  // The 11 digits before the PAN's last one, the key index and the first 4 digits of the PIN make
  // 16. PAN 1234567890123456 gives 56789012345. The PAN needs at least 12 digits, and PIN digits
  // after the fourth have no effect.
  const std::string tsp = pan.substr(pan.size() - 12, 11) + pvki + pin.substr(0, 4);
  return ReferenceDecimalised(Ede2Block(key, tsp), 4);
}
std::string ReferenceNaturalPin(const std::string& key, const std::string& validation,
                                const std::string& table, std::size_t length) {
  // A 16-digit key encrypts once and a 32-digit key three times, since this scheme is tested with
  // both.
  const std::string block =
      key.size() == 16 ? DesBlock(key, validation, DES_ENCRYPT) : Ede2Block(key, validation);
  std::string natural;
  // Each hex digit is an index into the 16-digit table: C takes the thirteenth digit. Only as many
  // digits are taken as the PIN is long.
  for (std::size_t i = 0; i < length; ++i) natural += table[des::DigitValue(block[i])];
  return natural;
}

TEST(CardValues, PublishedExamples) {
  const auto rows = testdata::ReadRows("card_values.tsv");
  ASSERT_EQ(rows.size(), 2u);
  for (const auto& row : rows) {
    // The fifth column packs two values around a colon: expiry date and service code for a CVV,
    // key index and PIN for a PVV.
    const std::string first = row[4].substr(0, row[4].find(':'));
    const std::string second = row[4].substr(row[4].find(':') + 1);
    const calc::CalcOutcome value =
        row[1] == "cvv" ? payments::CardVerificationValue(row[2], row[3], first, second)
                        : payments::PinVerificationValue(row[2], row[3], first, second);
    ASSERT_TRUE(value.bCompleted) << row[0];
    EXPECT_EQ(value.strResult, row[5]) << row[0];
  }
}

// 1,000 random cases of each against the same construction on OpenSSL's DES: random keys,
// PANs, expiry dates, service codes, PINs and decimalisation tables.
TEST(CardValues, EqualTheConstructionsOnOpenSsl) {
  std::mt19937_64 random(3624);
  const auto digits = [&](std::size_t count) { return testdata::RandomDigits(random, count); };
  for (int i = 0; i < 1000; ++i) {
    const std::string key = testdata::RandomHex(random, 32);
    const std::string pan = digits(12 + random() % 8);
    // YYMM, a date.
    const std::string month = std::to_string(101 + random() % 12).substr(1);
    // The month comes from a number between 101 and 112 with its first digit cut off, which keeps
    // the leading zero: 101 gives "01". It has to be a real month, because an expiry that is no
    // date is refused.
    const std::string expiry = digits(2) + month, code = digits(3), pvki = digits(1);
    const std::string pin = digits(4 + random() % 9);
    ASSERT_EQ(payments::CardVerificationValue(key, pan, expiry, code).strResult,
              ReferenceCvv(key, pan, expiry, code))
        << key << " " << pan;
    ASSERT_EQ(payments::PinVerificationValue(key, pan, pvki, pin).strResult,
              ReferencePvv(key, pan, pvki, pin))
        << key << " " << pan;
    const std::string pvk = testdata::RandomHex(random, 16 * (1 + random() % 2));
    const std::string table = digits(16);
    // The library builds the validation data from the PAN and a random pad digit. Both sides get
    // the same text, so this test compares the encryption and the table, not how the data is
    // built.
    const std::string validation = payments::ValidationData(pan, "0123456789ABCDEF"[random() % 16]);
    const std::string natural = ReferenceNaturalPin(pvk, validation, table, pin.size());
    ASSERT_EQ(payments::NaturalPin(pvk, validation, table, pin.size()).strResult, natural);
    const calc::CalcOutcome offset = payments::PinOffset(pvk, validation, table, pin);
    ASSERT_TRUE(offset.bCompleted);
    // The offset is what has to be added to the natural PIN, digit by digit and without carry:
    // natural digit 7 and offset 5 give PIN digit 12 % 10 = 2.
    for (std::size_t d = 0; d < pin.size(); ++d)
      ASSERT_EQ((natural[d] - '0' + offset.strResult[d] - '0') % 10, pin[d] - '0') << pin;
    // Closes the circle: the offset, put back with the same key, data and table, must give the PIN
    // it was made from.
    ASSERT_EQ(payments::PinFromOffset(pvk, validation, table, offset.strResult).strResult, pin);
  }
}

TEST(CardValues, RefusedByTheirFault) {
  const std::string key = "0123456789ABCDEFFEDCBA9876543210", pan = "1234567890123456";
  const std::string validation = payments::ValidationData(pan, 'F');
  const std::string table(payments::kDefaultDecimalisation);
  // Each call is wrong in one respect only, so the message can have only that cause. The expiry
  // 1913 is no date in either order, since both 19 and 13 are too high for a month, whereas 912
  // already fails on its length.
  ExpectRefusals({
      {"CVV, a single-length key",
       payments::CardVerificationValue(key.substr(0, 16), pan, "9912", "220"),
       payments::kBadValueKeyText},
      {"CVV, a PAN of 11 digits",
       payments::CardVerificationValue(key, "12345678901", "9912", "220"),
       payments::kBadCardPanText},
      {"CVV, a PAN with a letter",
       payments::CardVerificationValue(key, "123456789012345A", "9912", "220"),
       payments::kBadCardPanText},
      {"CVV, an expiry of 3 digits", payments::CardVerificationValue(key, pan, "912", "220"),
       payments::kBadExpiryText},
      {"CVV, an expiry of month 13 either way",
       payments::CardVerificationValue(key, pan, "1913", "220"), payments::kExpiryNoDateText},
      {"CVV, a service code of 4 digits", payments::CardVerificationValue(key, pan, "9912", "2201"),
       payments::kBadServiceCodeText},
      {"PVV, a PVKI of 2 digits", payments::PinVerificationValue(key, pan, "12", "4524"),
       payments::kBadPvkiText},
      {"PVV, a PIN of 3 digits", payments::PinVerificationValue(key, pan, "3", "452"),
       payments::kBadPinText},
      {"IBM 3624, a key of 20 digits",
       payments::NaturalPin(key.substr(0, 20), validation, table, 4), payments::kBadPvkText},
      {"IBM 3624, a table with a letter",
       payments::NaturalPin(key, validation, "012345678901234A", 4), payments::kBadTableText},
      {"IBM 3624, a table of 15 digits",
       payments::NaturalPin(key, validation, "012345678901234", 4), payments::kBadTableText},
      {"IBM 3624, validation data of 15 digits",
       payments::NaturalPin(key, validation.substr(1), table, 4), payments::kBadValidationText},
      {"IBM 3624, a length of 3", payments::NaturalPin(key, validation, table, 3),
       payments::kBadPinText},
      {"IBM 3624, an offset of 3 digits", payments::PinFromOffset(key, validation, table, "123"),
       payments::kBadOffsetText},
      {"IBM 3624, a PIN with a letter", payments::PinOffset(key, validation, table, "12A4"),
       payments::kBadPinText},
  });
}

// EMV Book 2's keys and cryptograms on the examples that the pyemv and psec libraries
// document: ICC master keys by options A and B, a common session key, an ARQC with EMV's
// padding (method 2), and ARPCs of methods 1 and 2.
TEST(Emv, PublishedExamples) {
  const auto rows = testdata::ReadRows("emv.tsv");
  ASSERT_EQ(rows.size(), 7u);
  for (const auto& row : rows) {
    const std::string& function = row[1];
    const std::string first = row[3].substr(0, row[3].find(':'));
    // A column with no colon needs its own case: find gives npos, npos + 1 wraps to 0, and the
    // second value would be the whole column again.
    const std::string second =
        row[3].find(':') == std::string::npos ? "" : row[3].substr(row[3].find(':') + 1);
    // The option is named for both kinds of master key, so these rows do not depend on the choice
    // by PAN length, which the check after the loop covers. A function name not listed is taken as
    // ARPC method 2.
    const calc::CalcOutcome outcome =
        function == "icc-a" ? payments::IccMasterKey(row[2], first, second, payments::IccOption::kA)
        : function == "icc-b"
            ? payments::IccMasterKey(row[2], first, second, payments::IccOption::kB)
        : function == "session" ? payments::SessionKey(row[2], first)
        : function == "arqc"    ? payments::Arqc(row[2], first, 2)
        : function == "arpc1"   ? payments::ArpcMethod1(row[2], first, second)
                                : payments::ArpcMethod2(row[2], first, second);
    ASSERT_TRUE(outcome.bCompleted) << row[0];
    EXPECT_EQ(outcome.strResult, row[4]) << row[0];
  }
  // By the PAN's length: B for the 17 digits above.
  EXPECT_EQ(payments::IccMasterKey(std::string(kDukptBdk), "99012345678901234", "45").strResult,
            "985EC4FD3EDF6162E31AF1C7D0543416");
}

std::string OddParity(const std::string& key) {
  // The lowest bit is flipped in each byte with an even count of ones: 03 becomes 02, while 01
  // stays. DES ignores that bit, so the key works the same and only its printed form changes.
  Bytes bytes = FromHex(key);
  for (unsigned char& byte : bytes)
    if (std::popcount(static_cast<unsigned>(byte)) % 2 == 0) byte ^= 1;
  return ToHex(bytes.data(), bytes.size());
}

// The same constructions on OpenSSL's DES and SHA-1: 1,000 random cases of each.
TEST(Emv, EqualsTheConstructionsOnOpenSsl) {
  std::mt19937_64 random(2000);
  const auto digits = [&](std::size_t count) { return testdata::RandomDigits(random, count); };
  for (int i = 0; i < 1000; ++i) {
    const std::string key = testdata::RandomHex(random, 32);
    const std::string pan = digits(12 + random() % 8), psn = digits(2);
    // Option A, or B for a long PAN.
    std::string y = pan + psn;
    if (pan.size() > 16) {
      // The PAN and its sequence number are packed two digits to a byte, so an odd count gets a
      // zero in front: 17 + 2 = 19 digits become 20.
      std::string x = y.size() % 2 ? "0" + y : y;
      const Bytes bytes = FromHex(x);
      unsigned char hash[SHA_DIGEST_LENGTH];
      SHA1(bytes.data(), bytes.size(), hash);
      const std::string hex = ToHex(hash, sizeof hash);
      // The hash's 40 hex digits are decimalised: decimal digits first, then letters less 10, and
      // the first 16 are kept. The key is thereby derived from decimal digits, as in option A.
      y.clear();
      for (const char c : hex)
        if (c <= '9') y += c;
      for (const char c : hex)
        if (c > '9') y += static_cast<char>(c - 'A' + '0');
      y = y.substr(0, 16);
    } else {
      // Zeros go in front up to 16 digits, so 12 + 2 = 14 gets two. The min keeps the unsigned
      // subtraction from wrapping when the PAN and sequence number make 18, where the next line
      // keeps the rightmost 16.
      y = std::string(16 - std::min<std::size_t>(16, y.size()), '0') + y;
      y = y.substr(y.size() - 16);
    }
    // The right half encrypts the same 8 bytes with every bit inverted, so that the two halves
    // differ. Parity is set last, over both halves.
    const std::string master =
        OddParity(Ede2Block(key, y) + Ede2Block(key, Xor(y, "FFFFFFFFFFFFFFFF")));
    ASSERT_EQ(payments::IccMasterKey(key, pan, psn).strResult, master) << pan << " " << psn;
    const std::string r = testdata::RandomHex(random, 16);
    // The two halves come from copies of the diversification value that differ only in the third
    // byte, F0 in one and 0F in the other. Whatever stood there before is overwritten.
    std::string f1 = r, f2 = r;
    f1.replace(4, 2, "F0");
    f2.replace(4, 2, "0F");
    const std::string session = OddParity(Ede2Block(master, f1) + Ede2Block(master, f2));
    ASSERT_EQ(payments::SessionKey(master, r).strResult, session) << r;
    // At least one byte, because a cryptogram over no data is refused.
    const std::string data = testdata::RandomHex(random, 2 * (1 + random() % 64));
    const int padding = 1 + static_cast<int>(random() % 2);
    // The cryptogram is the retail MAC, algorithm 3, under the session key. Only padding methods 1
    // and 2 are drawn.
    const std::string arqc = ReferenceMac(data, session, 3, padding);
    ASSERT_EQ(payments::Arqc(session, data, padding).strResult, arqc) << data;
    const std::string arc = testdata::RandomHex(random, 4);
    // Method 1 puts the 2-byte response code at the left of a zero block, mixes it with the ARQC
    // and encrypts the result once under the session key.
    ASSERT_EQ(payments::ArpcMethod1(session, arqc, arc).strResult,
              Ede2Block(session, Xor(arqc, arc + "000000000000")));
    const std::string csu = testdata::RandomHex(random, 8);
    // 0 to 8 bytes of proprietary data, empty included. Method 2 then takes the MAC over the ARQC,
    // the status update and this data, always with padding 2, and keeps the first 8 digits.
    const std::string proprietary = testdata::RandomHex(random, 2 * (random() % 9));
    ASSERT_EQ(payments::ArpcMethod2(session, arqc, csu, proprietary).strResult,
              ReferenceMac(arqc + csu + proprietary, session, 3, 2).substr(0, 8));
  }
}

TEST(Emv, RefusedByTheirFault) {
  const std::string key(kDukptBdk);
  // Everything else in each call is well formed. A PAN of 16 digits is still too short for option
  // B when that is asked for by name, although the choice by length would quietly take option A.
  ExpectRefusals({
      {"a single-length key", payments::IccMasterKey(key.substr(0, 16), "1234567890123456", "01"),
       payments::kBadEmvKeyText},
      {"a PAN of 20 digits", payments::IccMasterKey(key, "12345678901234567890", "01"),
       payments::kBadEmvPanText},
      {"a PSN of 1 digit", payments::IccMasterKey(key, "1234567890123456", "1"),
       payments::kBadEmvPanText},
      {"option B of a short PAN",
       payments::IccMasterKey(key, "1234567890123456", "01", payments::IccOption::kB),
       payments::kBadEmvOptionText},
      {"an ATC of 3 digits", payments::SessionKey(key, "001"), payments::kBadDiversificationText},
      {"an ARQC of 15 digits", payments::ArpcMethod1(key, "FA624250B008B59", "0000"),
       payments::kBadArqcText},
      {"an ARC of 2 digits", payments::ArpcMethod1(key, "FA624250B008B59A", "00"),
       payments::kBadArcText},
      {"a CSU of 6 digits", payments::ArpcMethod2(key, "FA624250B008B59A", "000000"),
       payments::kBadCsuText},
      {"odd data", payments::Arqc(key, "ABC", 1), payments::kBadMacDataText},
      {"no data: a cryptogram of nothing", payments::Arqc(key, "", 1),
       payments::kEmptyArqcDataText},
  });
}

// TR-31:2018's key blocks of versions A, B and C: each unwrapped to its key and check value,
// and the one whose fill is printed wrapped again to the very block.
TEST(KeyBlock, PublishedExamples) {
  const auto rows = testdata::ReadRows("tr31.tsv");
  ASSERT_EQ(rows.size(), 4u);
  for (const auto& row : rows) {
    std::string header;
    const calc::CalcOutcome key = payments::UnwrapKeyBlock(row[1], row[2], &header);
    ASSERT_TRUE(key.bCompleted) << row[0] << " " << key.messages.at(0).strText;
    EXPECT_EQ(key.strResult, row[3]) << row[0];
    if (row[4] != "-") {
      EXPECT_EQ(payments::KeyCheckValue(key.strResult, calc::kDouble).strResult, row[4]) << row[0];
    }
    // Searching backwards from position 0 can match only at the start, so this asks whether the
    // header that was returned is the beginning of the block.
    EXPECT_EQ(row[2].rfind(header, 0), 0u) << row[0];
  }
  // The third row is taken by its place, so the order of the table matters. The header is given
  // with 0000 as its length, and its one optional block states its own length as hex 18, which is
  // 24 characters.
  EXPECT_EQ(payments::WrapKeyBlock(rows[2][1], "C0000B0TX12S0100KS1800604B120F9292800000",
                                   rows[2][3], "8546A8ED98D1")
                .strResult,
            rows[2][2]);
}

// TR-31:2018 A.7.4: an AES-128 key in a version D block under an AES-256 KBPK, its fill as
// printed; wrapped to the very block, unwrapped to its key, whose CMAC check value is the
// one printed. Under the TDEA versions an AES key is refused.
TEST(KeyBlock, PublishedExampleOfVersionD) {
  const std::string kbpk = "88E1AB2A2E3DD38C1FA039A536500CC8A87AB9D62DC92C01058FA79F44657DE6";
  const std::string key = "3F419E1CB7079442AA37474C2EFBF8B8";
  const std::string block =
      "D0112P0AE00E0000B82679114F470F540165EDFBF7E250FCEA43F810D215F8D207E2E417C07156A2"
      "7E8E31DA05F7425509593D03A457DC34";
  // Two bytes of length, 16 of key and 14 of fill make 32, two whole AES blocks, so the fill is 28
  // digits.
  EXPECT_EQ(payments::KeyBlockFillDigits(kbpk, key, false, 'D'), 28u);
  // The length field goes in as 0000 and comes out as 0112: 16 characters of header, 64 of
  // encrypted key and 32 of MAC.
  EXPECT_EQ(payments::WrapKeyBlock(kbpk, "D0000P0AE00E0000", key, "1C2965473CE206BB855B01533782")
                .strResult,
            block);
  std::string header;
  const calc::CalcOutcome back = payments::UnwrapKeyBlock(kbpk, block, &header);
  ASSERT_TRUE(back.bCompleted) << back.messages.at(0).strText;
  EXPECT_EQ(back.strResult, key);
  EXPECT_EQ(header, "D0112P0AE00E0000");
  EXPECT_EQ(payments::AesCheckValue(key, 6, false).strResult, "08793E");
  EXPECT_EQ(payments::WrapKeyBlock(kbpk.substr(0, 32), "B0000P0AE00E0000", key, "000000000000")
                .StoppedBy(),
            calc::Fault::kBlockAlgorithm);
}

// Version D's round trip for each AES KBPK size, with AES and TDEA keys, optional blocks and
// a hidden length; any changed bit refused.
TEST(KeyBlock, VersionDWrapThenUnwrap) {
  std::mt19937_64 random(0xD);
  for (int i = 0; i < 300; ++i) {
    const std::string kbpk = testdata::RandomHex(random, 32 + 16 * (i % 3));
    const bool aes = random() % 2 == 0;
    // AES keys of 32, 48 or 64 digits, or TDEA keys of 16, 32 or 48. The header's algorithm letter
    // has to agree with this choice, or the wrap is refused.
    const std::size_t digits = aes ? 32 + 16 * (random() % 3) : 16 * (1 + random() % 3);
    // A key may not be longer than the key that protects it, so such draws are passed over and
    // fewer than 300 rounds reach the checks.
    if (digits > kbpk.size()) continue;
    const std::string key = testdata::RandomHex(random, digits);
    payments::KeyBlockExtras extras;
    extras.checkValues = i % 2 == 0;
    extras.hideLength = i % 3 == 0;
    if (i % 5 == 0) extras.keySet = "00604B120F9292800000";
    const std::string header = std::string("D0000K0") +
                               (aes            ? "A"
                                : digits == 16 ? "D"
                                               : "T") +
                               "B00E0000";
    // The fill's size is asked for and not fixed, because it depends on the key's length, on
    // whether that length is hidden and on the version's cipher block.
    const std::string fill = testdata::RandomHex(
        random, payments::KeyBlockFillDigits(kbpk, key, extras.hideLength, 'D'));
    const calc::CalcOutcome block = payments::WrapKeyBlock(kbpk, header, key, fill, extras);
    ASSERT_TRUE(block.bCompleted) << header << " " << block.messages.at(0).strText;
    std::string head;
    const calc::CalcOutcome back = payments::UnwrapKeyBlock(kbpk, block.strResult.view(), &head);
    ASSERT_TRUE(back.bCompleted) << block.strResult.view();
    ASSERT_EQ(back.strResult, key);
    // With optional blocks the header still has to end on a whole AES block, where the other
    // versions need only 8 characters.
    ASSERT_EQ(head.size() % 16, 0u) << head;
    std::string changed(block.strResult.view());
    // Starts after the fixed header, so the change falls on an optional block, the encrypted key
    // or the MAC. Writing 1 over 0, and 0 over anything else, always makes a difference.
    const std::size_t at = 16 + random() % (changed.size() - 16);
    changed[at] = changed[at] == '0' ? '1' : '0';
    ASSERT_FALSE(payments::UnwrapKeyBlock(kbpk, changed, nullptr).bCompleted) << at;
  }
}

// 1,000 random keys, KBPKs and headers of each version: wrapped, then unwrapped, each gives
// its key back; with any one bit of the block changed, it is refused.
TEST(KeyBlock, WrapThenUnwrapAndEveryChangedBitRefused) {
  std::mt19937_64 random(31);
  // Usages with a mode of use that TR-31 pairs them with.
  const char* usages[] = {"B0X", "D0E", "K0B", "M0C", "M1G", "M3V", "P0E", "V0C", "V2V"};
  for (const char version : {'A', 'B', 'C'}) {
    for (int i = 0; i < 1000; ++i) {
      const std::string kbpk = testdata::RandomHex(random, 16 * (2 + random() % 2));
      // Draws no more parts than the KBPK has, so unlike the version D test no round has to be
      // skipped.
      const std::string key = testdata::RandomHex(random, 16 * (1 + random() % (kbpk.size() / 16)));
      const std::string usage = usages[random() % 9];
      const std::string header = std::string(1, version) + "0000" + usage.substr(0, 2) +
                                 (key.size() == 16 ? "D" : "T") + usage.substr(2) +
                                 testdata::RandomDigits(random, 1) + "0" +
                                 std::string(1, "ENS"[random() % 3]) + "0000";
      // 12 digits are 6 bytes, which with the 2 length bytes make one DES block, so the fill suits
      // a key of any number of whole DES blocks.
      const calc::CalcOutcome block =
          payments::WrapKeyBlock(kbpk, header, key, testdata::RandomHex(random, 12));
      ASSERT_TRUE(block.bCompleted) << header;
      const calc::CalcOutcome back = payments::UnwrapKeyBlock(kbpk, block.strResult, nullptr);
      ASSERT_TRUE(back.bCompleted) << block.strResult.view();
      ASSERT_EQ(back.strResult, key);
      // One bit of one character changed, the character kept a hex digit, or a letter or
      // digit in the header.
      std::string changed = Text(block.strResult);
      const std::size_t at = random() % changed.size();
      const char was = changed[at];
      // Flips one of the lowest three bits. None of them is the bit that tells capitals from small
      // letters, so A cannot become a, which might be read as the same digit.
      changed[at] = static_cast<char>(was ^ (1 << (random() % 3)));
      // A flip can leave the hex digits, as F becomes G. After the header that would be refused as
      // a bad character before the MAC is tried, so a plain 0 or 1 is written instead. In the
      // header the flipped character stands.
      if (changed[at] == was || (at >= 16 && des::DigitValue(changed[at]) < 0))
        changed[at] = was == '0' ? '1' : '0';
      ASSERT_FALSE(payments::UnwrapKeyBlock(kbpk, changed, nullptr).bCompleted)
          << block.strResult.view() << " at " << at;
    }
  }
}

TEST(KeyBlock, RefusedByTheirFault) {
  const std::string kbpk = "89E88CF7931444F334BD7547FC3F380C";
  const std::string block =
      "A0072P0TE00E0000F5161ED902807AF26F1D62263644BD24192FDB3193C730301CEE8701";
  // The block is cut up by the places of its header fields: length at 1 to 4, exportability at 11,
  // optional block count at 12 and 13. Any such change would break the MAC as well, so the faults
  // expected here also show that the form is checked before the MAC. Only a wrong KBPK gets as far
  // as the MAC.
  ExpectRefusals({
      {"a single-length KBPK", payments::UnwrapKeyBlock(kbpk.substr(0, 16), block, nullptr),
       payments::kBadKbpkText},
      {"version E", payments::UnwrapKeyBlock(kbpk, "E" + block.substr(1), nullptr),
       payments::kBlockVersionText},
      {"a length field of 0071", payments::UnwrapKeyBlock(kbpk, "A0071" + block.substr(5), nullptr),
       payments::kBlockLengthText},
      {"a block cut short", payments::UnwrapKeyBlock(kbpk, block.substr(0, 70), nullptr),
       payments::kBlockLengthText},
      {"exportability Q",
       payments::UnwrapKeyBlock(kbpk, block.substr(0, 11) + "Q" + block.substr(12), nullptr),
       payments::kBlockExportabilityText},
      {"a payload with a letter that is no hex digit",
       payments::UnwrapKeyBlock(kbpk, block.substr(0, 20) + "G" + block.substr(21), nullptr),
       payments::kBlockPayloadText},
      {"a count of one optional block, and none",
       payments::UnwrapKeyBlock(kbpk, block.substr(0, 12) + "01" + block.substr(14), nullptr),
       payments::kBlockOptionalBlocksText},
      {"another KBPK", payments::UnwrapKeyBlock("0123456789ABCDEFFEDCBA9876543210", block, nullptr),
       payments::kBlockMacText},
      {"a key longer than the KBPK",
       payments::WrapKeyBlock(kbpk, "A0000P0TE00E0000", kbpk + kbpk.substr(0, 16), "000000000000"),
       payments::kBadWrappedKeyText},
      {"a fill of 10 digits", payments::WrapKeyBlock(kbpk, "A0000P0TE00E0000", kbpk, "0000000000"),
       payments::kBadFillText12},
  });
  // The header as TR-31's tables allow it, the key as its algorithm is long.
  const auto wrap = [&](const std::string& header, const std::string& key) {
    // A fill of 12 digits suits both key lengths used below, so the header alone decides whether
    // the wrap is refused.
    return payments::WrapKeyBlock(kbpk, header, key, "000000000000");
  };
  ExpectRefusals({
      {"an AES key under version B", wrap("B0000P0AE00E0000", kbpk), payments::kBlockAlgorithmText},
      {"algorithm D with a 32-digit key", wrap("B0000P0DE00E0000", kbpk),
       payments::kBlockKeyAlgorithmText},
      {"algorithm T with a 16-digit key", wrap("B0000P0TE00E0000", kbpk.substr(0, 16)),
       payments::kBlockKeyAlgorithmText},
      {"a MAC key that encrypts", wrap("B0000M3TE00E0000", kbpk), payments::kBlockModeOfUseText},
      {"a PIN key that generates", wrap("B0000P0TG00E0000", kbpk), payments::kBlockModeOfUseText},
      {"a usage in small letters", wrap("B0000p0TE00E0000", kbpk), payments::kBlockUsageText},
      {"an unknown usage", wrap("B0000ZZTE00E0000", kbpk), payments::kBlockUsageText},
  });
  // 9Z is in no table of usages, like ZZ above, but a usage that starts with a digit is left to
  // private agreement and goes through.
  EXPECT_TRUE(wrap("B00009ZTE00E0000", kbpk).bCompleted) << "a proprietary usage";
}

// Optional blocks on wrap: a key set, the check values of the key and of the KBPK, a padding
// block to a whole block of the header, and a key padded as long as the KBPK; each block
// unwraps to its key, and a check value that disagrees refuses it.
TEST(KeyBlock, OptionalBlocksWrappedAndChecked) {
  const std::string kbpk = "89E88CF7931444F334BD7547FC3F380C23456789ABCDEF01";
  const std::string key = "F039121BEC83D26B169BDCD5B22AAF8F";
  for (const char version : {'A', 'B', 'C'}) {
    // The three low bits of extra switch the key set, the check values and the hidden length, so
    // that 0 to 7 tries every combination.
    for (int extra = 0; extra < 8; ++extra) {
      payments::KeyBlockExtras extras;
      if (extra & 1) extras.keySet = "00604B120F9292800000";
      extras.checkValues = (extra & 2) != 0;
      extras.hideLength = (extra & 4) != 0;
      const std::string header = std::string(1, version) + "0000P0TE00E0000";
      // The fill is all A: the test is about lengths and optional blocks, so only its size has to
      // be right.
      const std::string fill(payments::KeyBlockFillDigits(kbpk, key, extras.hideLength), 'A');
      const calc::CalcOutcome block = payments::WrapKeyBlock(kbpk, header, key, fill, extras);
      ASSERT_TRUE(block.bCompleted) << version << extra << " " << block.messages.at(0).strText;
      const std::string text(block.strResult.view());
      std::string head;
      const calc::CalcOutcome back = payments::UnwrapKeyBlock(kbpk, text, &head);
      ASSERT_TRUE(back.bCompleted) << text;
      EXPECT_EQ(back.strResult, key);
      EXPECT_EQ(head.size() % 8, 0u) << head;
      // KS is the block's name and 18 its length in hex: 2 + 2 + 20 = 24 characters. It must be
      // there when it was asked for and absent when it was not.
      EXPECT_EQ(head.find("KS1800604B120F9292800000") != std::string::npos, (extra & 1) != 0);
      // In the same way 0C is 12 characters: the name, the length, two digits 00 and the 6 digits
      // of the check value. The value is worked out by KeyCheckValue and not written out here.
      EXPECT_EQ(
          head.find("KC0C00" +
                    std::string(payments::KeyCheckValue(key, calc::kDouble).strResult.view())) !=
              std::string::npos,
          extras.checkValues)
          << head;
      // Hidden, the key's data is as long as the KBPK's would be.
      EXPECT_EQ(text.size() - head.size(),
                (extras.hideLength ? 4 + 48 + 12 : 4 + 32 + 12) + (version == 'B' ? 16 : 8));
    }
  }
  // A block whose MAC holds but whose KC or KP names another key's check value, as a tool
  // that wrote them wrong makes it: refused by the check value, and no key given.
  for (const std::string blocks : {"KC0C00ABCDEFPB04", "KP0C00ABCDEFPB04"}) {
    // The count 02 covers the check value block of 12 characters and an empty padding block of 4,
    // which together bring the header to 32.
    const std::string header = "B0000P0TE00E0200" + blocks;
    // The wrap takes optional blocks written in the header as they stand, so the wrong check value
    // is covered by a correct MAC. The unwrap therefore gets past the MAC and has to find the
    // disagreement itself.
    const calc::CalcOutcome block = payments::WrapKeyBlock(kbpk, header, key, "AAAAAAAAAAAA");
    ASSERT_TRUE(block.bCompleted) << blocks;
    const calc::CalcOutcome back = payments::UnwrapKeyBlock(kbpk, block.strResult.view(), nullptr);
    EXPECT_FALSE(back.bCompleted) << blocks;
    EXPECT_EQ(back.StoppedBy(), calc::Fault::kBlockCheckValue) << blocks;
    EXPECT_EQ(back.strResult, "");
  }
}

}  // namespace
