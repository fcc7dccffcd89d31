// The published known-answer vectors of tests/data/des_kat.tsv (sources in its README).
#pragma once

#include <random>
#include <string>
#include <vector>

namespace testdata {

struct KatVector {
  std::string source;  // unique per row
  std::string mode;    // "ECB" or "CBC"
  std::string key;     // 16, 32 or 48 digits
  std::string data;
  std::string result;

  int KeyLength() const { return static_cast<int>(key.size() / 16) - 1; }  // Single 0 ...
  int Method() const { return mode == "CBC" ? 1 : 0; }
};

// The rows after the header of a tab-separated file of tests/data, split into fields; an
// empty list if it cannot be read.
std::vector<std::vector<std::string>> ReadRows(const std::string& name);

// Every row of des_kat.tsv; an empty list if it cannot be read.
std::vector<KatVector> LoadKatVectors();

// `digits` random upper-case hex digits.
std::string RandomHex(std::mt19937_64& random, std::size_t digits);
// `digits` random decimal digits.
std::string RandomDigits(std::mt19937_64& random, std::size_t digits);

}  // namespace testdata
