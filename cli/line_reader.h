// Lines of a byte source (a file, standard input, or bytes in memory) read through one
// buffer. LF or CR LF ends a line; a leading UTF-8 byte-order mark is passed over, as
// spreadsheet programs write one; a source that starts as UTF-16 or UTF-32 is refused by
// name, with or without a byte-order mark. A line longer than the caller's limit is refused
// rather than held, so that memory stays flat whatever the source, /dev/zero included; so
// is a line with a NUL byte (no text) or a CR inside it (a file whose lines end with CR
// alone), each by name.
#pragma once

#include <cstddef>
#include <functional>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "des/secret.h"

namespace cli {

class LineReader {
 public:
  static constexpr std::size_t kNoLimit = std::numeric_limits<std::size_t>::max();
  static constexpr std::size_t kDefaultBufferSize = 1 << 16;

  // The lines of the open descriptor `fd`, which the reader does not close.
  explicit LineReader(int fd, std::size_t bufferSize = kDefaultBufferSize);
  // Standard input's reader, shared by all that read it: a key file given as "-" takes its
  // first line, and the data lines after it are left for the calculation.
  static LineReader& StandardInput();
  // The lines of `text`, handed over `bufferSize` bytes at a time as a file's would be.
  static LineReader OfText(std::string_view text, std::size_t bufferSize = kDefaultBufferSize);
  // What the buffer held is erased when the reader ends: a key file's line among it.
  ~LineReader();
  LineReader(LineReader&&) = default;
  LineReader& operator=(LineReader&&) = default;

  // The next line, without its line end, into `line`. False at the end of the source, and
  // on a fault: a failed read, a line longer than `limit` characters, a foreign encoding;
  // then Fault() says which, and every later call is false too.
  bool Next(std::string& line, std::size_t limit = kNoLimit);
  // A line that may hold a secret (a key file's, a PIN typed), read straight into a secret's
  // storage.
  bool Next(des::Secret& line, std::size_t limit = kNoLimit);
  // The next line that is neither blank nor a comment (# first, after any spaces or tabs):
  // the rule of every reader of a file of things (a key file, components, known-answer
  // files). A batch's data lines are read with Next: each is one calculation.
  bool NextContent(std::string& line, std::size_t limit = kNoLimit);
  bool NextContent(des::Secret& line, std::size_t limit = kNoLimit);
  // Empty after a clean end; else the fault as a person reads it ("Is a directory", "line 3
  // is longer than 256 characters", "UTF-16 is not supported; save the file as UTF-8").
  const std::string& Fault() const { return fault_; }
  // The number of the line that Next gave last, counted from 1 (or of the faulty one).
  std::size_t LineNumber() const { return lineNumber_; }
  // True when bytes already read wait to be given as lines: the next Next will not block.
  bool Waiting() const { return begin_ < end_ || memory_.size() > 0; }
  // Erases what the buffer still holds of the lines given so far, the last one whole: for a
  // line that held a key, whose bytes would stay until a later read overwrote them.
  void EraseGiven();

 private:
  LineReader(int fd, std::string_view memory, std::size_t bufferSize);
  // Reads more into the buffer: false at the end of the source or on a failed read.
  bool Fill();
  // At the source's start: passes over a UTF-8 byte-order mark, refuses UTF-16 and -32.
  bool CheckEncoding();
  template <class Line>
  bool NextLine(Line& line, std::size_t limit);
  template <class Line>
  bool NextContentLine(Line& line, std::size_t limit);

  int fd_;
  std::string_view memory_;  // what an in-memory source has not handed over yet
  std::vector<char> buffer_;
  std::size_t begin_ = 0, end_ = 0;
  bool started_ = false, ended_ = false;
  std::size_t lineNumber_ = 0;
  std::string fault_;
};

// Reads the file named `path` with `read`, given its lines: "-" is standard input, and so is
// a name of it (/dev/stdin, /dev/fd/0), read through standard input's own reader so that
// nothing it buffered is lost. `bufferSize` bounds what one read takes from a file. False,
// with `fault` the system's reason, when the file cannot be opened.
bool ReadLinesOf(const std::string& path, std::size_t bufferSize,
                 const std::function<void(LineReader& lines)>& read, std::string& fault);

}  // namespace cli
