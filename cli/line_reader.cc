#include "cli/line_reader.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "cli/system.h"
#include "des/wipe.h"

namespace cli {

using namespace std::string_view_literals;

LineReader::LineReader(int fd, std::size_t bufferSize) : LineReader(fd, {}, bufferSize) {}

LineReader& LineReader::StandardInput() {
  static LineReader reader(sys::kStandardInput);
  return reader;
}

bool ReadLinesOf(const std::string& path, std::size_t bufferSize,
                 const std::function<void(LineReader& lines)>& read, std::string& fault) {
  if (path == "-") {
    read(LineReader::StandardInput());
    return true;
  }
  const int fd = sys::OpenForReading(path);
  if (fd < 0) {
    fault = sys::Reason(errno);
    return false;
  }
  if (sys::IsStandardInput(path, fd)) {
    read(LineReader::StandardInput());
  } else {
    LineReader lines(fd, bufferSize);
    read(lines);
  }
  sys::Close(fd);
  return true;
}

LineReader::~LineReader() { des::Wipe(buffer_.data(), buffer_.size()); }

void LineReader::EraseGiven() { des::Wipe(buffer_.data(), begin_); }

LineReader LineReader::OfText(std::string_view text, std::size_t bufferSize) {
  return LineReader(-1, text, bufferSize);
}

LineReader::LineReader(int fd, std::string_view memory, std::size_t bufferSize)
    : fd_(fd), memory_(memory), buffer_(std::max<std::size_t>(bufferSize, 4)) {}

bool LineReader::Fill() {
  // Next takes all that was read before it reads more; only the encoding check, at the
  // start, reads on after bytes it holds.
  if (begin_ == end_) begin_ = end_ = 0;
  const std::size_t room = buffer_.size() - end_;
  if (fd_ < 0) {
    const std::size_t size = std::min(memory_.size(), room);
    std::memcpy(buffer_.data() + end_, memory_.data(), size);
    memory_.remove_prefix(size);
    end_ += size;
    return size > 0;
  }
  const long got = sys::Read(fd_, buffer_.data() + end_, room);
  if (got < 0) {
    fault_ = sys::Reason(errno);
    return false;
  }
  end_ += static_cast<std::size_t>(got);
  return got > 0;
}

namespace {

// Whether the first four bytes have zeros where `pattern` has '0' and others where it has
// 'x': without a byte-order mark, ASCII text in UTF-16 has a zero byte beside each
// character ("x0x0" little-endian), in UTF-32 three.
bool ZeroPattern(std::string_view start, std::string_view pattern) {
  if (start.size() < pattern.size()) return false;
  for (std::size_t i = 0; i < pattern.size(); ++i)
    if ((start[i] == '\0') != (pattern[i] == '0')) return false;
  return true;
}

}  // namespace

bool LineReader::CheckEncoding() {
  started_ = true;
  // Four bytes tell the marks apart; a short first line that a person typed is not waited on.
  while (end_ - begin_ < 4 &&
         std::memchr(buffer_.data() + begin_, '\n', end_ - begin_) == nullptr && Fill()) {
  }
  if (!fault_.empty()) return false;
  const std::string_view start(buffer_.data() + begin_, end_ - begin_);
  const auto startsWith = [&](std::string_view mark) {
    return start.substr(0, mark.size()) == mark;
  };
  if (startsWith("\xEF\xBB\xBF")) {
    begin_ += 3;
  } else if (startsWith("\xFF\xFE\0\0"sv) || startsWith("\0\0\xFE\xFF"sv) ||
             ZeroPattern(start, "x000") || ZeroPattern(start, "000x")) {
    fault_ = "UTF-32 is not supported; save the file as UTF-8";
  } else if (startsWith("\xFF\xFE") || startsWith("\xFE\xFF") || ZeroPattern(start, "x0x0") ||
             ZeroPattern(start, "0x0x")) {
    fault_ = "UTF-16 is not supported; save the file as UTF-8";
  }
  return fault_.empty();
}

bool LineReader::NextContent(std::string& line, std::size_t limit) {
  return NextContentLine(line, limit);
}
bool LineReader::NextContent(des::Secret& line, std::size_t limit) {
  return NextContentLine(line, limit);
}
bool LineReader::Next(std::string& line, std::size_t limit) { return NextLine(line, limit); }
bool LineReader::Next(des::Secret& line, std::size_t limit) { return NextLine(line, limit); }

template <class Line>
bool LineReader::NextContentLine(Line& line, std::size_t limit) {
  while (NextLine(line, limit)) {
    const std::string_view text(line);
    const std::size_t first = text.find_first_not_of(" \t");
    if (first != std::string_view::npos && text[first] != '#') return true;
  }
  return false;
}

template <class Line>
bool LineReader::NextLine(Line& line, std::size_t limit) {
  if (ended_) return false;
  if (!started_ && !CheckEncoding()) {
    ended_ = true;
    return false;
  }
  line.clear();
  ++lineNumber_;
  // Room for the line and the CR of a CR LF.
  const std::size_t room = limit == kNoLimit ? kNoLimit : limit + 1;
  const auto number = [this] { return std::to_string(lineNumber_); };  // for a fault only
  const auto faulty = [&](std::string fault) {
    fault_ = std::move(fault);
    ended_ = true;
    return false;
  };
  // A CR inside a line: the lines end with CR alone (old Mac files), which is no line end
  // here; said as such rather than as one line that is too long or unfit.
  const auto crInside = [&] {
    return faulty("line " + number() +
                  " has a CR inside it: lines end with LF or CR LF, not CR alone");
  };
  const auto tooLong = [&] {
    return faulty("line " + number() + " is longer than " + std::to_string(limit) + " characters");
  };
  bool any = false;
  for (;;) {
    const char* from = buffer_.data() + begin_;
    const std::size_t available = end_ - begin_;
    const char* end = static_cast<const char*>(std::memchr(from, '\n', available));
    const std::size_t take = end != nullptr ? static_cast<std::size_t>(end - from) : available;
    // A CR with more of the line after it, whatever the reads cut: in this piece, or ending
    // the last one.
    const std::string_view piece(from, take);
    const std::size_t cr = piece.find('\r');
    if ((cr != std::string_view::npos && cr + 1 < piece.size()) ||
        (!piece.empty() && !line.empty() && line.back() == '\r'))
      return crInside();
    if (take > room - line.size()) return tooLong();
    line.append(from, take);
    any = any || available > 0;
    begin_ += take;
    if (end != nullptr) {
      ++begin_;
      break;
    }
    if (!Fill()) {
      if (fault_.empty() && any) break;  // a last line without a line end
      ended_ = true;
      if (fault_.empty()) --lineNumber_;
      return false;
    }
  }
  if (!line.empty() && line.back() == '\r') line.pop_back();
  if (line.size() > limit) return tooLong();
  if (std::string_view(line).find('\r') != std::string_view::npos) return crInside();
  if (std::string_view(line).find('\0') != std::string_view::npos)
    return faulty("line " + number() + " holds a NUL byte: this is no text");
  return true;
}

}  // namespace cli
