// make_ico: a Windows icon file from PNG pictures, one image for each picture and colour
// depth named, as the Windows build's resources need them. Runs on the build machine.
//
//   make_ico OUT.ico DEPTH[,DEPTH...] PICTURE.png [PICTURE.png ...]
//
// Depths are 8, 24 or 32 bits a pixel. Images of 256 pixels are stored as PNG, as Windows
// reads them since Vista: in 32-bit colour the picture as it is; in 8-bit colour a palette
// PNG and in 24-bit colour an RGB one, each with one transparent entry (tRNS) where the
// bitmap would have its mask. Every other image is a device-independent bitmap with its
// transparency mask. 8-bit images take a palette of the picture's own colours (its 255 most
// frequent, at five bits a channel, when it has more), each pixel the nearest.
// Reads 8-bit RGBA pictures without interlacing, as ours are.
#include <zlib.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "ui/png_chunks.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

struct Picture {
  int size = 0;
  Bytes png;   // the file as it is
  Bytes rgba;  // top row first
};

std::uint32_t BigEndian(const Bytes& b, std::size_t at) {
  return (std::uint32_t{b[at]} << 24) | (std::uint32_t{b[at + 1]} << 16) |
         (std::uint32_t{b[at + 2]} << 8) | b[at + 3];
}

int Paeth(int a, int b, int c) {
  const int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
  return pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
}

// The picture's pixels: its IHDR and IDAT chunks, the zlib stream inflated, each row unfiltered.
Picture Read(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  Picture p;
  p.png.assign(std::istreambuf_iterator<char>(in), {});
  const Bytes& b = p.png;
  if (b.size() < 33 || BigEndian(b, 0) != 0x89504E47) throw std::runtime_error(path + ": not PNG");
  std::uint32_t width = 0, height = 0;
  Bytes packed;
  for (std::size_t at = 8; at + 8 <= b.size();) {
    const std::uint32_t length = BigEndian(b, at);
    const std::string type(b.begin() + at + 4, b.begin() + at + 8);
    if (at + 12 + length > b.size()) throw std::runtime_error(path + ": cut short");
    if (type == "IHDR") {
      width = BigEndian(b, at + 8);
      height = BigEndian(b, at + 12);
      if (b[at + 16] != 8 || b[at + 17] != 6 || b[at + 20] != 0)
        throw std::runtime_error(path + ": not 8-bit RGBA without interlacing");
    } else if (type == "IDAT") {
      packed.insert(packed.end(), b.begin() + at + 8, b.begin() + at + 8 + length);
    }
    at += 12 + length;
  }
  if (width == 0 || width != height || width > 256) throw std::runtime_error(path + ": size");
  const std::size_t stride = 4 * width;
  Bytes raw(height * (stride + 1));
  uLongf rawSize = raw.size();
  if (uncompress(raw.data(), &rawSize, packed.data(), packed.size()) != Z_OK ||
      rawSize != raw.size())
    throw std::runtime_error(path + ": bad image data");
  p.size = static_cast<int>(width);
  p.rgba.resize(height * stride);
  for (std::size_t y = 0; y < height; ++y) {
    const std::uint8_t filter = raw[y * (stride + 1)];
    const std::uint8_t* line = &raw[y * (stride + 1) + 1];
    std::uint8_t* out = &p.rgba[y * stride];
    const std::uint8_t* up = y ? out - stride : nullptr;
    for (std::size_t x = 0; x < stride; ++x) {
      const int a = x >= 4 ? out[x - 4] : 0, u = up ? up[x] : 0, c = up && x >= 4 ? up[x - 4] : 0;
      const int predicted = filter == 1   ? a
                            : filter == 2 ? u
                            : filter == 3 ? (a + u) / 2
                            : filter == 4 ? Paeth(a, u, c)
                                          : 0;
      out[x] = static_cast<std::uint8_t>(line[x] + predicted);
    }
  }
  return p;
}

void Put16(Bytes& b, unsigned v) {
  b.push_back(v & 0xFF);
  b.push_back((v >> 8) & 0xFF);
}
void Put32(Bytes& b, std::uint32_t v) {
  Put16(b, v & 0xFFFF);
  Put16(b, v >> 16);
}

using Colour = std::array<std::uint8_t, 3>;

// The picture's colours for an 8-bit image, 255 of them at most: a palette PNG keeps its
// last entry for the transparent pixels.
constexpr std::size_t kPaletteColours = 255;

bool Shown(const std::uint8_t* px) { return px[3] >= 128; }

