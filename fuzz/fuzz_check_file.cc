// The known-answer file reader on arbitrary bytes, handed over in reads of a size that the
// first byte picks: no read outside the buffers, line numbers that only grow, rows within
// the line limit, and every row made into a calculation that runs.
#include <string>
#include <vector>

#include "calc/calculate.h"
#include "cli/check_file.h"
#include "fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::size_t bufferSize = 4 + data[0] % 61;
  const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
  cli::LineReader lines = cli::LineReader::OfText(text, bufferSize);
  cli::CheckFile file(lines);
  if (!file.ReadHeader()) {
    FUZZ_CHECK(!file.Fault().empty());
    return 0;
  }
  FUZZ_CHECK(file.HasColumn("key") && file.HasColumn("data") && file.HasColumn("result"));
  cli::RowDefaults defaults;
  defaults.action = calc::Action{data[0] & 1};
  defaults.method = calc::Method{(data[0] >> 1) & 1};
  if (data[0] & 4) defaults.keyLength = calc::KeyLength{(data[0] >> 3) % 3};
  std::vector<std::string> fields;
  std::size_t line = file.LineNumber();
  while (file.NextRow(fields)) {
    FUZZ_CHECK(file.LineNumber() > line);
    line = file.LineNumber();
    std::size_t characters = fields.size() - 1;  // the tabs
    for (const std::string& field : fields) characters += field.size();
    FUZZ_CHECK(characters <= cli::CheckFile::kLineLimit);
    const cli::RowCase row = cli::Interpret(file, fields, defaults);
    if (!row.fault.empty()) continue;
    calc::KeyBuffers material;
    const calc::CalcOutcome outcome = calc::Calculate(row.data, row.key, row.action, row.keyLength,
                                                      row.method, material.View(), row.iv);
    FUZZ_CHECK(!outcome.bCompleted || outcome.strResult.size() == row.data.size());
  }
  return 0;
}
