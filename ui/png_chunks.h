// The container of the PNG file format (ISO/IEC 15948): the signature, the
// header chunk and chunks framed by their length and CRC-32. The image data itself, a zlib
// stream of filtered rows, is the caller's. Shared by the build's icon maker and the tests'
// pictures; needs nothing beyond the standard library.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace png {

using Bytes = std::vector<std::uint8_t>;

// Colour types of the header chunk.
constexpr std::uint8_t kPalette = 3, kRgb = 2, kRgba = 6;

inline void PutBig32(Bytes& b, std::uint32_t v) {
  for (int shift : {24, 16, 8, 0}) b.push_back(static_cast<std::uint8_t>(v >> shift));
}

// CRC-32 of the bytes from `from` on, with the polynomial the format names (reflected
// 0xEDB88320).
inline std::uint32_t Crc32(const Bytes& bytes, std::size_t from) {
  static const auto table = [] {
    std::array<std::uint32_t, 256> t{};
    for (std::uint32_t n = 0; n < 256; ++n) {
      std::uint32_t c = n;
      for (int k = 0; k < 8; ++k) c = c & 1 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      t[n] = c;
    }
    return t;
  }();
  std::uint32_t c = 0xFFFFFFFFu;
  for (std::size_t i = from; i < bytes.size(); ++i) c = table[(c ^ bytes[i]) & 0xFF] ^ (c >> 8);
  return c ^ 0xFFFFFFFFu;
}

// One chunk: its length, type, data and the CRC of type and data.
inline void Chunk(Bytes& file, const char* type, const Bytes& data) {
  PutBig32(file, static_cast<std::uint32_t>(data.size()));
  const std::size_t start = file.size();
  file.insert(file.end(), type, type + 4);
  file.insert(file.end(), data.begin(), data.end());
  PutBig32(file, Crc32(file, start));
}

// The signature and the header chunk of an 8-bit image of that colour type, without
// interlacing.
inline Bytes Start(int width, int height, std::uint8_t colourType) {
  Bytes file = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  Bytes header;
  PutBig32(header, static_cast<std::uint32_t>(width));
  PutBig32(header, static_cast<std::uint32_t>(height));
  header.insert(header.end(), {8, colourType, 0, 0, 0});  // deflate, adaptive filters
  Chunk(file, "IHDR", header);
  return file;
}

// The image data and the end.
inline void Finish(Bytes& file, const Bytes& zlibStream) {
  Chunk(file, "IDAT", zlibStream);
  Chunk(file, "IEND", {});
}

}  // namespace png
