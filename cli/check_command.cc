// check: known-answer files run and compared, each row a calculation. What a file has no
// column for comes from the options; the key length, failing both, from the key's own
// length. Every file is run, whatever became of the one before; the totals come last.
#include <string>
#include <vector>

#include "calc/calculate.h"
#include "cli/check_file.h"
#include "cli/commands.h"
#include "cli/messages.h"
#include "cli/options.h"
#include "cli/output.h"

namespace cli {
namespace {

// A file's name as messages give it. A name that may hold a key (a key given in the wrong
// place) is not repeated.
std::string Shown(const std::string& path, std::size_t number) {
  if (path == "-") return "(standard input)";
  if (MayHoldAKey(path))
    return "(file " + std::to_string(number) + ", whose name is not shown: it looks like a key)";
  return path;
}

class Checker {
 public:
  explicit Checker(RowDefaults defaults) : defaults_(std::move(defaults)) {}

  // False when the file could not be read to its end or is no known-answer file: said.
  bool CheckFile(const std::string& path, std::size_t number) {
    const std::string name = Shown(path, number);
    bool read = false;
    std::string fault;
    const auto check = [&](LineReader& lines) { read = CheckLines(lines, name); };
    if (!ReadLinesOf(path, LineReader::kDefaultBufferSize, check, fault))
      Error("cannot read the known-answer file " + name + ": " + fault);
    return read;
  }

  std::size_t passed() const { return passed_; }
  std::size_t failed() const { return failed_; }
  std::size_t empty() const { return empty_; }
  bool ivTaken() const { return ivTaken_; }

 private:
  bool CheckLines(LineReader& lines, const std::string& name) {
    cli::CheckFile file(lines);
    if (!file.ReadHeader()) {
      Error(name + ": " + file.Fault());
      return false;
    }
    std::vector<std::string> fields;
    std::size_t rows = 0;
    while (file.NextRow(fields)) {
      ++rows;
      CheckRow(Interpret(file, fields, defaults_), name + ":" + std::to_string(file.LineNumber()));
      if (Output::Standard().Failed()) return false;
    }
    if (!file.Fault().empty()) {
      Error(name + ": " + file.Fault());
      return false;
    }
    // A file cut after its header passes nothing: it is no pass.
    if (rows == 0) {
      Error(name + ": no rows after the header");
      ++empty_;
    }
    return true;
  }

  void CheckRow(const RowCase& row, const std::string& place) {
    if (!row.fault.empty()) return Fail(place + ": " + row.fault);
    if (row.method == calc::kCbc && row.takesTheIv) ivTaken_ = true;
    const calc::CalcOutcome outcome = calc::Calculate(row.data, row.key, row.action, row.keyLength,
                                                      row.method, material_.View(), row.iv);
    // No cell's text is shown: in a row whose cells are in another order than the header
    // says, the result's column may hold the key, and a decryption's result may be one.
    if (!outcome.bCompleted) {
      return Fail(place + ": an error where a result was expected: " +
                  std::string(Plain(outcome.messages.back().strText)));
    }
    if (outcome.strResult != row.expected) {
      const std::string_view got = outcome.strResult;
      std::size_t digit = 0;
      while (digit < got.size() && digit < row.expected.size() && got[digit] == row.expected[digit])
        ++digit;
      return Fail(place + ": the result differs from the expected one" +
                  (got.size() == row.expected.size()
                       ? " from digit " + std::to_string(digit + 1)
                       : ": " + std::to_string(got.size()) + " digits, the row's result has " +
                             std::to_string(row.expected.size())));
    }
    ++passed_;
  }

  void Fail(const std::string& text) {
    Output::Standard().Line("FAIL " + text);
    ++failed_;
  }

  RowDefaults defaults_;
  calc::KeyBuffers material_;
  std::size_t passed_ = 0, failed_ = 0, empty_ = 0;
  bool ivTaken_ = false;  // by a CBC row without an iv of its own
};

int Run(const Arguments& arguments) {
  const std::optional<std::string> iv = ResolveIv(arguments, false);
  if (!iv) return kUsage;
  Checker checker({ActionOf(arguments), KeyLengthOf(arguments), MethodOf(arguments), *iv});
  std::size_t unread = 0;  // files that could not be read to their end
  for (std::size_t i = 0; i < arguments.operands.size(); ++i) {
    if (!checker.CheckFile(arguments.operands[i], i + 1)) ++unread;
    if (Output::Standard().Failed()) return kUsage;
  }
  // The totals, and the files that an error stopped, so that the last line never reads as
  // a pass when a file was not read.
  std::string totals =
      std::to_string(checker.passed()) + " passed, " + std::to_string(checker.failed()) + " failed";
  if (unread > 0)
    totals += ", " + std::to_string(unread) + (unread == 1 ? " file" : " files") + " not read";
  Output::Standard().Line(totals);
  if (arguments.Has(Opt::kIv) && !checker.ivTaken())
    Warning("--iv was used by no row: none ran CBC without an iv of its own");
  if (unread > 0) return kUsage;
  return checker.failed() == 0 && checker.empty() == 0 ? kSuccess : kNotAll;
}

}  // namespace

const Command& Check() {
  static const Command command{
      {"check",
       "known-answer files run and compared",
       "FILE ...",
       1,
       SIZE_MAX,
       "check takes one or more FILEs",
       {Opt::kEncrypt, Opt::kDecrypt, Opt::kSingle, Opt::kDouble, Opt::kTriple, Opt::kEcb,
        Opt::kCbc, Opt::kIv},
       {},
       "A FILE is tab-separated, with a header row naming the columns key, data and result, "
       "and where wanted mode (ECB/CBC), direction (encrypt/decrypt), keylength "
       "(single/double/triple) and iv; - is standard input. Blank lines and lines starting "
       "with # are passed over. The options stand in for the columns a file lacks; the key "
       "length, failing both, follows the key's length. Prints a FAIL line, FILE:LINE, for "
       "each row that differs, and 'N passed, N failed' after the last file, with ', N files not "
       "read' when an error stopped one."},
      Run};
  return command;
}

}  // namespace cli
