#include "cli/arguments.h"

#include <algorithm>

#include "calc/card_values.h"
#include "calc/key_tools.h"
#include "cli/messages.h"

namespace cli {
namespace {

// Groups of options that exclude each other.
constexpr int kActionGroup = 1, kLengthGroup = 2, kMethodGroup = 3, kKeyGroup = 4, kToKeyGroup = 5,
              kCardValueGroup = 6, kPinBlockModeGroup = 7, kIbmGroup = 8, kKeyBlockGroup = 9,
              kArpcGroup = 10;

// clang-format off
constexpr OptionInfo kOptions[kOptionCount] = {
    {Opt::kEncrypt, 'e', "encrypt", "", kActionGroup, "encrypt"},
    {Opt::kDecrypt, 'd', "decrypt", "", kActionGroup, "decrypt"},
    {Opt::kSingle, '\0', "single", "", kLengthGroup, "one key, K1: 16 digits"},
    {Opt::kDouble, '\0', "double", "", kLengthGroup, "K1 K2, used as K1 K2 K1"},
    {Opt::kTriple, '\0', "triple", "", kLengthGroup, "K1 K2 K3"},
    {Opt::kEcb, '\0', "ecb", "", kMethodGroup, "each block on its own"},
    {Opt::kCbc, '\0', "cbc", "", kMethodGroup, "cipher block chaining (FIPS 81)"},
    {Opt::kIv, '\0', "iv", "HEX", 0, "CBC's initialisation vector, 16 hex digits (default all zeros)"},
    {Opt::kKey, 'k', "key", "HEX", kKeyGroup, "the key (visible to others in the process list)"},
    {Opt::kKeyFile, '\0', "key-file", "FILE", kKeyGroup,
     "read the key from FILE, its first line that is neither blank nor a # comment (- for standard input)"},
    {Opt::kDigits, '\0', "digits", "N", 0, "digits of a check value, 4 to 16", "6"},
    {Opt::kFix, '\0', "fix", "", 0,
     "print the key with the lowest bit of each byte set for odd parity; the bytes that were even go to standard error"},
    {Opt::kAlgorithm, '\0', "algorithm", "N", 0,
     "the MAC algorithm of ISO/IEC 9797-1: 1 CBC-MAC, 3 the retail MAC of ANSI X9.19, or 5 CMAC (NIST SP 800-38B)", "1"},
    {Opt::kPadding, '\0', "padding", "N", 0,
     "the padding method of ISO/IEC 9797-1: 1 zeros, 2 a byte 80 and zeros, 3 a length block first", "1"},
    {Opt::kFormat, '\0', "format", "N", 0, "the PIN block format of ISO 9564-1: 0, 1, 2 or 3", "0"},
    {Opt::kPan, '\0', "pan", "DIGITS", 0, "the primary account number, 13 to 19 digits (formats 0 and 3)"},
    {Opt::kFill, '\0', "fill", "HEX", 0,
     "the fill after the PIN (formats 1 and 3; A-F for 3), 14 digits less the PIN's; random when not given"},
    {Opt::kRead, '\0', "read", "", kPinBlockModeGroup, "read the PIN out of BLOCK instead of making a block"},
    {Opt::kTranslate, '\0', "translate", "", kPinBlockModeGroup,
     "read BLOCK, then make its PIN's block anew in --to-format under --to-key, as a switch does"},
    {Opt::kToFormat, '\0', "to-format", "N", 0, "the format of the block made by --translate (default the one read)"},
    {Opt::kToKey, '\0', "to-key", "HEX", kToKeyGroup,
     "the key that --translate encrypts the new block under (none: in the clear)"},
    {Opt::kToKeyFile, '\0', "to-key-file", "FILE", kToKeyGroup, "read --to-key from FILE, as --key-file reads --key"},
    {Opt::kKsn, '\0', "ksn", "HEX", 0, "the key serial number of DUKPT, 20 hex digits: the key given is the BDK"},
    {Opt::kIpek, '\0', "ipek", "", 0, "with --ksn, the key given is the terminal's initial key, not the BDK"},
    {Opt::kDerive, '\0', "derive", "NAME", 0,
     "print only this key: ipek, key, pin, mac, mac-response, data or data-response"},
    {Opt::kResponse, '\0', "response", "", 0, "with --ksn, the MAC key of the response, not the request's"},
    {Opt::kExpiry, '\0', "expiry", "DIGITS", 0, "the card's expiry date, 4 digits as the card holds it (YYMM)"},
    {Opt::kServiceCode, '\0', "service-code", "DIGITS", 0, "the card's service code, 3 digits"},
    {Opt::kCvv2, '\0', "cvv2", "", kCardValueGroup, "the CVV2 of the card's back: service code 000"},
    {Opt::kIcvv, '\0', "icvv", "", kCardValueGroup, "the iCVV of its chip: service code 999"},
    {Opt::kPvki, '\0', "pvki", "DIGIT", 0, "the PIN verification key index, one digit"},
    {Opt::kTable, '\0', "table", "DIGITS", 0,
     "the decimalisation table, 16 digits", calc::kDefaultDecimalisation},
    {Opt::kValidation, '\0', "validation", "HEX", 0,
     "the validation data, 1 to 16 hex digits, padded to 16 (default the PAN)"},
    {Opt::kPad, '\0', "pad", "HEX", 0, "the pad of the validation data, one hex digit", "F"},
    {Opt::kLength, '\0', "length", "N", 0, "the natural PIN's length, 4 to 12", "4"},
    {Opt::kOffset, '\0', "offset", "", kIbmGroup,
     "print the offset of the customer's PIN (the operand, or read from standard input)"},
    {Opt::kFromOffset, '\0', "from-offset", "DIGITS", kIbmGroup, "print the PIN that this offset gives"},
    {Opt::kWrap, '\0', "wrap", "", kKeyBlockGroup,
     "make the key block of KEY (the operand, or read from standard input)"},
    {Opt::kUnwrap, '\0', "unwrap", "", kKeyBlockGroup, "check BLOCK, and give its header's fields and its key"},
    {Opt::kBlockVersion, '\0', "block-version", "V", 0,
     "the key block version: A or C (key variant binding), B (key derivation binding)", "B"},
    {Opt::kUsage, '\0', "usage", "XX", 0, "the key's usage: B0, D0, K0, M0-M5, P0, V0-V2 ..."},
    {Opt::kKeyAlgorithm, '\0', "key-algorithm", "A", 0, "the key's algorithm: T triple DES, D DES", "T"},
    {Opt::kModeOfUse, '\0', "mode-of-use", "M", 0,
     "the key's mode of use: B both ways, C generate and verify, D decrypt, E encrypt, ... (default by usage)"},
    {Opt::kKeyVersion, '\0', "key-version", "NN", 0, "the key version number, 2 characters", "00"},
    {Opt::kExportability, '\0', "exportability", "E", 0,
     "E exportable under a trusted key, N not exportable, S sensitive", "E"},
    {Opt::kPsn, '\0', "psn", "DIGITS", 0, "the PAN sequence number, 2 digits", "00"},
    {Opt::kIccOption, '\0', "option", "X", 0,
     "the ICC master key's derivation: A, or B for a PAN over 16 digits (default by the PAN's length)"},
    {Opt::kAtc, '\0', "atc", "HEX", 0,
     "the application transaction counter (4 digits), or a diversification value (16): the session key"},
    {Opt::kArpc, '\0', "arpc", "ARQC", 0, "give the ARPC of this ARQC: method 1 with --arc, 2 with --csu"},
    {Opt::kArc, '\0', "arc", "HEX", kArpcGroup, "the authorisation response code of ARPC method 1, 4 digits"},
    {Opt::kCsu, '\0', "csu", "HEX", kArpcGroup, "the card status update of ARPC method 2, 8 digits"},
    {Opt::kProprietary, '\0', "proprietary", "HEX", 0,
     "the proprietary authentication data of ARPC method 2, 0 to 16 digits"},
    {Opt::kHelp, 'h', "help", "", 0, "print this help and exit"},
    {Opt::kVersion, '\0', "version", "", 0, "print the version and the engine's path, and exit"},
};
// clang-format on

constexpr std::size_t IndexOf(Opt option) { return static_cast<std::size_t>(option); }

// Each option at its own index, which InfoOf relies on.
constexpr bool InOrder() {
  for (std::size_t i = 0; i < kOptionCount; ++i)
    if (IndexOf(kOptions[i].id) != i) return false;
  return true;
}
static_assert(InOrder(), "kOptions is in the order of Opt");

// The values by default that the calculations' own constants also give.
constexpr std::size_t DecimalOf(std::string_view text) {
  std::size_t number = 0;
  for (const char c : text) number = number * 10 + static_cast<std::size_t>(c - '0');
  return number;
}
static_assert(DecimalOf(kOptions[IndexOf(Opt::kDigits)].byDefault) == calc::kDefaultCheckDigits);

const OptionInfo* ByLongName(std::string_view name) {
  for (const OptionInfo& info : kOptions)
    if (info.longName == name) return &info;
  return nullptr;
}

const OptionInfo* ByShortName(char name) {
  for (const OptionInfo& info : kOptions)
    if (info.shortName != '\0' && info.shortName == name) return &info;
  return nullptr;
}

bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsHexDigit(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// A word that can be shown in a message: letters and hyphens, as command and option names
// are, short, and none that may hold a key ("deadbeefcafebabr", a key with a slip of the
// finger).
bool Showable(std::string_view word) {
  if (word.empty() || word.size() > 24 || !IsLetter(word[0])) return false;
  if (!std::all_of(word.begin(), word.end(), [](char c) { return IsLetter(c) || c == '-'; }))
    return false;
  return !MayHoldAKey(word);
}

// A first operand that was meant as a command: a word of small letters, as commands are
// named, with one that is not hex. Hex digits alone, or capitals, are data, which the
// calculation judges.
bool LooksLikeCommand(std::string_view word) {
  return Showable(word) && word[0] >= 'a' && word[0] <= 'z' &&
         !std::all_of(word.begin(), word.end(), IsHexDigit);
}

const CommandInfo* ByName(std::string_view name, const std::vector<const CommandInfo*>& commands) {
  for (const CommandInfo* command : commands)
    if (!command->name.empty() && command->name == name) return command;
  return nullptr;
}

std::string UnknownCommand(std::string_view word, const std::vector<const CommandInfo*>& commands) {
  std::string text = "unknown command '" + std::string(word) + "'";
  std::vector<std::string_view> names;
  for (const CommandInfo* command : commands)
    if (!command->name.empty()) names.push_back(command->name);
  names.push_back("help");
  const auto nearest = std::min_element(names.begin(), names.end(), [&](auto a, auto b) {
    return Distance(word, a) < Distance(word, b);
  });
  const std::size_t distance = Distance(word, *nearest);
  if (distance <= 2 && distance < word.size())
    return text + "; did you mean " + std::string(*nearest) + "?";
  text += "; the commands are ";
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (i > 0) text += i + 1 == names.size() ? " and " : ", ";
    text += names[i];
  }
  return text;
}

// `text` in lines of at most `width` characters, each after `indent` spaces.
std::string Wrapped(std::string_view text, std::size_t indent, std::size_t width = 79) {
  std::string out, line;
  const auto endLine = [&] {
    out += std::string(indent, ' ') + line + '\n';
    line.clear();
  };
  std::size_t at = 0;
  while (at < text.size()) {
    if (text[at] == '\n') {
      endLine();
      ++at;
      continue;
    }
    const std::size_t end = std::min(text.find_first_of(" \n", at), text.size());
    const std::string_view word = text.substr(at, end - at);
    if (!line.empty() && indent + line.size() + 1 + word.size() > width) endLine();
    if (!line.empty()) line += ' ';
    line += word;
    at = end < text.size() && text[end] == ' ' ? end + 1 : end;
  }
  if (!line.empty()) endLine();
  return out;
}

}  // namespace

const OptionInfo& InfoOf(Opt option) { return kOptions[IndexOf(option)]; }

std::string_view DefaultValue(const CommandInfo& command, Opt option) {
  for (const auto& [own, value] : command.valueDefaults)
    if (own == option) return value;
  return InfoOf(option).byDefault;
}

std::string NameOf(Opt option) { return "--" + std::string(InfoOf(option).longName); }

std::string CommandName(const CommandInfo& command) {
  return command.name.empty() ? "a calculation" : std::string(command.name);
}

std::string HelpCommand(const CommandInfo& command) {
  std::string help = std::string(kProgram) + " help";
  if (!command.name.empty()) help.append(" ").append(command.name);
  return help;
}

std::size_t Distance(std::string_view a, std::string_view b) {
  // Optimal string alignment distance, in a table of (|a|+1) x (|b|+1).
  std::vector<std::vector<std::size_t>> d(a.size() + 1, std::vector<std::size_t>(b.size() + 1));
  for (std::size_t i = 0; i <= a.size(); ++i) d[i][0] = i;
  for (std::size_t j = 0; j <= b.size(); ++j) d[0][j] = j;
  for (std::size_t i = 1; i <= a.size(); ++i) {
    for (std::size_t j = 1; j <= b.size(); ++j) {
      const std::size_t cost = a[i - 1] == b[j - 1] ? 0 : 1;
      d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + cost});
      if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1])
        d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
    }
  }
  return d[a.size()][b.size()];
}

