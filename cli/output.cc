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

void Output::Write(std::string_view text) {
  if (text.size() > kBufferSize - used_) {
    Flush();
    if (text.size() >= kBufferSize) return Emit(text);  // a long result: no copy
  }
  std::memcpy(buffer_ + used_, text.data(), text.size());
  used_ += text.size();
}

void Output::Line(std::string_view text) {
  Write(text);
  Write(sys::kLineEnd);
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
