// The message authentication codes of ISO/IEC 9797-1 over any block cipher: its padding
// methods 1, 2 and 3; MAC algorithm 1 (the CBC-MAC of FIPS 113 and ANSI X9.9) and, with an
// output cipher of its own for the last block, MAC algorithm 3 (ANSI X9.19's retail MAC);
// and MAC algorithm 5, CMAC (NIST SP 800-38B), whose padding is its own. Each gives the
// whole last block, a caller shows as much of it as it needs; none should the cipher refuse
// a block.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

#include "cipher/block_cipher.h"
#include "cipher/bytes.h"

namespace modes {

enum class Padding {
  kMethod1 = 1,  // zeros to a whole block; a block of zeros for no data
  kMethod2 = 2,  // an 80 byte, then zeros
  kMethod3 = 3,  // a block with the data's length in bits, then the data with zeros
};

// `data` padded to whole blocks of `blockSize` bytes.
cipher::SecretBytes Padded(std::span<const std::uint8_t> data, Padding padding,
                           std::size_t blockSize);

// The CBC chain of the whole blocks `padded` from `iv` (one block, or empty for zeros) under
// `chain`, its last block chained and then encrypted under `last` instead: MAC algorithm 1
// with one cipher for both; algorithm 3 with single DES under K1 for the chain and the
// triple algorithm under the whole key for the last block, which is e(K1) then X9.19's
// output transformation d(K2), e(K3).
std::optional<cipher::SecretBytes> ChainMac(const cipher::BlockCipher& chain,
                                            const cipher::BlockCipher& last,
                                            std::span<const std::uint8_t> padded,
                                            std::span<const std::uint8_t> iv = {});

// CMAC of `message` (any number of bytes, none too): the subkeys from e(K, 0) doubled in the
// field of the block's size, the last block xor the first subkey when it is whole, else
// padded with 80 and zeros and xor the second, then the CBC chain from zeros.
std::optional<cipher::SecretBytes> Cmac(const cipher::BlockCipher& cipher,
                                        std::span<const std::uint8_t> message);

}  // namespace modes
