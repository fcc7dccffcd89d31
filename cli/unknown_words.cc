#include "cli/unknown_words.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "cli/messages.h"

namespace cli {
namespace {

bool IsHexDigit(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

}  // namespace

bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

bool Showable(std::string_view word) {
  if (word.empty() || word.size() > 24 || !IsLetter(word[0])) return false;
  if (!std::all_of(word.begin(), word.end(), [](char c) { return IsLetter(c) || c == '-'; }))
    return false;
  return !MayHoldAKey(word);
}

bool LooksLikeCommand(std::string_view word) {
  return Showable(word) && word[0] >= 'a' && word[0] <= 'z' &&
         !std::all_of(word.begin(), word.end(), IsHexDigit);
}

namespace {

// Other names of the commands, as the standards and other tools call what they do.
constexpr std::pair<std::string_view, std::string_view> kOtherNames[] = {
    {"tr31", "keyblock"}, {"tr-31", "keyblock"}, {"cvc", "cvv"},    {"cvv2", "cvv"},
    {"cvc2", "cvv"},      {"icvv", "cvv"},       {"arqc", "emv"},   {"arpc", "emv"},
    {"cmac", "mac"},      {"kcvs", "kcv"},       {"ipek", "dukpt"}, {"pin-block", "pinblock"},
};

}  // namespace

std::optional<std::string_view> MeantCommand(std::string_view word,
                                             const std::vector<const CommandInfo*>& commands) {
  if (word.empty() || word.size() > 24 || !IsLetter(word[0]) || MayHoldAKey(word)) return {};
  std::string lower;
  for (const char c : word) {
    if (!IsLetter(c) && !(c >= '0' && c <= '9') && c != '-') return {};
    lower += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  }
  for (const auto& [name, command] : kOtherNames)
    if (lower == name) return command;
  if (lower == word) return {};  // a word of small letters: LooksLikeCommand judges it
  for (const CommandInfo* command : commands)
    if (!command->name.empty() && command->name == lower) return command->name;
  if (lower == "help") return "help";
  return {};
}

std::string UnknownCommand(std::string_view word, const std::vector<const CommandInfo*>& commands) {
  std::string text = "unknown command '" + std::string(word) + "'";
  if (const std::optional<std::string_view> meant = MeantCommand(word, commands))
    return text + "; did you mean " + std::string(*meant) + "?";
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

}  // namespace cli
