// Standard output through one buffer, every write checked. The first failure (a full disk,
// a closed pipe, an input-output error) is said once, as "cannot write the output: REASON",
// and from then on Failed() tells each command to stop before it does more work.
#pragma once

#include <cstddef>
#include <string_view>

namespace cli {

class Output {
 public:
  // Standard output.
  static Output& Standard();

  // `text` and the platform's line end. The output is written in whole lines only: a line
  // never straddles two writes, so that a reader of a pipe, and whoever stops the tool with
  // a signal, gets whole lines. After each line the tool ends if a signal asked it to
  // (sys::EndIfSignalled).
  void Line(std::string_view text);
  // Writes out what the buffer holds; false once any write has failed.
  bool Flush();
  bool Failed() const { return failed_; }

 private:
  explicit Output(int fd) : fd_(fd) {}
  void Emit(std::string_view bytes);

  static constexpr std::size_t kBufferSize = 1 << 16;
  int fd_;
  bool failed_ = false;
  std::size_t used_ = 0;
  char buffer_[kBufferSize];
};

}  // namespace cli