namespace {

// "/?" and "-?", the help as Windows users ask for it; on Windows only, where a word "/?"
// is no file name.
bool IsWindowsHelp(std::string_view word) {
#if defined(_WIN32)
  return word == "/?" || word == "-?";
#else
  (void)word;
  return false;
#endif
}

// One pass over the words: options wherever they are, the command at the first operand.
class Parser {
 public:
  explicit Parser(const std::vector<const CommandInfo*>& commands) : commands_(commands) {
    args_.command = commands.front();
  }

  std::optional<Arguments> Run(const std::vector<std::string>& words) {
    bool endOfOptions = false;
    for (std::size_t i = 0; i < words.size(); ++i) {
      const std::string& word = words[i];
      bool taken = true;
      if (!endOfOptions && word == "--") {
        endOfOptions = true;
      } else if (!endOfOptions && IsWindowsHelp(word)) {
        args_.given.set(IndexOf(Opt::kHelp));
      } else if (endOfOptions || word.size() < 2 || word[0] != '-') {
        taken = TakeOperand(word, endOfOptions);
      } else {
        taken = TakeOption(words, i);
      }
      if (!taken) return std::nullopt;
    }
    if (help_ && !TakeHelp()) return std::nullopt;
    if (args_.Has(Opt::kHelp) || args_.Has(Opt::kVersion)) return args_;
    if (!FitsTheCommand()) return std::nullopt;
    return args_;
  }

