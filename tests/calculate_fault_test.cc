// Calculate over an engine that refuses (fake_engine.h): a refusal at any step stops the
// command with an error and no result, after the warnings it had already given.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "calc/calculate.h"
#include "fake_engine.h"

namespace {

using calc::CalcMessage;
using calc::MessageIcon;

const CalcMessage kRefused{"The cipher refused the key or the data; nothing was calculated.\t",
                           MessageIcon::kError};
// Belongs to the case that gives a 32-digit key under selection 0: the warning comes first and
// stays in the list when the engine then refuses.
const CalcMessage kOnly16{"Only left 16 symbols will be taken.\t", MessageIcon::kWarning};

TEST(CalculateOverARefusingEngine, StopsWithAnErrorAndNoResult) {
  const std::string k1 = "0123456789ABCDEF", k2 = "FEDCBA9876543210";
  // Three blocks of 16 digits, 48 in all, so that the CBC cases have something to chain.
  const std::string three =
      "5468652071756663"
      "0123456789ABCDEF"
      "5468652071756663";
  // The selections are plain numbers, cast at the call: action 0 encrypts and 1 decrypts;
  // keyLength 0, 1, 2 is Single, Double, Triple; method 0 is ECB and 1 is CBC.
  struct Case {
    const char* name;
    fake::Fault fault;
    int action, keyLength, method;
    std::string key;
    std::vector<CalcMessage> messages;
  } const cases[] = {
      {"key refused, Single", fake::Fault::kKeyRefused, 0, 0, 0, k1, {kRefused}},
      {"key refused, Triple", fake::Fault::kKeyRefused, 1, 2, 1, k1 + k2, {kRefused}},
      {"after the truncation warning",
       fake::Fault::kKeyRefused,
       0,
       0,
       0,
       k1 + k2,
       {kOnly16, kRefused}},
      {"round keys refused, encrypting",
       fake::Fault::kRoundKeysRefused,
       0,
       1,
       0,
       k1 + k2,
       {kRefused}},
      {"round keys refused, decrypting CBC",
       fake::Fault::kRoundKeysRefused,
       1,
       1,
       1,
       k1 + k2,
       {kRefused}},
  };
  for (const auto& c : cases) {
    // The fault has to be in place before Calculate runs. Each round replaces the one before, and
    // the last stays in force until kNone is injected after the loop.
    fake::Inject(c.fault);
    calc::KeyBuffers material;
    const calc::CalcOutcome outcome =
        calc::Calculate(three, c.key, calc::Action{c.action}, calc::KeyLength{c.keyLength},
                        calc::Method{c.method}, material.View());
    EXPECT_FALSE(outcome.bCompleted) << c.name;
    EXPECT_EQ(outcome.strResult, "") << c.name;
    // Compares the whole list, so an extra, missing or swapped message fails.
    EXPECT_EQ(outcome.messages, c.messages) << c.name;
  }
  // The same commands over the same stand-in without a fault complete.
  fake::Inject(fake::Fault::kNone);
  calc::KeyBuffers material;
  const calc::CalcOutcome fine =
      calc::Calculate(three, k1, calc::kEncrypt, calc::kSingle, calc::kCbc, material.View());
  EXPECT_TRUE(fine.bCompleted);
  EXPECT_EQ(fine.strResult.size(), three.size());
}

}  // namespace
