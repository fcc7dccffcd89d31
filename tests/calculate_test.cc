// The Calculate command: published vectors end to end, its checks and messages, the key
// expansion table, and the chaining properties.
#include "calc/calculate.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <type_traits>
#include <vector>

#include "des/bits.h"
#include "kat_vectors.h"
#include "tests/secret_text.h"

namespace {

using calc::CalcMessage;
using calc::CalcOutcome;
using calc::MessageIcon;

// Key buffers that show whether the command wrote them.
struct Material : calc::KeyBuffers {
  // Fills each buffer with a marker that no key text could be, so a test can tell a buffer left
  // alone from one that was written, even if written empty.
  Material() {
    for (char* buffer : {keyHex, keyBits, preparedKey}) std::strcpy(buffer, "unset");
  }
};

// The selections as the dialog's numbers (out of range too) or as their names.
template <class A, class K, class M>
CalcOutcome Calc(const std::string& data, const std::string& key, A action, K keyLength, M method,
                 Material& material) {
  // The casts accept an int as well as the named value, so numbers such as 7 or -1 reach Calculate
  // and its own range checks are what gets tested. No IV is passed here; tests that need one call
  // calc::Calculate directly.
  return calc::Calculate(data, key, calc::Action(action), calc::KeyLength(keyLength),
                         calc::Method(method), material.View());
}

// For tests that look only at the outcome: the key buffers are fresh for each call and dropped
// with it, so no key material passes between calls.
template <class A, class K, class M>
CalcOutcome Calc(const std::string& data, const std::string& key, A action, K keyLength, M method) {
  Material material;
  return Calc(data, key, action, keyLength, method, material);
}

// The three selections are types of their own: two swapped, or the dialog's bare numbers,
// do not compile.
using CalculateFunction = decltype(&calc::Calculate);
// Default arguments do not count when a call goes through a function pointer type, so the IV has
// to be listed here although Calc leaves it out.
static_assert(
    std::is_invocable_v<CalculateFunction, std::string_view, std::string_view, calc::Action,
                        calc::KeyLength, calc::Method, calc::KeyMaterial, std::string_view>);
// Key length and method change places here. This assertion fails as soon as the two become plain
// integers or convert into each other.
static_assert(
    !std::is_invocable_v<CalculateFunction, std::string_view, std::string_view, calc::Action,
                         calc::Method, calc::KeyLength, calc::KeyMaterial, std::string_view>);
static_assert(!std::is_invocable_v<CalculateFunction, std::string_view, std::string_view, int, int,
                                   int, calc::KeyMaterial, std::string_view>);

// The texts as the system shows them, written out: a misspelling in the code must show.
const CalcMessage kBadData{"Please properly define field Data.\t", MessageIcon::kWarning};
// The warning icon does not tell whether the command goes on: this message and kBadData stop it,
// while kOnly16 and kOnly32 are given and the calculation still completes.
const CalcMessage kBadKey{"Please properly define field Key.\t", MessageIcon::kWarning};
const CalcMessage kOnly16{"Only left 16 symbols will be taken.\t", MessageIcon::kWarning};
const CalcMessage kOnly32{"Only left 32 symbols will be taken.\t", MessageIcon::kWarning};
const CalcMessage kBadAction{"Undefinite action selected.\t", MessageIcon::kError};
const CalcMessage kBadKeyLength{"Undefinite key length selected.\t", MessageIcon::kError};
const CalcMessage kBadMethod{"Undefinite chaining method selected.\t", MessageIcon::kError};

// Each key is the one before it rotated left by one byte, so the three differ and a group dropped,
// repeated or put in the wrong place changes the result. Joined, they make key texts of 32 and 48
// digits.
const std::string kK1 = "0123456789ABCDEF", kK2 = "23456789ABCDEF01", kK3 = "456789ABCDEF0123";
// The first and third blocks are equal on purpose: ECB turns them into equal results, and CBC
// makes each depend on what came before.
const std::string kBlock = "5468652071756663", kThreeBlocks = kBlock + "0123456789ABCDEF" + kBlock;

TEST(Calculate, PublishedVectorsBothWays) {
  const auto vectors = testdata::LoadKatVectors();
  // The exact count guards the loop: a vector file that is cut short or not found would otherwise
  // let the test pass with little or nothing checked.
  ASSERT_EQ(vectors.size(), 545u);
  for (const auto& v : vectors) {
    SCOPED_TRACE(v.source);
    const CalcOutcome encrypted = Calc(v.data, v.key, calc::kEncrypt, v.KeyLength(), v.Method());
    // No vector's key is longer than its selection takes, so not even a truncation warning may
    // appear.
    EXPECT_TRUE(encrypted.messages.empty());
    EXPECT_EQ(encrypted.strResult, v.result);
    const CalcOutcome decrypted = Calc(v.result, v.key, calc::kDecrypt, v.KeyLength(), v.Method());
    EXPECT_EQ(decrypted.strResult, v.data);
  }
}

// The rows fix the order of the checks: data, then key, then the truncation warning, then the
// selections. Data of 17 digits with the key "1" reports only the data, and 32 digits under Single
// with action -1 gives the warning first and the action error after it.
TEST(Calculate, ChecksAndMessagesInOrder) {
  struct Case {
    const char* name;
    std::string data, key;
    int action, keyLength, method;
    std::vector<CalcMessage> messages;
    bool completed;
  } const cases[] = {
      {"both empty: only the Data message", "", "", 0, 1, 0, {kBadData}, false},
      {"data of 15", kBlock.substr(1), kK1, 0, 0, 0, {kBadData}, false},
      {"data of 17, key bad too", kBlock + "0", "1", 0, 0, 0, {kBadData}, false},
      {"lower-case data", "546865207175666a", kK1, 0, 0, 0, {kBadData}, false},
      {"data with a space", "54686520 7175666", kK1, 0, 0, 0, {kBadData}, false},
      {"key of 24", kBlock, kK1 + "01234567", 0, 1, 0, {kBadKey}, false},
      {"empty key", kBlock, "", 0, 1, 0, {kBadKey}, false},
      {"lower-case key", kBlock, "0123456789abcdef", 0, 0, 0, {kBadKey}, false},
      {"key of 64", kBlock, kK1 + kK2 + kK3 + kK1, 0, 2, 0, {kBadKey}, false},
      // The whole message table: key length against the key-length selection.
      {"16 under Single", kBlock, kK1, 0, 0, 0, {}, true},
      {"16 under Double: no message", kBlock, kK1, 0, 1, 0, {}, true},
      {"16 under Triple", kBlock, kK1, 0, 2, 1, {}, true},
      {"32 under Single", kBlock, kK1 + kK2, 0, 0, 0, {kOnly16}, true},
      {"32 under Double", kBlock, kK1 + kK2, 1, 1, 1, {}, true},
      {"32 under Triple", kBlock, kK1 + kK2, 0, 2, 0, {}, true},
      {"48 under Single", kBlock, kK1 + kK2 + kK3, 0, 0, 1, {kOnly16}, true},
      {"48 under Double", kBlock, kK1 + kK2 + kK3, 1, 1, 0, {kOnly32}, true},
      {"48 under Triple", kBlock, kK1 + kK2 + kK3, 0, 2, 0, {}, true},
      {"bad action", kBlock, kK1, 2, 0, 0, {kBadAction}, false},
      {"truncation, then bad action", kBlock, kK1 + kK2, -1, 0, 0, {kOnly16, kBadAction}, false},
      {"bad key length", kBlock, kK1, 0, 3, 0, {kBadKeyLength}, false},
      {"negative key length", kBlock, kK1, 0, -1, 0, {kBadKeyLength}, false},
      {"bad method", kBlock, kK1, 0, 0, 2, {kBadMethod}, false},
      {"negative method", kBlock, kK1, 0, 0, -1, {kBadMethod}, false},
      {"data first, whatever the selections", "", kK1, 7, 7, 7, {kBadData}, false},
  };
  for (const auto& c : cases) {
    const CalcOutcome outcome = Calc(c.data, c.key, c.action, c.keyLength, c.method);
    EXPECT_EQ(outcome.messages, c.messages) << c.name;
    EXPECT_EQ(outcome.bCompleted, c.completed) << c.name;
    // Nothing is padded or added: a completed command returns as many digits as it was given, and
    // a stopped one returns none.
    EXPECT_EQ(outcome.strResult.size(), c.completed ? c.data.size() : 0u) << c.name;
  }
}

TEST(Calculate, EveryMessageEndsWithOneTab) {
  for (const auto text : {calc::kBadDataText, calc::kBadKeyText, calc::kOnly16Text,
                          calc::kOnly32Text, calc::kBadActionText, calc::kBadKeyLengthText,
                          calc::kBadMethodText, calc::kBadIvText, calc::kEngineRefusedText}) {
    // Stops the test here because back() on an empty text is undefined.
    ASSERT_FALSE(text.empty());
    EXPECT_EQ(text.back(), '\t');
    EXPECT_NE(text[text.size() - 2], '\t');
  }
}

// Compares results rather than key buffers, so it holds however the key is laid out inside. The
// row of equal groups works because encrypt, decrypt, encrypt under one key cancels down to a
// single encryption.
TEST(Calculate, KeyExpansionTable) {
  // Each row: a key and selection, and the key whose result it must equal.
  struct Case {
    const char* name;
    std::string key;
    int keyLength;
    std::string sameAsKey;
    int sameAsKeyLength;
  } const cases[] = {
      {"16 under Double is Single", kK1, 1, kK1, 0},
      {"16 under Triple is Single", kK1, 2, kK1, 0},
      {"32 under Single is K1", kK1 + kK2, 0, kK1, 0},
      {"32 under Triple is Double", kK1 + kK2, 2, kK1 + kK2, 1},
      {"32 under Double is K1 K2 K1", kK1 + kK2, 1, kK1 + kK2 + kK1, 2},
      {"48 under Single is K1", kK1 + kK2 + kK3, 0, kK1, 0},
      {"48 under Double is its first 32", kK1 + kK2 + kK3, 1, kK1 + kK2, 1},
      {"48 of equal groups is Single", kK2 + kK2 + kK2, 2, kK2, 0},
  };
  for (const auto& c : cases) {
    // Three blocks under both methods, so a key that went wrong after the first block would show
    // as well.
    for (calc::Method method : {calc::kEcb, calc::kCbc}) {
      EXPECT_EQ(Calc(kThreeBlocks, c.key, 0, c.keyLength, method).strResult,
                Calc(kThreeBlocks, c.sameAsKey, 0, c.sameAsKeyLength, method).strResult)
          << c.name;
    }
  }
}

TEST(Calculate, WritesTheKeyMaterialItUsed) {
  Material material;
  Calc(kBlock, kK1 + kK2 + kK3, calc::kEncrypt, calc::kDouble, calc::kEcb, material);
  // Double keeps the first 32 of the 48 digits, dropping K3, and then repeats K1 as the third key.
  EXPECT_EQ(std::string(material.keyHex), kK1 + kK2 + kK1);
  // 48 hex digits at 4 bits each make 192. The prepared key leaves out the 8 parity bits of each
  // 64-bit key, which gives 3 times 56, or 168.
  EXPECT_EQ(std::strlen(material.keyBits), 192u);
  EXPECT_EQ(std::strlen(material.preparedKey), 168u);

  // The same buffers are used again, so this also shows that a 16-digit key replaces the longer
  // one completely: 56 bits remain, with no tail of the earlier 168. The key is prepared before
  // the action is checked.
  Calc(kBlock, kK1, 9, calc::kSingle, calc::kEcb, material);  // stops at the action
  EXPECT_EQ(std::string(material.keyHex), kK1);
  EXPECT_EQ(std::strlen(material.preparedKey), 56u);

  // One call fails on the data and the other on the key. Both must stop before anything is
  // written, so the marker survives the two calls.
  Material untouched;
  Calc("", kK1, calc::kEncrypt, calc::kSingle, calc::kEcb, untouched);
  Calc(kBlock, "12", calc::kEncrypt, calc::kSingle, calc::kEcb, untouched);
  EXPECT_STREQ(untouched.keyHex, "unset");
  EXPECT_STREQ(untouched.preparedKey, "unset");
}

// Runs 3 key texts by 3 key lengths by 2 methods, 18 combinations, including those where the key
// is cut or expanded.
TEST(Calculate, DecryptingTheResultGivesTheDataBack) {
  for (const std::string& key : {kK1, kK1 + kK2, kK1 + kK2 + kK3}) {
    for (calc::KeyLength keyLength : {calc::kSingle, calc::kDouble, calc::kTriple}) {
      for (calc::Method method : {calc::kEcb, calc::kCbc}) {
        SCOPED_TRACE(key + " " + std::to_string(calc::NumberOf(keyLength)) + " " +
                     std::to_string(calc::NumberOf(method)));
        const CalcOutcome there = Calc(kThreeBlocks, key, calc::kEncrypt, keyLength, method);
        const CalcOutcome back =
            Calc(Text(there.strResult), key, calc::kDecrypt, keyLength, method);
        EXPECT_EQ(back.strResult, kThreeBlocks);
        EXPECT_EQ(back.messages, there.messages);  // a truncation warning shows again
        // Results must be upper-case hex, because Calculate refuses lower-case data and could not
        // take its own result back.
        EXPECT_EQ(there.strResult.view().find_first_not_of("0123456789ABCDEF"), std::string::npos);
      }
    }
  }
}

TEST(Calculate, ChainingMethods) {
  const std::string key = kK1 + kK2;
  // ECB under the double key, used below as the single-block step from which CBC is rebuilt by
  // hand.
  auto ecb = [&](const std::string& data) {
    return Text(Calc(data, key, 0, calc::kDouble, 0).strResult);
  };
  const std::string equal = ecb(kBlock + kBlock + kBlock);
  EXPECT_EQ(equal, equal.substr(0, 16) + equal.substr(0, 16) + equal.substr(0, 16));

  // CBC in one call equals CBC block by block: each block is the ECB encryption of itself
  // xor the previous result block; the first is ECB alone (all-zero IV).
  const std::string p1 = kThreeBlocks.substr(0, 16), p2 = kThreeBlocks.substr(16, 16),
                    p3 = kThreeBlocks.substr(32, 16);
  const std::string c1 = ecb(p1);
  // The chain feeds each result into the next input, so c1, c2 and c3 must be computed in this
  // order. Both arguments are 16 hex digits, which is why the result of XorHex is dereferenced
  // unchecked.
  const std::string c2 = ecb(*des::XorHex(p2, c1));
  const std::string c3 = ecb(*des::XorHex(p3, c2));
  EXPECT_EQ(Calc(kThreeBlocks, key, calc::kEncrypt, calc::kDouble, calc::kCbc).strResult,
            c1 + c2 + c3);
  EXPECT_EQ(Calc(c1 + c2 + c3, key, calc::kDecrypt, calc::kDouble, calc::kCbc).strResult,
            kThreeBlocks);
}

// FIPS 81's CBC example with its own IV, both ways; an IV that is not 16 digits stops the
// command; under ECB the IV is not looked at.
TEST(Calculate, InitialisationVector) {
  const std::string key = "0123456789ABCDEF", iv = "1234567890ABCDEF";
  const std::string plain =
      "4E6F772069732074"
      "68652074696D6520"
      "666F7220616C6C20";
  const std::string cipher =
      "E5C7CDDE872BF27C"
      "43E934008C389C0F"
      "683788499A7C05F6";
  Material material;
  // Calls Calculate directly because the Calc helpers have no parameter for an IV.
  auto run = [&](const std::string& data, calc::Action action, calc::Method method,
                 const std::string& withIv) {
    return calc::Calculate(data, key, action, calc::kSingle, method, material.View(), withIv);
  };
  EXPECT_EQ(run(plain, calc::kEncrypt, calc::kCbc, iv).strResult, cipher);
  EXPECT_EQ(run(cipher, calc::kDecrypt, calc::kCbc, iv).strResult, plain);
  EXPECT_EQ(run(plain, calc::kEncrypt, calc::kCbc, std::string(16, '0')).strResult,
            run(plain, calc::kEncrypt, calc::kCbc, "").strResult);
  // The text given as IV would stop a CBC command, yet ECB completes. The first block also differs
  // from the CBC one above, where the IV was mixed in.
  EXPECT_EQ(run(plain, calc::kEncrypt, calc::kEcb, "not looked at").strResult,
            "3FA40E8A984D4815"
            "6A271787AB8883F9"
            "893D51EC4B563B53");
  // One digit short with 15, lower-case letters, and two digits too many with 18.
  for (const std::string bad : {"1234567890ABCDE", "1234567890abcdef", "1234567890ABCDEF00"}) {
    const CalcOutcome outcome = run(plain, calc::kEncrypt, calc::kCbc, bad);
    EXPECT_FALSE(outcome.bCompleted) << bad;
    // The parentheses keep the commas inside the braces from splitting the macro's arguments.
    // Unlike bad data or a bad key, a bad IV is reported with the error icon.
    EXPECT_EQ(outcome.messages,
              (std::vector<CalcMessage>{{"Please properly define the IV.\t", MessageIcon::kError}}))
        << bad;
  }
}

TEST(Calculate, LongerDataRunsBlockByBlock) {
  const std::string five = kThreeBlocks + kBlock + kBlock;
  const CalcOutcome outcome = Calc(five, kK1, calc::kEncrypt, calc::kSingle, calc::kCbc);
  ASSERT_TRUE(outcome.bCompleted);
  // Five blocks of 16 digits.
  EXPECT_EQ(outcome.strResult.size(), 80u);
  EXPECT_EQ(Calc(Text(outcome.strResult), kK1, calc::kDecrypt, calc::kSingle, calc::kCbc).strResult,
            five);
}

TEST(Calculate, SamePressTwiceGivesTheSame) {
  const CalcOutcome first = Calc(kThreeBlocks, kK1 + kK2 + kK3, 0, calc::kDouble, calc::kCbc);
  const CalcOutcome second = Calc(kThreeBlocks, kK1 + kK2 + kK3, 0, calc::kDouble, calc::kCbc);
  EXPECT_EQ(first.messages, second.messages);
  EXPECT_EQ(first.strResult, second.strResult);
}

// A batch prepares its key once and gives, text after text, what Calculate gives each: the
// key's notices every time, nothing carried from one text to the next.
TEST(Calculate, ABatchGivesWhatCalculateGivesEachText) {
  // Unfit texts stand between good ones, so a refusal must not disturb the next run. The
  // three-block text comes twice: under CBC its second run matches only if the chain starts
  // afresh.
  const std::string data[] = {kThreeBlocks, "", kBlock, "12", kThreeBlocks, kBlock + kBlock};
  struct Case {
    const char* name;
    std::string key;
    calc::Action action;
    calc::KeyLength keyLength;
    calc::Method method;
  } const cases[] = {
      {"triple CBC", kK1 + kK2 + kK3, calc::kEncrypt, calc::kTriple, calc::kCbc},
      {"a cut key, decrypting", kK1 + kK2 + kK3, calc::kDecrypt, calc::kDouble, calc::kCbc},
      {"single ECB", kK1, calc::kEncrypt, calc::kSingle, calc::kEcb},
      {"an unfit key", "0123", calc::kEncrypt, calc::kSingle, calc::kEcb},
      {"an unknown action", kK1, calc::Action{7}, calc::kSingle, calc::kEcb},
  };
  for (const Case& c : cases) {
    // Declared before the batch, which is given a view of these buffers, so that they outlive it.
    Material batchMaterial;
    // Construction takes an unfit key or an unknown action without complaint; the messages come
    // from Run. With the key "0123" and the text "12", Run must report only the data, as Calculate
    // does, so the key's message has to wait until the text is checked.
    const calc::CalculationBatch batch(c.key, c.action, c.keyLength, c.method,
                                       batchMaterial.View());
    for (const std::string& text : data) {
      // Calculate prepares the key again for every text and serves as the reference, with buffers
      // of its own so that it cannot touch the batch's.
      const CalcOutcome once = Calc(text, c.key, c.action, c.keyLength, c.method);
      const CalcOutcome ofBatch = batch.Run(text);
      EXPECT_EQ(ofBatch.messages, once.messages) << c.name << " " << text;
      EXPECT_EQ(ofBatch.bCompleted, once.bCompleted) << c.name << " " << text;
      EXPECT_EQ(ofBatch.strResult, once.strResult.view()) << c.name << " " << text;
    }
  }
}

}  // namespace
