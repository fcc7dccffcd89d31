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

}  // namespace testdata
