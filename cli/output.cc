#include "cli/output.h"

#include <cstring>
#include <string>

#include "cli/messages.h"
#include "cli/system.h"
#include "des/wipe.h"

namespace cli {

Output& Output::Standard() {
  static Output output(sys::kStandardOutput);
  return output;
}

void Output::Line(std::string_view text) {
  const std::size_t size = text.size() + sys::kLineEnd.size();
  if (size > kBufferSize - used_) Flush();
  if (size > kBufferSize) {
    // A long result, with its line end, in one write of its own.
    std::string line;
    line.reserve(size);
    line.append(text).append(sys::kLineEnd);
    Emit(line);
    des::WipeText(line);
  } else {
    std::memcpy(buffer_ + used_, text.data(), text.size());
    std::memcpy(buffer_ + used_ + text.size(), sys::kLineEnd.data(), sys::kLineEnd.size());
    used_ += size;
  }
  sys::EndIfSignalled();
}

bool Output::Flush() {
  Emit({buffer_, used_});
  des::Wipe(buffer_, used_);  // a line may have shown a key (combine, parity)
  used_ = 0;
  return !failed_;
}

void Output::Emit(std::string_view bytes) {
  if (failed_ || bytes.empty()) return;
  if (const int error = sys::WriteAll(fd_, bytes); error != 0) {
    failed_ = true;
    Error("cannot write the output: " + sys::Reason(error));
  }
}

}  // namespace cli
