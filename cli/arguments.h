// The command line's words parsed against one table of options and the commands that take
// them. An option means the same wherever it is written, before or after the command's
// name; an option that the command does not take is a usage error that names it. No
// message repeats an operand or an option's value, so that a key typed in the wrong place
// never reaches standard error or a log.
#pragma once

#include <array>
#include <bitset>
#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace cli {

enum class Opt {
  kEncrypt,
  kDecrypt,
  kSingle,
  kDouble,
  kTriple,
  kEcb,
  kCbc,
  kIv,
  kKey,
  kKeyFile,
  kDigits,
  kFix,
  kAlgorithm,
  kPadding,
  kFormat,
  kPan,
  kFill,
  kRead,
  kTranslate,
  kToFormat,
  kToKey,
  kToKeyFile,
  kKsn,
  kIpek,
  kDerive,
  kResponse,
  kExpiry,
  kServiceCode,
  kCvv2,
  kIcvv,
  kPvki,
  kTable,
  kValidation,
  kPad,
  kLength,
  kOffset,
  kFromOffset,
  kWrap,
  kUnwrap,
  kBlockVersion,
  kUsage,
  kKeyAlgorithm,
  kModeOfUse,
  kKeyVersion,
  kExportability,
  kPsn,
  kIccOption,
  kAtc,
  kArpc,
  kArc,
  kCsu,
  kProprietary,
  kComponents,
  kOut,
  kShowKey,
  kExpect,
  kKeySet,
  kCheckValues,
  kHideLength,
  kKeyOnly,
  kPinBlock,
  kPinKey,
  kPinKeyFile,
  kAes,
  kKeyType,
  kHelp,
  kVersion,
};
inline constexpr std::size_t kOptionCount = static_cast<std::size_t>(Opt::kVersion) + 1;

struct OptionInfo {
  Opt id;
  char shortName;             // '\0' for none
  std::string_view longName;  // without its dashes
  std::string_view value;     // what the value is ("HEX", "FILE", "N"); empty for a flag
  int group;                  // options of one group exclude each other; 0 for none
  std::string_view help;
  // The value that holds when the option is not given, which the help shows; empty for
  // none. A command may have its own (CommandInfo::valueDefaults).
  std::string_view byDefault = {};
};

// An option's place in the option table and in Arguments.
constexpr std::size_t IndexOf(Opt option) { return static_cast<std::size_t>(option); }

// The option table (option_table.cc): every option, in the order of Opt.
std::span<const OptionInfo> AllOptions();
const OptionInfo& InfoOf(Opt option);
// "--key", the name that messages use.
std::string NameOf(Opt option);

// What a command is, for the parser and its help. The calculation is the command without a
// name.
struct CommandInfo {
  std::string_view name;
  std::string_view summary;
  std::string_view operands;  // as the usage line shows them: "[DATA ...]"
  std::size_t minOperands, maxOperands;
  std::string_view operandFault;  // what to say when their count is wrong
  std::vector<Opt> options;       // besides --help and --version, which every command takes
  std::vector<Opt> defaults;      // the options that hold when none of their group is given
  std::string_view description;
  // Options whose help this command words its own way ("digits of the MAC").
  std::vector<std::pair<Opt, std::string_view>> helps = {};
  // Options whose value by default is this command's own (a MAC's 8 digits).
  std::vector<std::pair<Opt, std::string_view>> valueDefaults = {};
};

// The value of `option` when it is not given to `command`: the command's own, else the
// option's; empty for none.
std::string_view DefaultValue(const CommandInfo& command, Opt option);

struct Arguments {
  const CommandInfo* command = nullptr;
  std::bitset<kOptionCount> given;
  std::array<std::string, kOptionCount> values;
  std::vector<std::string> operands;

  bool Has(Opt option) const { return given[static_cast<std::size_t>(option)]; }
  const std::string& Value(Opt option) const { return values[static_cast<std::size_t>(option)]; }
  // The value given, else the value by default.
  std::string ValueOrDefault(Opt option) const {
    return Has(option) ? Value(option) : std::string(DefaultValue(*command, option));
  }
};

// The words after the program's name, parsed for `commands`, of which the first is the
// calculation. "help [COMMAND]" is --help of that command. On a usage error, says what is
// wrong and gives none.
std::optional<Arguments> Parse(const std::vector<std::string>& words,
                               const std::vector<const CommandInfo*>& commands);

// "a calculation", or "kcv": the command as messages name it.
std::string CommandName(const CommandInfo& command);

// "blockwright-cli help kcv", where to read more about `command`.
std::string HelpCommand(const CommandInfo& command);

// The help of `command`; for the calculation, with the list of `commands`.
std::string HelpText(const CommandInfo& command, const std::vector<const CommandInfo*>& commands);

}  // namespace cli
