#include "cli/messages.h"

#include <cstdio>
#include <string>

namespace cli {
namespace {

void Say(std::string_view kind, std::string_view text, std::string_view where) {
  std::string line = std::string(kProgram) + ": ";
  if (!where.empty()) line += std::string(where) + ": ";
  line += std::string(kind) + ": " + std::string(text) + "\n";
  // Nowhere is left to report a failed write of standard error.
  std::fwrite(line.data(), 1, line.size(), stderr);
}

}  // namespace

void Error(std::string_view text, std::string_view where) { Say("error", text, where); }
void Warning(std::string_view text, std::string_view where) { Say("warning", text, where); }

std::string_view Plain(std::string_view text) {
  if (!text.empty() && text.back() == '\t') text.remove_suffix(1);
  return text;
}

void Reporter::Report(const calc::CalcOutcome& outcome, std::string_view where) {
  for (std::size_t i = 0; i < outcome.messages.size(); ++i) {
    const std::string_view text = outcome.messages[i].strText;
    if (!outcome.bCompleted && i + 1 == outcome.messages.size()) {
      Error(Plain(text), where);
    } else if (text == calc::kOnly16Text || text == calc::kOnly32Text) {
      if (!truncationSaid_) Warning(Plain(text));
      truncationSaid_ = true;
    } else {
      Warning(Plain(text), where);
    }
  }
}

}  // namespace cli
