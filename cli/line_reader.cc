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
  } else if (startsWith("\xFF\xFE\0\0"sv) || startsWith("\0\0\xFE\xFF"sv)) {
    fault_ = "UTF-32 is not supported; save the file as UTF-8";
  } else if (startsWith("\xFF\xFE") || startsWith("\xFE\xFF") ||
             (start.size() >= 2 && (start[0] == '\0') != (start[1] == '\0'))) {
    // With a byte-order mark, or without one: ASCII text in UTF-16 has a zero byte beside
    // each character.
    fault_ = "UTF-16 is not supported; save the file as UTF-8";
  }
  return fault_.empty();
}

bool LineReader::Next(std::string& line, std::size_t limit) {
  if (ended_) return false;
  if (!started_ && !CheckEncoding()) {
    ended_ = true;
    return false;
  }
  line.clear();
  ++lineNumber_;
  // Room for the line and the CR of a CR LF.
  const std::size_t room = limit == kNoLimit ? kNoLimit : limit + 1;
  const auto tooLong = [&] {
    fault_ = "line " + std::to_string(lineNumber_) + " is longer than " + std::to_string(limit) +
             " characters";
    ended_ = true;
    return false;
  };
  bool any = false;
  for (;;) {
    const char* from = buffer_.data() + begin_;
    const std::size_t available = end_ - begin_;
    const char* end = static_cast<const char*>(std::memchr(from, '\n', available));
    const std::size_t take = end != nullptr ? static_cast<std::size_t>(end - from) : available;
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
  return true;
}

}  // namespace cli
