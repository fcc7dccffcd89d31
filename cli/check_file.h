// A known-answer file as the check command reads it. Tab-separated; the header row names
// the columns, of which key, data and result are needed and mode (ECB/CBC), direction
// (encrypt/decrypt), keylength (single/double/triple) and iv are read where present, an
// empty cell of them meaning what a missing column means; other columns (a source, a
// comment) are passed over. Blank lines and comment lines (# first)
// are passed over anywhere; header cells are trimmed and named in any case.
#pragma once

#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "calc/selections.h"
#include "cli/line_reader.h"

namespace cli {

class CheckFile {
 public:
  // Longer than any row of a known-answer file can sensibly be; a longer line ends the
  // file with a fault instead of being held.
  static constexpr std::size_t kLineLimit = 1 << 16;

  explicit CheckFile(LineReader& lines) : lines_(lines) {}

  // Reads up to the header row and takes its columns. False, with Fault(), when the file
  // cannot be read, has no header row, lacks a needed column or names one twice.
  bool ReadHeader();
  // The next row's fields; false at the end of the file, or on a fault (Fault() says).
  bool NextRow(std::vector<std::string>& fields);
  // The line of the file that the last row or fault came from, counted from 1.
  std::size_t LineNumber() const { return lines_.LineNumber(); }
  // Empty after a clean end.
  const std::string& Fault() const { return fault_; }

  bool HasColumn(std::string_view column) const { return columns_.count(std::string(column)) > 0; }
  // The place of a column the file has, counted from 1.
  std::size_t ColumnNumber(std::string_view column) const {
    return columns_.find(column)->second + 1;
  }
  // The field of `column` in a row, or `fallback` when the file has no such column; empty
  // when the row is too short to reach it.
  std::string Field(const std::vector<std::string>& fields, std::string_view column,
                    std::string_view fallback = {}) const;

 private:
  // The next line that is neither blank nor a comment.
  bool NextLine();

  LineReader& lines_;
  std::string line_, fault_;
  std::map<std::string, std::size_t, std::less<>> columns_;
};

// What a calculation takes where a file has no column for it: the options given.
struct RowDefaults {
  calc::Action action = calc::kDefaultAction;
  std::optional<calc::KeyLength> keyLength;  // none: the key's own length decides
  calc::Method method = calc::kDefaultMethod;
  std::string iv;
};

// One row made into a calculation: its texts cleaned as pasted hex, its selections from its
// words, or, where a word is unknown, the fault ("unknown direction 'sideways'").
struct RowCase {
  std::string key, data, expected, iv;
  calc::Action action = calc::kEncrypt;
  calc::KeyLength keyLength = calc::kSingle;
  calc::Method method = calc::kEcb;
  bool takesTheIv = false;  // the iv is the defaults' (the row has none of its own)
  std::string fault;
};

RowCase Interpret(const CheckFile& file, const std::vector<std::string>& fields,
                  const RowDefaults& defaults);

}  // namespace cli
