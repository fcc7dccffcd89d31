#include "cli/batch.h"

#include "cli/line_reader.h"
#include "cli/messages.h"
#include "cli/output.h"

namespace cli {

int ForEachData(const std::vector<std::string>& operands,
                const std::function<bool(std::string& data, std::size_t line)>& one) {
  Output& out = Output::Standard();
  bool all = true;
  if (!operands.empty()) {
    for (std::string data : operands) {
      all = one(data, 0) && all;
      if (out.Failed()) return kUsage;
    }
    return all ? kSuccess : kNotAll;
  }
  LineReader& in = LineReader::StandardInput();
  std::string line;
  for (;;) {
    if (!in.Waiting() && !out.Flush()) return kUsage;
    if (!in.Next(line, kDataLineLimit)) break;
    all = one(line, in.LineNumber()) && all;
    if (out.Failed()) return kUsage;
  }
  if (!in.Fault().empty()) {
    Error("cannot read standard input: " + in.Fault());
    return kUsage;
  }
  return all ? kSuccess : kNotAll;
}

}  // namespace cli
