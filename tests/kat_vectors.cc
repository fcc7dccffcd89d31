/*
 * Reads tab-separated test data into rows of strings, and draws random digit texts from a
 * generator that the caller passes in, so that the same seed gives the same texts.
 */
#include "kat_vectors.h"

#include <fstream>
#include <sstream>

namespace testdata {

std::vector<std::vector<std::string>> ReadRows(const std::string& name) {
  std::ifstream file(BLOCKWRIGHT_TEST_DATA_DIR "/" + name);
  std::vector<std::vector<std::string>> rows;
  std::string line;
  std::getline(file, line);  // the header
  while (std::getline(file, line)) {
    std::vector<std::string> fields;
    std::istringstream row(line);
    // A tab that ends the line adds no empty field: "a\tb\t" gives two fields, "a\t\tb" three.
    for (std::string field; std::getline(row, field, '\t');) fields.push_back(field);
    rows.push_back(std::move(fields));
  }
  return rows;
}

std::vector<KatVector> LoadKatVectors() {
  std::vector<KatVector> vectors;
  // The size is tested first, so that row[4] exists when it is looked at.
  for (const auto& row : ReadRows("des_kat.tsv"))  // source mode key data result
    if (row.size() == 5 && !row[4].empty())
      vectors.push_back({row[0], row[1], row[2], row[3], row[4]});
  return vectors;
}

std::string RandomHex(std::mt19937_64& random, std::size_t digits) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string text;
  for (std::size_t i = 0; i < digits; ++i) text += kDigits[random() % 16];
  return text;
}

std::string RandomDigits(std::mt19937_64& random, std::size_t digits) {
  std::string text;
  for (std::size_t i = 0; i < digits; ++i) text += static_cast<char>('0' + random() % 10);
  return text;
}

}  // namespace testdata
