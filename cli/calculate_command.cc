// The default command: each DATA argument, or each line of standard input, is one
// calculation, and gives exactly one line of output, empty when it stops, so that results
// stay in line with their inputs.
#include <iostream>
#include <string>
#include <vector>

#include "calc/calculate.h"
#include "cli/commands.h"
#include "cli/hex_input.h"
#include "cli/messages.h"
#include "cli/options.h"

namespace cli {
namespace {

class CalculateCommand : public Command {
 public:
  explicit CalculateCommand(CLI::App& app) {
    AddActionOptions(app, options_);
    AddKeyLengthOptions(app, options_, true);
    AddMethodOptions(app, options_);
    AddKeyOptions(app, options_);
    app.add_option("DATA", data_, "hex data, 16 digits a block");
  }

  int Run() override {
    const std::optional<std::string> key = ResolveKey(options_);
    const std::optional<std::string> iv = ResolveIv(options_, true);
    if (!key || !iv) return kUsage;
    key_ = *key;
    iv_ = *iv;
    keyLength_ = options_.KeyLength().value_or(calc::kDouble);

    bool allCompleted = true;
    if (!data_.empty()) {
      for (std::string& text : data_) allCompleted = RunOne(text, 0) && allCompleted;
    } else {
      std::cin.tie(nullptr);  // flushed by NextLine instead, not before every read
      std::string line;
      for (std::size_t number = 1; NextLine(line); ++number) {
        StripLineEnd(line);
        allCompleted = RunOne(line, number) && allCompleted;
      }
    }
    return allCompleted ? kSuccess : kNotAll;
  }

 private:
  // The results so far are written out whenever no more input is waiting: a program that
  // feeds a line and waits gets its result at once, and a file goes through in large writes.
  static bool NextLine(std::string& line) {
    if (std::cin.rdbuf()->in_avail() <= 0) std::cout.flush();
    return static_cast<bool>(std::getline(std::cin, line));
  }

  // One calculation; `line` is its line of standard input, 0 for an argument. Cleans `data`
  // in place.
  bool RunOne(std::string& data, std::size_t line) {
    CleanHexInPlace(data);
    const calc::CalcOutcome outcome = calc::Calculate(data, key_, options_.Action(), keyLength_,
                                                      options_.Method(), material_.View(), iv_);
    if (!outcome.messages.empty()) Report(outcome, line ? "line " + std::to_string(line) : "");
    std::cout << outcome.strResult << '\n';
    return outcome.bCompleted;
  }

  CalcOptions options_;
  calc::KeyBuffers material_;
  std::vector<std::string> data_;
  std::string key_, iv_;
  int keyLength_ = calc::kDouble;
};

}  // namespace

std::unique_ptr<Command> AddCalculate(CLI::App& app) {
  return std::make_unique<CalculateCommand>(app);
}

}  // namespace cli
