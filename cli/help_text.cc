// The help of a command, laid out from the option table and the command's own record.
#include <algorithm>
#include <string>

#include "cli/arguments.h"
#include "cli/messages.h"

namespace cli {
namespace {

// `text` in lines of at most `width` characters, each after `indent` spaces.
std::string Wrapped(std::string_view text, std::size_t indent, std::size_t width = 79) {
  std::string out, line;
  // Also writes a line that holds no words, so two newlines in a row in the text leave an empty
  // line in the output.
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
    // The 1 is the space before the word. At width 79 with no indent, a line of 70 still takes a
    // word of 8 but not of 9. A word too long for any line is written whole on its own, with no
    // empty line before it.
    if (!line.empty() && indent + line.size() + 1 + word.size() > width) endLine();
    if (!line.empty()) line += ' ';
    line += word;
    // Passes over one space only. A newline is left in place for the next round, which ends the
    // line there.
    at = end < text.size() && text[end] == ' ' ? end + 1 : end;
  }
  if (!line.empty()) endLine();
  return out;
}

// The usage lines, then the summary and the description.
std::string UsageAndSummary(const CommandInfo& command) {
  const std::string program(kProgram);
  std::string text = "Usage: " + program;
  if (!command.name.empty()) text.append(" ").append(command.name);
  text += " [OPTIONS]";
  if (!command.operands.empty()) text.append(" ").append(command.operands);
  text += '\n';
  if (command.name.empty()) text += "       " + program + " COMMAND [OPTIONS] ...\n";
  std::string summary(command.summary);
  // Summaries are kept in small letters for the list of commands; here one opens a sentence.
  if (!summary.empty() && summary[0] >= 'a' && summary[0] <= 'z')
    summary[0] = static_cast<char>(summary[0] - 'a' + 'A');
  return text + '\n' + Wrapped(summary + ". " + std::string(command.description), 0);
}

// An option's help as `command` words it, with what holds by default.
std::string OptionHelp(const CommandInfo& command, Opt option) {
  // The command's own wording, where it has one, replaces the option table's.
  std::string_view own = InfoOf(option).help;
  for (const auto& [which, text] : command.helps)
    if (which == option) own = text;
  const bool isDefault = std::count(command.defaults.begin(), command.defaults.end(), option) > 0;
  const std::string_view value = DefaultValue(command, option);
  return std::string(own) + (isDefault ? " (the default)" : "") +
         (value.empty() ? "" : " (default " + std::string(value) + ")");
}

// "Options:", each option's names on the left and its help in a column beside them.
std::string OptionsSection(const CommandInfo& command) {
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
  // Two spaces before the names and at least two after the longest.
  column += 4;
  std::string text = "\nOptions:\n";
  for (std::size_t i = 0; i < options.size(); ++i) {
    const std::string body = Wrapped(OptionHelp(command, options[i]), column);
    // Wrapped indents the first line like the rest, so as much of that indent is cut as the names
    // take up. With a column of 24 and names of 10 characters, 12 are cut and 12 spaces remain.
    // The help must not be empty, or there would be no indent to cut.
    text += "  " + left[i] + body.substr(2 + left[i].size());
  }
  return text;
}

// Names are padded to 10 columns, as in the fixed help line at the end, so a name may have at most
// 10 characters: the subtraction is unsigned.
std::string CommandsSection(const std::vector<const CommandInfo*>& commands) {
  std::string text = "\nCommands:\n";
  for (const CommandInfo* other : commands) {
    if (other->name.empty()) continue;
    text += "  " + std::string(other->name) + std::string(10 - other->name.size(), ' ') +
            std::string(other->summary) + "\n";
  }
  return text + "  help      the help of the program, or of one command: help COMMAND\n";
}

// Success takes a space and the others a semicolon, so it has to stand first in kExitStatuses.
std::string ExitStatusSection() {
  std::string statuses = "Exit status:";
  for (const ExitStatus& exit : kExitStatuses)
    statuses += (exit.status == kSuccess ? " " : "; ") + std::to_string(exit.status) + " " +
                std::string(exit.meaning);
  return '\n' + Wrapped(statuses + ".", 0);
}

}  // namespace

// Only the program's own command, the one without a name, lists the other commands.
std::string HelpText(const CommandInfo& command, const std::vector<const CommandInfo*>& commands) {
  return UsageAndSummary(command) + OptionsSection(command) +
         (command.name.empty() ? CommandsSection(commands) : "") + ExitStatusSection();
}

}  // namespace cli