std::vector<Colour> PaletteOf(const Picture& p) {
  std::map<int, std::pair<int, std::array<long, 3>>> buckets;  // 5-bit colour: count, sums
  for (std::size_t i = 0; i < p.rgba.size(); i += 4) {
    if (!Shown(&p.rgba[i])) continue;
    const int key = (p.rgba[i] >> 3) << 10 | (p.rgba[i + 1] >> 3) << 5 | p.rgba[i + 2] >> 3;
    auto& [count, sums] = buckets[key];
    ++count;
    for (int c = 0; c < 3; ++c) sums[c] += p.rgba[i + c];
  }
  std::vector<std::pair<int, Colour>> ranked;
  for (const auto& [key, bucket] : buckets) {
    const auto& [count, sums] = bucket;
    Colour mean;
    for (int c = 0; c < 3; ++c) mean[c] = static_cast<std::uint8_t>(sums[c] / count);
    ranked.push_back({count, mean});
  }
  std::stable_sort(ranked.begin(), ranked.end(),
                   [](const auto& x, const auto& y) { return x.first > y.first; });
  std::vector<Colour> palette;
  for (const auto& entry : ranked)
    if (palette.size() < kPaletteColours) palette.push_back(entry.second);
  palette.resize(kPaletteColours, Colour{0, 0, 0});
  return palette;
}

int Nearest(const std::vector<Colour>& palette, const std::uint8_t* rgb) {
  int best = 0;
  long bestDistance = -1;
  for (int i = 0; i < static_cast<int>(palette.size()); ++i) {
    long d = 0;
    for (int c = 0; c < 3; ++c) d += long{palette[i][c] - rgb[c]} * (palette[i][c] - rgb[c]);
    if (bestDistance < 0 || d < bestDistance) bestDistance = d, best = i;
  }
  return best;
}

// One image as a bitmap: the header (its height counts the mask too), the palette, the
// colour rows and the mask rows, bottom row first, each row padded to four bytes.
Bytes Bitmap(const Picture& p, int depth) {
  const int n = p.size;
  Bytes b;
  const std::size_t colourRow = (static_cast<std::size_t>(n) * depth / 8 + 3) / 4 * 4;
  const std::size_t maskRow = (static_cast<std::size_t>(n) + 31) / 32 * 4;
  Put32(b, 40);
  Put32(b, static_cast<std::uint32_t>(n));
  Put32(b, static_cast<std::uint32_t>(2 * n));
  Put16(b, 1);
  Put16(b, static_cast<unsigned>(depth));
  Put32(b, 0);  // no compression
  Put32(b, static_cast<std::uint32_t>((colourRow + maskRow) * n));
  for (int i = 0; i < 4; ++i) Put32(b, 0);
  std::vector<Colour> palette;
  if (depth == 8) {
    palette = PaletteOf(p);
    for (const Colour& c : palette) Put32(b, std::uint32_t{c[2]} | c[1] << 8 | c[0] << 16);
    Put32(b, 0);  // the entry a palette PNG keeps for transparency, unused here
  }
  for (int y = n - 1; y >= 0; --y) {
    const std::size_t start = b.size();
    for (int x = 0; x < n; ++x) {
      const std::uint8_t* px = &p.rgba[(static_cast<std::size_t>(y) * n + x) * 4];
      if (depth == 8) {
        b.push_back(static_cast<std::uint8_t>(Nearest(palette, px)));
        continue;
      }
      // Colour where the mask leaves the pixel transparent is black, as Windows expects.
      const bool shown = depth == 32 || Shown(px);
      for (int c : {2, 1, 0}) b.push_back(shown ? px[c] : 0);
      if (depth == 32) b.push_back(px[3]);
    }
    b.resize(start + colourRow, 0);
  }
  for (int y = n - 1; y >= 0; --y) {
    Bytes row(maskRow, 0);
    for (int x = 0; x < n; ++x)
      if (!Shown(&p.rgba[(static_cast<std::size_t>(y) * n + x) * 4]))
        row[x / 8] |= static_cast<std::uint8_t>(0x80 >> (x % 8));
    b.insert(b.end(), row.begin(), row.end());
  }
  return b;
}

