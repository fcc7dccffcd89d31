// What the parser says of a word it does not know: whether the word may be shown in a
// message at all (never what may be a key), whether it was meant as a command, and the
// nearest command to suggest.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cli/arguments.h"

namespace cli {

bool IsLetter(char c);

// A word that can be shown in a message: letters and hyphens, as command and option names
// are, short, and none that may hold a key ("deadbeefcafebabr", a key with a slip of the
// finger).
bool Showable(std::string_view word);

// A first operand that was meant as a command: a word of small letters, as commands are
// named, with one that is not hex. Hex digits alone, or capitals, are data, which the
// calculation judges.
bool LooksLikeCommand(std::string_view word);

// The command that a word of another spelling means: a command's name in capitals ("KCV"),
// or another name a key engineer gives it ("tr31" for keyblock, "cvc" for cvv). None for
// any other word, which stays data.
std::optional<std::string_view> MeantCommand(std::string_view word,
                                             const std::vector<const CommandInfo*>& commands);

// "unknown command 'kvc'; did you mean kcv?", or the list of the commands.
std::string UnknownCommand(std::string_view word, const std::vector<const CommandInfo*>& commands);

// Edit distance with a transposition as one step ("kvc" is one from "kcv").
std::size_t Distance(std::string_view a, std::string_view b);

}  // namespace cli
