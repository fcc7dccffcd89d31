#include "cli/batch.h"

#include "cli/line_reader.h"
#include "cli/messages.h"
#include "cli/output.h"

namespace cli {

int ForEachData(const std::vector<std::string>& operands,
                const std::function<bool(std::string& data, const std::string& where)>& one) {
  Output& out = Output::Standard();
  bool all = true;
  if (!operands.empty()) {
    for (std::size_t i = 0; i < operands.size(); ++i) {
      std::string data = operands[i];
      // One argument needs no name; of several, each message names its own.
      all = one(data, operands.size() > 1 ? "argument " + std::to_string(i + 1) : "") && all;
      if (out.Failed()) return kUsage;
    }
    return all ? kSuccess : kNotAll;
  }
  LineReader& in = LineReader::StandardInput();
  std::string line;
  for (;;) {
    if (!in.Waiting() && !out.Flush()) return kUsage;
    if (!in.Next(line, kDataLineLimit)) break;
    all = one(line, "line " + std::to_string(in.LineNumber())) && all;
    if (out.Failed()) return kUsage;
  }
  if (!in.Fault().empty()) {
    Error("cannot read standard input: " + in.Fault());
    return kUsage;
  }
  return all ? kSuccess : kNotAll;
}

}  // namespace cli
