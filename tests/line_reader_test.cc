// The command line's line reader at every buffer size, against the lines split whole: line
// ends, byte-order marks and limits fall across the reads as they may in a file or a pipe.
#include "cli/line_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct Reading {
  std::vector<std::string> lines;
  std::string fault;
};

// Next returns false at a fault as well as at the end of the text, so the fault is asked for only
// after the loop. Lines read before a fault stay in the reading.
Reading ReadAll(std::string_view text, std::size_t bufferSize, std::size_t limit) {
  cli::LineReader reader = cli::LineReader::OfText(text, bufferSize);
  Reading reading;
  for (std::string line; reader.Next(line, limit);) reading.lines.push_back(line);
  reading.fault = reader.Fault();
  return reading;
}

TEST(LineReader, LinesAtEveryBufferSize) {
  const std::size_t unlimited = cli::LineReader::kNoLimit;
  struct Case {
    const char* name;
    // A text with a NUL byte inside is built with its length, since a bare literal would end at
    // its first NUL.
    std::string text;
    // Counts a line's characters without its end: at 5, "12345" before CR LF passes, and "123456"
    // is refused with or without an LF after it.
    std::size_t limit;
    std::vector<std::string> lines;
    std::string fault;
  } const cases[] = {
      // clang-format off
      {"empty", "", unlimited, {}, ""},
      {"one line without an end", "abc", unlimited, {"abc"}, ""},
      {"LF and CR LF", "ab\r\ncd\nef\r\n", unlimited, {"ab", "cd", "ef"}, ""},
      {"blank lines kept", "\n\nx\n\n", unlimited, {"", "", "x", ""}, ""},
      {"a lone CR inside a line", "a\rb\n", unlimited, {},
       "line 1 has a CR inside it: lines end with LF or CR LF, not CR alone"},
      {"a NUL byte", std::string("a\nb\0\n", 5), unlimited, {"a"},
       "line 2 holds a NUL byte: this is no text"},
      {"a Ctrl-Z byte is data", "a\x1A" "b\nc\n", unlimited, {"a\x1A" "b", "c"}, ""},
      {"UTF-8 mark passed over", "\xEF\xBB\xBFkey\nrow\n", unlimited, {"key", "row"}, ""},
      {"UTF-8 mark alone", "\xEF\xBB\xBF", unlimited, {}, ""},
      {"a mark later is data", "a\n\xEF\xBB\xBF" "b\n", unlimited, {"a", "\xEF\xBB\xBF" "b"}, ""},
      {"UTF-16 LE", std::string("\xFF\xFEk\0e\0", 6), unlimited, {},
       "UTF-16 is not supported; save the file as UTF-8"},
      {"UTF-16 BE", std::string("\xFE\xFF\0k", 4), unlimited, {},
       "UTF-16 is not supported; save the file as UTF-8"},
      {"UTF-16 without a mark", std::string("k\0e\0y\0", 6), unlimited, {},
       "UTF-16 is not supported; save the file as UTF-8"},
      {"UTF-32 LE", std::string("\xFF\xFE\0\0k\0\0\0", 8), unlimited, {},
       "UTF-32 is not supported; save the file as UTF-8"},
      {"UTF-32 without a mark", std::string("k\0\0\0e\0\0\0", 8), unlimited, {},
       "UTF-32 is not supported; save the file as UTF-8"},
      {"at the limit", "12345\r\n123\n", 5, {"12345", "123"}, ""},
      {"past the limit", "123\n123456\nnever\n", 5, {"123"}, "line 2 is longer than 5 characters"},
      {"past the limit without an end", "123456", 5, {}, "line 1 is longer than 5 characters"},
      {"a CR past the limit", "12345\r6\n", 5, {},
       "line 1 has a CR inside it: lines end with LF or CR LF, not CR alone"},
      // clang-format on
  };
  // The small sizes put the edge of a read inside a line or its end; 64 holds each text whole. Cut
  // into fives, "ab\r\ncd\nef\r\n" has its last CR at the end of one piece and the LF alone in the
  // next. The result must not depend on the size.
  for (const auto& c : cases) {
    for (const std::size_t size : {4, 5, 7, 64}) {
      const Reading reading = ReadAll(c.text, size, c.limit);
      EXPECT_EQ(reading.lines, c.lines) << c.name << ", buffer " << size;
      EXPECT_EQ(reading.fault, c.fault) << c.name << ", buffer " << size;
    }
  }
}

TEST(LineReader, NumbersLinesAndSaysWhatWaits) {
  // The text is six bytes long, so a buffer of 64 has room for all of it at once.
  cli::LineReader reader = cli::LineReader::OfText("a\nb\n\nc", 64);
  std::string line;
  ASSERT_TRUE(reader.Next(line));
  EXPECT_TRUE(reader.Waiting());  // "b" is read already: the next line will not block
  // Asked right after Next, LineNumber is that of the line just returned, counted from 1.
  std::vector<std::size_t> numbers = {reader.LineNumber()};
  while (reader.Next(line)) numbers.push_back(reader.LineNumber());
  // The blank third line and the last one, which has no LF, are numbered like the others; the call
  // that finds no line adds no number.
  EXPECT_EQ(numbers, (std::vector<std::size_t>{1, 2, 3, 4}));
  EXPECT_FALSE(reader.Waiting());
  EXPECT_FALSE(reader.Next(line));  // and stays at its end
}

}  // namespace
