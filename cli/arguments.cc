/*
 * Turns the command line's words into one command, its options with their values, and its
 * operands. A single pass sorts the words into options and operands, and an option may use up the
 * word after it. What depends on the whole line waits until the pass ends: first the topic of
 * "help", then whether the options and operand count suit the command. The first fault is reported
 * and ends the parse with no result.
 */
#include "cli/arguments.h"

#include <algorithm>

#include "cli/messages.h"
#include "cli/unknown_words.h"

namespace cli {
namespace {

const OptionInfo* ByLongName(std::string_view name) {
  for (const OptionInfo& info : AllOptions())
    if (info.longName == name) return &info;
  return nullptr;
}

const OptionInfo* ByShortName(char name) {
  for (const OptionInfo& info : AllOptions())
    if (info.shortName != '\0' && info.shortName == name) return &info;
  return nullptr;
}

const CommandInfo* ByName(std::string_view name, const std::vector<const CommandInfo*>& commands) {
  for (const CommandInfo* command : commands)
    if (!command->name.empty() && command->name == name) return command;
  return nullptr;
}

}  // namespace

std::string CommandName(const CommandInfo& command) {
  return command.name.empty() ? "a calculation" : std::string(command.name);
}

std::string HelpCommand(const CommandInfo& command) {
  std::string help = std::string(kProgram) + " help";
  if (!command.name.empty()) help.append(" ").append(command.name);
  return help;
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
    // The calculation holds until an operand names another command; `commands` must therefore not
    // be empty.
    args_.command = commands.front();
  }

  std::optional<Arguments> Run(const std::vector<std::string>& words) {
    bool endOfOptions = false;
    for (std::size_t i = 0; i < words.size(); ++i) {
      const std::string& word = words[i];
      bool taken = true;
      // Only the first "--" is dropped; a later one is an operand. A lone "-" is too short for an
      // option and is an operand too.
      if (!endOfOptions && word == "--") {
        endOfOptions = true;
      } else if (!endOfOptions && IsWindowsHelp(word)) {
        args_.given.set(IndexOf(Opt::kHelp));
      } else if (endOfOptions || word.size() < 2 || word[0] != '-') {
        taken = TakeOperand(word, endOfOptions);
      } else {
        // `i` goes by reference: it moves on when the option takes the next word as its value.
        taken = TakeOption(words, i);
      }
      if (!taken) return std::nullopt;
    }
    if (help_ && !TakeHelp()) return std::nullopt;
    // Help and version return before the check against the command, so a command's --help works
    // without the operands it otherwise needs.
    if (args_.Has(Opt::kHelp) || args_.Has(Opt::kVersion)) return args_;
    if (!FitsTheCommand()) return std::nullopt;
    return args_;
  }

 private:
  // Says `text` with where to read more; false.
  bool Fail(const std::string& text) const {
    // The help named is that of the command known so far: a fault before the command's name points
    // to the calculation's.
    Error(text + " (see " + HelpCommand(*args_.command) + ")");
    return false;
  }

  // An operand; the first one may name the command.
  bool TakeOperand(const std::string& word, bool endOfOptions) {
    // Only the first operand can be a command, and not after "--", so data spelled like a command
    // can still be passed.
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
      if (LooksLikeCommand(word) || MeantCommand(word, commands_))
        return Fail(UnknownCommand(word, commands_));
    }
    args_.operands.push_back(word);
    return true;
  }

  // The option at words[i], with its value attached ("--iv=HEX", "-kHEX") or the next word.
  bool TakeOption(const std::vector<std::string>& words, std::size_t& i) {
    const std::string& word = words[i];
    const bool isLong = word[1] == '-';
    const std::size_t equals = isLong ? word.find('=') : std::string::npos;
    // Without "=", `equals` is npos and the whole word is the name. "--iv=AB" splits at 4 into
    // "--iv" and "AB".
    const std::string name = isLong ? word.substr(0, equals) : word.substr(0, 2);
    std::optional<std::string> value;
    if (isLong && equals != std::string::npos) value = word.substr(equals + 1);
    // "-kHEX", and "-k=HEX" as "--key=HEX" is written.
    if (!isLong && word.size() > 2) value = word.substr(word[2] == '=' ? 3 : 2);
    const OptionInfo* info =
        isLong ? ByLongName(std::string_view(name).substr(2)) : ByShortName(word[1]);
    if (info == nullptr) {
      const bool shown = isLong ? Showable(std::string_view(name).substr(2)) : IsLetter(word[1]);
      return Fail(shown ? "unknown option " + name
                        : "an unknown option, not shown: it looks like a value");
    }
    if (info->value.empty() && value) return Fail(name + " takes no value");
    if (!info->value.empty() && !value) {
      // A next word that starts with a dash and has more after it is not taken, so a forgotten
      // value does not swallow an option. Such a value has to be attached; a lone "-" or an empty
      // word is accepted.
      const bool next =
          i + 1 < words.size() && !(words[i + 1].size() > 1 && words[i + 1][0] == '-');
      if (!next) return Fail(name + " needs a value: " + std::string(info->value));
      value = words[++i];
    }
    const std::size_t index = IndexOf(info->id);
    // A flag may be repeated, as that changes nothing; a second value would silently replace the
    // first.
    if (args_.given[index] && !info->value.empty()) return Fail(name + " is given twice");
    for (const OptionInfo& other : AllOptions()) {
      // The option's own id is passed over so that a repeated flag does not exclude itself.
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
    // The second "help" arrives here as an operand because the first set `named_`. Clearing it
    // leaves the calculation as the command, whose help is the program's.
    if (!operands.empty() && operands[0] == "help") operands.clear();
    if (!operands.empty()) {
      const CommandInfo* command = ByName(operands[0], commands_);
      if (command == nullptr) {
        return Fail(LooksLikeCommand(operands[0]) || MeantCommand(operands[0], commands_)
                        ? UnknownCommand(operands[0], commands_)
                        : "help takes one command's name");
      }
      args_.command = command;
      operands.clear();
    }
    // Setting the option makes Run return before FitsTheCommand.
    args_.given.set(IndexOf(Opt::kHelp));
    return true;
  }

  // Every option given is one the command takes, and its operands are as many as it takes.
  bool FitsTheCommand() const {
    const CommandInfo& command = *args_.command;
    for (const OptionInfo& info : AllOptions()) {
      // --help and --version are not in a command's own list and would be refused here, so Run
      // must return for them first.
      if (args_.Has(info.id) &&
          std::count(command.options.begin(), command.options.end(), info.id) == 0)
        return Fail(spelled_[IndexOf(info.id)] + " does not apply to " + CommandName(command));
    }
    const std::size_t count = args_.operands.size();
    if (count < command.minOperands || count > command.maxOperands)
      return Fail(std::string(command.operandFault));
    return true;
  }

  // A reference, and the result's `command` points to an element's target: the commands must
  // outlive the Arguments.
  const std::vector<const CommandInfo*>& commands_;
  Arguments args_;
  std::array<std::string, kOptionCount> spelled_;  // each option as it was written
  bool named_ = false, help_ = false;
};

}  // namespace

std::optional<Arguments> Parse(const std::vector<std::string>& words,
                               const std::vector<const CommandInfo*>& commands) {
  // A new Parser for each call, since Run does not reset what an earlier pass left in its members.
  return Parser(commands).Run(words);
}

}  // namespace cli
