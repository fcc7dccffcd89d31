// The batch of a command that takes DATA: each operand is one piece of work or, when there
// are none, each line of standard input is.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace cli {

// The longest line of standard input that one piece of work takes: 4 Mi characters, a
// message of 2 MiB as hex. A longer line is an error, so that memory stays bounded
// whatever the input (/dev/zero included).
inline constexpr std::size_t kDataLineLimit = std::size_t{1} << 22;

// Where a piece of work came from, as its messages name it: "argument 2" (of several; one
// argument needs no name), "line 3" of standard input. Made into words only for a message.
struct Place {
  std::size_t argument = 0, arguments = 0, line = 0;
  std::string Name() const;
};

// Runs `one` on each operand, or on each line of standard input, with its place; `one` may
// change the text it is given. The results so far are written out
// whenever no more input waits: a program that feeds a line and waits gets its answer at
// once, and a file goes through in large writes. The exit status: kUsage when the output
// or standard input failed, or a line was longer than kDataLineLimit (said), else kNotAll when
// `one` was false for any, else kSuccess.
int ForEachData(const std::vector<std::string>& operands,
                const std::function<bool(std::string& data, const Place& where)>& one);

}  // namespace cli
