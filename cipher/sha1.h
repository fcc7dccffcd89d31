// SHA-1 of FIPS 180-4: EMV's option B derives an ICC master key from the SHA-1 of the PAN.
#pragma once

#include <array>
#include <cstdint>
#include <span>

namespace cipher {

std::array<std::uint8_t, 20> Sha1(std::span<const std::uint8_t> message);

}  // namespace cipher