// A colour that no shown pixel has, for the transparent pixels of an RGB image.
Colour UnusedColour(const Picture& p) {
  std::vector<bool> used(1 << 24);
  for (std::size_t i = 0; i < p.rgba.size(); i += 4)
    if (Shown(&p.rgba[i])) used[p.rgba[i] << 16 | p.rgba[i + 1] << 8 | p.rgba[i + 2]] = true;
  std::uint32_t v = 0;
  while (used[v]) ++v;  // a 256-pixel picture has at most 65,536 colours
  return {static_cast<std::uint8_t>(v >> 16), static_cast<std::uint8_t>(v >> 8),
          static_cast<std::uint8_t>(v)};
}

// One image as a PNG of 8-bit palette or 24-bit RGB colour: each row unfiltered, and the
// transparent pixels one entry of tRNS (the palette's last, or a colour no pixel has).
Bytes PngImage(const Picture& p, int depth) {
  const int n = p.size;
  const std::vector<Colour> palette = depth == 8 ? PaletteOf(p) : std::vector<Colour>{};
  const Colour hidden = depth == 8 ? Colour{} : UnusedColour(p);
  Bytes raw;
  for (int y = 0; y < n; ++y) {
    raw.push_back(0);  // filter: none
    for (int x = 0; x < n; ++x) {
      const std::uint8_t* px = &p.rgba[(static_cast<std::size_t>(y) * n + x) * 4];
      if (depth == 8)
        raw.push_back(static_cast<std::uint8_t>(Shown(px) ? Nearest(palette, px) : kPaletteColours));
      else
        for (int c = 0; c < 3; ++c) raw.push_back(Shown(px) ? px[c] : hidden[c]);
    }
  }
  uLongf packedSize = compressBound(static_cast<uLong>(raw.size()));
  Bytes packed(packedSize);
  if (compress2(packed.data(), &packedSize, raw.data(), static_cast<uLong>(raw.size()), 9) != Z_OK)
    throw std::runtime_error("cannot compress an image");
  packed.resize(packedSize);

  Bytes out = png::Start(n, n, depth == 8 ? png::kPalette : png::kRgb);
  Bytes transparency;
  if (depth == 8) {
    Bytes entries;
    for (const Colour& c : palette) entries.insert(entries.end(), c.begin(), c.end());
    entries.insert(entries.end(), {0, 0, 0});
    png::Chunk(out, "PLTE", entries);
    transparency.assign(kPaletteColours, 0xFF);
    transparency.push_back(0);
  } else {
    for (std::uint8_t c : hidden) transparency.insert(transparency.end(), {0, c});
  }
  png::Chunk(out, "tRNS", transparency);
  png::Finish(out, packed);
  return out;
}

// An image of the icon: 256-pixel ones as PNG, the rest as bitmaps.
Bytes ImageOf(const Picture& p, int depth) {
  if (p.size != 256) return Bitmap(p, depth);
  return depth == 32 ? p.png : PngImage(p, depth);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: make_ico OUT.ico DEPTH[,DEPTH...] PICTURE.png...\n");
    return 2;
  }
  try {
    std::vector<int> depths;
    std::stringstream list(argv[2]);
    for (std::string d; std::getline(list, d, ',');) depths.push_back(std::stoi(d));
    struct Image {
      int size, depth;
      Bytes data;
    };
    std::vector<Image> images;
    for (int i = 3; i < argc; ++i) {
      const Picture p = Read(argv[i]);
      for (int depth : depths) {
        if (depth != 8 && depth != 24 && depth != 32) throw std::runtime_error("depth 8, 24 or 32");
        images.push_back({p.size, depth, ImageOf(p, depth)});
      }
    }
    Bytes out;
    Put16(out, 0);
    Put16(out, 1);  // an icon
    Put16(out, static_cast<unsigned>(images.size()));
    std::uint32_t offset = static_cast<std::uint32_t>(6 + 16 * images.size());
    for (const Image& image : images) {
      out.push_back(static_cast<std::uint8_t>(image.size & 0xFF));  // 256 is written as 0
      out.push_back(static_cast<std::uint8_t>(image.size & 0xFF));
      out.push_back(0);  // no colour count: 8 bits and more
      out.push_back(0);
      Put16(out, 1);
      Put16(out, static_cast<unsigned>(image.depth));
      Put32(out, static_cast<std::uint32_t>(image.data.size()));
      Put32(out, offset);
      offset += static_cast<std::uint32_t>(image.data.size());
    }
    for (const Image& image : images) out.insert(out.end(), image.data.begin(), image.data.end());
    std::ofstream file(argv[1], std::ios::binary);
    file.write(reinterpret_cast<const char*>(out.data()), static_cast<std::streamsize>(out.size()));
    return file ? 0 : 1;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "make_ico: %s\n", e.what());
    return 1;
  }
}
