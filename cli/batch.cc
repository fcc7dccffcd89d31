/*
 * Feeds operands, or else lines of standard input, to the callback one at a time and folds its
 * answers into one exit status. Output is checked after each call, so a failed write ends the run
 * there.
 */
#include "cli/batch.h"

#include "cli/line_reader.h"
#include "cli/messages.h"
#include "cli/output.h"

namespace cli {

std::string Place::Name() const {
  if (line > 0) return "line " + std::to_string(line);
  if (arguments > 1) return "argument " + std::to_string(argument);
  return "";
}

int ForEachData(const std::vector<std::string>& operands,
                const std::function<bool(std::string& data, const Place& where)>& one) {
  Output& out = Output::Standard();
  bool all = true;
  if (!operands.empty()) {
    for (std::size_t i = 0; i < operands.size(); ++i) {
      std::string data = operands[i];
      // The call stands left of && so that it still runs after an earlier item has failed.
      all = one(data, Place{i + 1, operands.size(), 0}) && all;
      if (out.Failed()) return kUsage;
    }
    return all ? kSuccess : kNotAll;
  }
  LineReader& in = LineReader::StandardInput();
  std::string line;
  for (;;) {
    if (!in.Waiting() && !out.Flush()) return kUsage;
    if (!in.Next(line, kDataLineLimit)) break;
    all = one(line, Place{0, 0, in.LineNumber()}) && all;
    if (out.Failed()) return kUsage;
  }
  if (!in.Fault().empty()) {
    Error("cannot read standard input: " + in.Fault());
    return kUsage;
  }
  return all ? kSuccess : kNotAll;
}

}  // namespace cli
