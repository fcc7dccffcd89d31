// A block cipher under one key: what every mode and every key engineer's function runs
// their blocks through. The key is prepared once, when the object is made, and checked
// then. Blocks are bytes, the most significant first, as the standards' examples write
// them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace cipher {

// The largest block of any cipher here, in bytes: AES's 16.
inline constexpr std::size_t kMaxBlockSize = 16;

class BlockCipher {
 public:
  virtual ~BlockCipher() = default;

  // The block's size in bytes, at most kMaxBlockSize: 8 for DES and TDEA.
  virtual std::size_t BlockSize() const = 0;

  // Each whole block of `blocks` in place; a part of a block at the end is left as it is.
  // False should the cipher refuse a block (an engine that checks what it is given); what
  // it wrote is then no result.
  [[nodiscard]] virtual bool Encrypt(std::span<std::uint8_t> blocks) const = 0;
  [[nodiscard]] virtual bool Decrypt(std::span<std::uint8_t> blocks) const = 0;
};

}  // namespace cipher
