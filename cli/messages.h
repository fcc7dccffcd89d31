// The command line's messages on standard error, and its exit statuses. Every message
// starts with the program's name, then where it applies when that is a line or a file,
// then "error:" or "warning:". No message repeats a key, a component or an option's value.
#pragma once

#include <string>
#include <string_view>

#include "calc/calculate.h"

namespace cli {

inline constexpr std::string_view kProgram = "blockwright-cli";

// The exit statuses, the same for every command, and what each means, as the help says it
// (the README and the manual page tell each at length).
inline constexpr int kSuccess = 0;
inline constexpr int kNotAll = 1;
inline constexpr int kUsage = 2;
struct ExitStatus {
  int status;
  std::string_view meaning;
};
inline constexpr ExitStatus kExitStatuses[] = {
    {kSuccess, "done"},
    {kNotAll,
     "no (a calculation stopped, a row failed, a byte of even parity, a PIN block "
     "refused, the components make no fit key)"},
    {kUsage, "a usage error, or a file or stream that could not be read or written"},
};

// The status a command ends with when a calculation stopped it by `fault`, the same in every
// command: unfit data or an unfit key, or the calculation's answer no, is "no" (kNotAll); an
// unfit value of another option, or a selection outside its choices, a usage error, as the
// options' own checks make it.
int StatusOf(calc::Fault fault);

// The status of a command whose one calculation ended as `outcome`.
inline int StatusOf(const calc::CalcOutcome& outcome) {
  return outcome.bCompleted ? kSuccess : StatusOf(outcome.StoppedBy());
}

// "blockwright-cli: [where: ]error: text"; `where` may be empty.
void Error(std::string_view text, std::string_view where = {});
void Warning(std::string_view text, std::string_view where = {});

// The messages of calculations, as the dialog's texts without their trailing tab: the one
// that stopped a calculation an error, the others warnings. A notice that holds for every
// calculation of the run (key digits dropped) is said once, without a place.
class Reporter {
 public:
  void Report(const calc::CalcOutcome& outcome, std::string_view where = {});

 private:
  bool truncationSaid_ = false;
};

// A message text of the calculation without its trailing tab.
std::string_view Plain(std::string_view text);

// True when `text` may hold a key, or most of one, as typed or with slips: somewhere in it
// 12 letters and digits in a row, with or without a space, dash or colon between two, of
// which at most two are not hex digits (an O for a 0, an l for a 1). The one rule by which
// the parser, the readers and the commands decide whether a word or a file's name may be
// repeated in a message: "0123-4567-89AB-CDEO" is not, "kat-20261217.tsv" is.
bool MayHoldAKey(std::string_view text);

}  // namespace cli
