#include "kat_vectors.h"

#include <fstream>
#include <sstream>

namespace testdata {

std::vector<KatVector> LoadKatVectors() {
  std::ifstream file(BLOCKWRIGHT_TEST_DATA_DIR "/des_kat.tsv");
  std::vector<KatVector> vectors;
  std::string line;
  std::getline(file, line);  // header: source mode key data result
  while (std::getline(file, line)) {
    std::istringstream row(line);
    KatVector v;
    std::getline(row, v.source, '\t');
    std::getline(row, v.mode, '\t');
    std::getline(row, v.key, '\t');
    std::getline(row, v.data, '\t');
    std::getline(row, v.result, '\t');
    if (!v.result.empty()) vectors.push_back(v);
  }
  return vectors;
}

std::string RandomHex(std::mt19937_64& random, std::size_t digits) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string text;
  for (std::size_t i = 0; i < digits; ++i) text += kDigits[random() % 16];
  return text;
}

}  // namespace testdata