 private:
  // Says `text` with where to read more; false.
  bool Fail(const std::string& text) const {
    Error(text + " (see " + HelpCommand(*args_.command) + ")");
    return false;
  }

  // An operand; the first one may name the command.
  bool TakeOperand(const std::string& word, bool endOfOptions) {
    if (!named_ && !endOfOptions && args_.operands.empty()) {
      if (const CommandInfo* command = ByName(word, commands_)) {
        args_.command = command;
        named_ = true;
        return true;
      }
      if (word == "help") {
        help_ = named_ = true;
        return true;
      }
      if (LooksLikeCommand(word)) return Fail(UnknownCommand(word, commands_));
    }
    args_.operands.push_back(word);
    return true;
  }

  // The option at words[i], with its value attached ("--iv=HEX", "-kHEX") or the next word.
  bool TakeOption(const std::vector<std::string>& words, std::size_t& i) {
    const std::string& word = words[i];
    const bool isLong = word[1] == '-';
    const std::size_t equals = isLong ? word.find('=') : std::string::npos;
    const std::string name = isLong ? word.substr(0, equals) : word.substr(0, 2);
    std::optional<std::string> value;
    if (isLong && equals != std::string::npos) value = word.substr(equals + 1);
    if (!isLong && word.size() > 2) value = word.substr(2);
    const OptionInfo* info =
        isLong ? ByLongName(std::string_view(name).substr(2)) : ByShortName(word[1]);
    if (info == nullptr) {
      const bool shown = isLong ? Showable(std::string_view(name).substr(2)) : IsLetter(word[1]);
      return Fail(shown ? "unknown option " + name
                        : "an unknown option, not shown: it looks like a value");
    }
    if (info->value.empty() && value) return Fail(name + " takes no value");
    if (!info->value.empty() && !value) {
      const bool next =
          i + 1 < words.size() && !(words[i + 1].size() > 1 && words[i + 1][0] == '-');
      if (!next) return Fail(name + " needs a value: " + std::string(info->value));
      value = words[++i];
    }
    const std::size_t index = IndexOf(info->id);
    if (args_.given[index] && !info->value.empty()) return Fail(name + " is given twice");
    for (const OptionInfo& other : kOptions) {
      if (info->group != 0 && other.group == info->group && other.id != info->id &&
          args_.Has(other.id))
        return Fail(spelled_[IndexOf(other.id)] + " and " + name + " exclude each other");
    }
    args_.given.set(index);
    spelled_[index] = name;
    if (value) args_.values[index] = *value;
    return true;
  }

