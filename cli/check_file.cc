#include "cli/check_file.h"

#include "calc/selections.h"
#include "cli/hex_input.h"
#include "payments/key_tools.h"

namespace cli {
namespace {

std::string_view Trimmed(std::string_view text) {
  const std::size_t from = text.find_first_not_of(" \t");
  if (from == std::string_view::npos) return {};
  return text.substr(from, text.find_last_not_of(" \t") - from + 1);
}

std::string Lower(std::string_view text) {
  std::string lower(text);
  for (char& c : lower)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return lower;
}

void SplitTabs(const std::string& line, std::vector<std::string>& fields) {
  fields.clear();
  for (std::size_t from = 0;;) {
    const std::size_t tab = line.find('\t', from);
    fields.emplace_back(line, from, tab == std::string::npos ? std::string::npos : tab - from);
    if (tab == std::string::npos) return;
    from = tab + 1;
  }
}

template <class Selection>
struct Word {
  std::string_view word;
  Selection value;
};
// clang-format off
constexpr Word<calc::Method> kModes[] = {{"ecb", calc::kEcb}, {"cbc", calc::kCbc}};
constexpr Word<calc::Action> kDirections[] = {{"encrypt", calc::kEncrypt}, {"decrypt", calc::kDecrypt}};
constexpr Word<calc::KeyLength> kKeyLengths[] = {{"single", calc::kSingle}, {"double", calc::kDouble},
                                {"triple", calc::kTriple}};
// clang-format on

// "a, b or c".
template <class Selection, std::size_t N>
std::string Either(const Word<Selection> (&words)[N]) {
  std::string list;
  for (std::size_t i = 0; i < N; ++i)
    list += std::string(i == 0 ? "" : i + 1 == N ? " or " : ", ") + std::string(words[i].word);
  return list;
}

// The selection that the row's word in `column` names; `fallback` when the file has no
// such column or the row's cell is empty, as when the column is missing. An unknown word is the
// row's fault, named by its column and never by its text: in a file whose columns are shifted, the
// cell may hold a key.
template <class Selection, std::size_t N>
Selection Choose(const CheckFile& file, const std::vector<std::string>& fields,
                 std::string_view column, const Word<Selection> (&words)[N], Selection fallback,
                 std::string& fault) {
  if (!file.HasColumn(column)) return fallback;
  const std::string lower = Lower(Trimmed(file.Field(fields, column)));
  if (lower.empty()) return fallback;
  for (const Word<Selection>& known : words)
    if (known.word == lower) return known.value;
  if (fault.empty())
    fault = "unknown " + std::string(column) + " in column " +
            std::to_string(file.ColumnNumber(column)) + " (" + Either(words) + ")";
  return fallback;
}

}  // namespace

bool CheckFile::NextLine() {
  if (lines_.NextContent(line_, kLineLimit)) return true;
  fault_ = lines_.Fault();
  return false;
}

bool CheckFile::ReadHeader() {
  if (!NextLine()) {
    if (fault_.empty()) fault_ = "no header row";
    return false;
  }
  const std::string where = "the header row (line " + std::to_string(LineNumber()) + ")";
  std::vector<std::string> header;
  SplitTabs(line_, header);
  columns_.clear();
  for (std::size_t i = 0; i < header.size(); ++i) {
    const std::string name = Lower(Trimmed(header[i]));
    if (name.empty()) continue;
    // Named by the columns' numbers alone: a data row taken for the header holds keys.
    if (const auto [known, added] = columns_.emplace(name, i); !added) {
      fault_ = where + " names one column twice (columns " + std::to_string(known->second + 1) +
               " and " + std::to_string(i + 1) + ")";
      return false;
    }
  }
  for (const char* needed : {"key", "data", "result"}) {
    if (!HasColumn(needed)) {
      fault_ = where + " has no column '" + needed + "'";
      return false;
    }
  }
  return true;
}

bool CheckFile::NextRow(std::vector<std::string>& fields) {
  if (!NextLine()) return false;
  SplitTabs(line_, fields);
  return true;
}

std::string CheckFile::Field(const std::vector<std::string>& fields, std::string_view column,
                             std::string_view fallback) const {
  const auto found = columns_.find(column);
  if (found == columns_.end()) return std::string(fallback);
  return found->second < fields.size() ? fields[found->second] : "";
}

RowCase Interpret(const CheckFile& file, const std::vector<std::string>& fields,
                  const RowDefaults& defaults) {
  RowCase row;
  row.key = CleanHex(file.Field(fields, "key"));
  row.data = CleanHex(file.Field(fields, "data"));
  row.expected = CleanHex(file.Field(fields, "result"));
  row.iv = CleanHex(file.Field(fields, "iv"));
  row.takesTheIv = row.iv.empty();  // no column, or an empty cell: the option's, or zeros
  if (row.takesTheIv) row.iv = defaults.iv;
  row.method = Choose(file, fields, "mode", kModes, defaults.method, row.fault);
  row.action = Choose(file, fields, "direction", kDirections, defaults.action, row.fault);
  const calc::KeyLength keyLength = defaults.keyLength.value_or(
      payments::KeyLengthFor(row.key.size()).value_or(calc::kDefaultKeyLength));
  row.keyLength = Choose(file, fields, "keylength", kKeyLengths, keyLength, row.fault);
  return row;
}

}  // namespace cli
