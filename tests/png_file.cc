/*
 * Packs the pixel rows into one zlib stream in memory, then wraps it with the png helpers and
 * writes it out in one go.
 */
#include "png_file.h"

#include <algorithm>
#include <fstream>

#include "ui/png_chunks.h"

namespace dialogtest {
namespace {

using png::Bytes;
using png::PutBig32;

}  // namespace

bool WritePng(const std::string& path, int width, int height,
              const std::vector<std::uint8_t>& rgba) {
  Bytes raw;  // each row after its filter byte (none)
  for (int y = 0; y < height; ++y) {
    raw.push_back(0);
    // Rows are found by offset alone, so rgba must hold width * height * 4 bytes.
    const auto row = rgba.begin() + static_cast<std::ptrdiff_t>(y) * width * 4;
    raw.insert(raw.end(), row, row + width * 4);
  }
  Bytes z = {0x78, 0x01};      // zlib, no preset dictionary
  std::uint32_t a = 1, b = 0;  // Adler-32
  // With no rows, at == 0 still lets one pass emit an empty final block, and the break ends it.
  for (std::size_t at = 0; at < raw.size() || at == 0;) {
    // A stored block's length has 16 bits: 70000 raw bytes become blocks of 65535 and 4465.
    const std::size_t n = std::min<std::size_t>(65535, raw.size() - at);
    z.push_back(at + n == raw.size() ? 1 : 0);  // the last block, stored
    z.push_back(n & 0xFF);
    z.push_back(n >> 8);
    z.push_back(~n & 0xFF);
    z.push_back((~n >> 8) & 0xFF);
    for (std::size_t i = at; i < at + n; ++i) {
      z.push_back(raw[i]);
      a = (a + raw[i]) % 65521;
      b = (b + a) % 65521;
    }
    at += n;
    if (n == 0) break;
  }
  PutBig32(z, b << 16 | a);

  Bytes file = png::Start(width, height, png::kRgba);
  png::Finish(file, z);
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
  return static_cast<bool>(out);
}

}  // namespace dialogtest