  // "help [COMMAND]": --help of that command; "help help", the program's own help, which
  // is where help is told.
  bool TakeHelp() {
    std::vector<std::string>& operands = args_.operands;
    if (operands.size() > 1) return Fail("help takes one command's name");
    if (!operands.empty() && operands[0] == "help") operands.clear();
    if (!operands.empty()) {
      const CommandInfo* command = ByName(operands[0], commands_);
      if (command == nullptr) {
        return Fail(LooksLikeCommand(operands[0]) ? UnknownCommand(operands[0], commands_)
                                                  : "help takes one command's name");
      }
      args_.command = command;
      operands.clear();
    }
    args_.given.set(IndexOf(Opt::kHelp));
    return true;
  }

  // Every option given is one the command takes, and its operands are as many as it takes.
  bool FitsTheCommand() const {
    const CommandInfo& command = *args_.command;
    for (const OptionInfo& info : kOptions) {
      if (args_.Has(info.id) &&
          std::count(command.options.begin(), command.options.end(), info.id) == 0)
        return Fail(spelled_[IndexOf(info.id)] + " does not apply to " + CommandName(command));
    }
    const std::size_t count = args_.operands.size();
    if (count < command.minOperands || count > command.maxOperands)
      return Fail(std::string(command.operandFault));
    return true;
  }

