#include "cli/messages.h"

#include <string>

#include "cli/output.h"
#include "cli/system.h"

namespace cli {
namespace {

void Say(std::string_view kind, std::string_view text, std::string_view where) {
  std::string line = std::string(kProgram) + ": ";
  if (!where.empty()) line += std::string(where) + ": ";
  line += std::string(kind) + ": " + std::string(text) + "\n";
  // The results before the message go out first: on a terminal, or with both streams to one
  // file, the message sits where it belongs among them.
  Output::Standard().Flush();
  // Written at once and whole (the C library of Windows buffers standard error that goes to
  // a file), as the console shows it. Nowhere is left to report a failed write.
  sys::WriteAll(sys::kStandardError, line);
}

}  // namespace

void Error(std::string_view text, std::string_view where) { Say("error", text, where); }
void Warning(std::string_view text, std::string_view where) { Say("warning", text, where); }

bool MayHoldAKey(std::string_view text) {
  constexpr std::size_t kKeyDigits = 12, kSlips = 2;
  // The stretch of letters and digits that ends at the current character, as whether each
  // is a hex digit; only its last kKeyDigits count. Twelve, not sixteen: a key with a digit
  // dropped, or with two slips side by side, still holds twelve in a row with at most two
  // that are not hex digits.
  bool isHex[kKeyDigits] = {};
  std::size_t length = 0, slips = 0, separators = 0;
  for (const char c : text) {
    const bool digit = c >= '0' && c <= '9';
    const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    if (!digit && !letter) {
      // One space, dash or colon between two characters joins them, as in "0123 4567";
      // more, or anything else, ends the stretch ("option --name").
      if ((c != ' ' && c != '-' && c != ':') || ++separators > 1) length = slips = 0;
      continue;
    }
    separators = 0;
    const bool hex = digit || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
    bool& slot = isHex[length % kKeyDigits];
    if (length >= kKeyDigits && !slot) --slips;  // the character leaving the window
    slot = hex;
    if (!hex) ++slips;
    if (++length >= kKeyDigits && slips <= kSlips) return true;
  }
  return false;
}

int StatusOf(calc::Fault fault) {
  switch (calc::KindOf(fault)) {
    case calc::FaultKind::kNone:
    case calc::FaultKind::kNotice:
      return kSuccess;
    case calc::FaultKind::kData:
    case calc::FaultKind::kRefusal:
      return kNotAll;
    case calc::FaultKind::kOption:
    case calc::FaultKind::kSelection:
      return kUsage;
  }
  return kUsage;
}

std::string_view Plain(std::string_view text) {
  if (!text.empty() && text.back() == '\t') text.remove_suffix(1);
  return text;
}

void Reporter::Report(const calc::CalcOutcome& outcome, std::string_view where) {
  for (std::size_t i = 0; i < outcome.messages.size(); ++i) {
    const std::string_view text = outcome.messages[i].strText;
    if (!outcome.bCompleted && i + 1 == outcome.messages.size()) {
      Error(Plain(text), where);
    } else if (calc::KindOf(outcome.messages[i].fault) == calc::FaultKind::kNotice) {
      if (!truncationSaid_) Warning(Plain(text));
      truncationSaid_ = true;
    } else {
      Warning(Plain(text), where);
    }
  }
}

}  // namespace cli
