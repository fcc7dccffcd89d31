// A PNG file from RGBA pixels, top row first: the signature, then the IHDR, IDAT and IEND
// chunks, the image data in stored (uncompressed) deflate blocks. For the pictures of tests
// that have no image library (the Windows build).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace dialogtest {

bool WritePng(const std::string& path, int width, int height,
              const std::vector<std::uint8_t>& rgba);

}  // namespace dialogtest