  const std::vector<const CommandInfo*>& commands_;
  Arguments args_;
  std::array<std::string, kOptionCount> spelled_;  // each option as it was written
  bool named_ = false, help_ = false;
};

}  // namespace

std::optional<Arguments> Parse(const std::vector<std::string>& words,
                               const std::vector<const CommandInfo*>& commands) {
  return Parser(commands).Run(words);
}

std::string HelpText(const CommandInfo& command, const std::vector<const CommandInfo*>& commands) {
  const std::string program(kProgram);
  std::string text = "Usage: " + program;
  if (!command.name.empty()) text.append(" ").append(command.name);
  text += " [OPTIONS]";
  if (!command.operands.empty()) text.append(" ").append(command.operands);
  text += '\n';
  if (command.name.empty()) text += "       " + program + " COMMAND [OPTIONS] ...\n";
  std::string summary(command.summary);
  if (!summary.empty() && summary[0] >= 'a' && summary[0] <= 'z')
    summary[0] = static_cast<char>(summary[0] - 'a' + 'A');
  text += '\n';
  text += Wrapped(summary + ". " + std::string(command.description), 0);

  std::vector<Opt> options = command.options;
  options.push_back(Opt::kHelp);
  if (command.name.empty()) options.push_back(Opt::kVersion);
  std::vector<std::string> left;
  for (const Opt option : options) {
    const OptionInfo& info = InfoOf(option);
    std::string names = info.shortName != '\0' ? std::string("-") + info.shortName + ", " : "    ";
    names += NameOf(option);
    if (!info.value.empty()) names.append(" ").append(info.value);
    left.push_back(names);
  }
  std::size_t column = 0;
  for (const std::string& names : left) column = std::max(column, names.size());
  column += 4;
  text += "\nOptions:\n";
  for (std::size_t i = 0; i < options.size(); ++i) {
    const bool isDefault =
        std::count(command.defaults.begin(), command.defaults.end(), options[i]) > 0;
    std::string_view own = InfoOf(options[i]).help;
    for (const auto& [option, text] : command.helps)
      if (option == options[i]) own = text;
    const std::string_view value = DefaultValue(command, options[i]);
    const std::string help = std::string(own) + (isDefault ? " (the default)" : "") +
                             (value.empty() ? "" : " (default " + std::string(value) + ")");
    const std::string body = Wrapped(help, column);
    text += "  " + left[i] + body.substr(2 + left[i].size());
  }
  if (command.name.empty()) {
    text += "\nCommands:\n";
    for (const CommandInfo* other : commands) {
      if (other->name.empty()) continue;
      text += "  " + std::string(other->name) + std::string(10 - other->name.size(), ' ') +
              std::string(other->summary) + "\n";
    }
    text += "  help      the help of the program, or of one command: help COMMAND\n";
  }
  text += '\n';
  std::string statuses = "Exit status:";
  for (const ExitStatus& exit : kExitStatuses)
    statuses += (exit.status == kSuccess ? " " : "; ") + std::to_string(exit.status) + " " +
                std::string(exit.meaning);
  text += Wrapped(statuses + ".", 0);
  return text;
}

}  // namespace cli
