// Looks through the whole memory of a running (or stopped) process for the traces of keys
// and other secrets: a key's hex text, each 16-digit key in it, each key's 64 bits as
// '0'/'1' characters and its 56-character permuted choice 1; another secret (a PIN, a clear
// PIN block) as its text. All in either case of letters, as 8-bit text or UTF-16.
// Usage: memory_scan PID SECRET..., each SECRET key=HEX or text=TEXT. Prints each trace found, with
// the address and the mapping it is in, and exits 1 if there is one; 0 when there is none; 2 when
// the memory cannot be read (the process is undumpable: reading it takes root, or a user namespace
// that started it).
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "des/bits.h"
#include "des/des.h"

namespace {

struct Needle {
  std::string what;
  std::string bytes;  // lower case; UTF-16 ones with their zero bytes
};

std::string Utf16(const std::string& text) {
  std::string wide;
  for (char c : text) wide += {c, '\0'};
  return wide;
}

std::string Lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

using Texts = std::vector<std::pair<std::string, std::string>>;

void AddKey(const std::string& key, Texts& texts) {
  texts.push_back({"the key " + key, key});
  for (std::size_t k = 0; k * des::kBlockDigits < key.size(); ++k) {
    const std::string name = "K" + std::to_string(k + 1) + " of " + key;
    const std::string hex = key.substr(k * des::kBlockDigits, des::kBlockDigits);
    char bits[des::kBlockBitsText] = {};
    des::HexToBits(hex.c_str(), bits);
    char prepared[des::kPreparedKeyText] = {};
    des::PermutedChoice1(bits, prepared);
    texts.push_back({name + " as hex", hex});
    texts.push_back({name + "'s bits", bits});
    texts.push_back({name + "'s permuted choice 1", prepared});
  }
}

std::vector<Needle> NeedlesOf(const Texts& texts) {
  std::vector<Needle> needles;
  for (const auto& [what, text] : texts) {
    needles.push_back({what, Lower(text)});
    needles.push_back({what + " in UTF-16", Lower(Utf16(text))});
  }
  return needles;
}

struct Region {
  unsigned long start, end;
  std::string name;
};

std::vector<Region> ReadableRegions(const std::string& pid) {
  std::ifstream maps("/proc/" + pid + "/maps");
  std::vector<Region> regions;
  std::string line;
  while (std::getline(maps, line)) {
    std::istringstream fields(line);
    std::string range, perms, offset, device, inode, name;
    fields >> range >> perms >> offset >> device >> inode;
    std::getline(fields >> std::ws, name);
    if (perms[0] != 'r' || name == "[vvar]" || name == "[vsyscall]") continue;
    Region region{std::stoul(range, nullptr, 16),
                  std::stoul(range.substr(range.find('-') + 1), nullptr, 16), name};
    regions.push_back(region);
  }
  return regions;
}

}  // namespace

int main(int argc, char** argv) {
  Texts texts;
  for (int i = 2; i < argc; ++i) {
    const std::string secret = argv[i];
    if (secret.starts_with("key=")) {
      AddKey(secret.substr(4), texts);
    } else if (secret.starts_with("text=")) {
      texts.push_back({"the secret " + secret.substr(5), secret.substr(5)});
    } else {
      argc = 0;
    }
  }
  if (argc < 3) {
    std::fprintf(stderr, "usage: memory_scan PID SECRET..., each key=HEX or text=TEXT\n");
    return 2;
  }
  const std::string pid = argv[1];
  const std::vector<Needle> needles = NeedlesOf(texts);
  const int mem = open(("/proc/" + pid + "/mem").c_str(), O_RDONLY);
  const std::vector<Region> regions = ReadableRegions(pid);
  if (mem < 0 || regions.empty()) {
    std::perror("memory_scan: the process's memory");
    return 2;
  }
  std::size_t longest = 0;
  for (const Needle& needle : needles) longest = std::max(longest, needle.bytes.size());

  // Each region in chunks that overlap by a needle's length, so that no trace is missed at
  // a chunk's edge, and none is counted twice.
  constexpr std::size_t kChunk = 1 << 20;
  std::vector<char> chunk(kChunk + longest);
  int traces = 0;
  std::size_t scanned = 0, unreadable = 0;
  for (const Region& region : regions) {
    for (unsigned long at = region.start; at < region.end; at += kChunk) {
      const std::size_t want = std::min<unsigned long>(kChunk + longest, region.end - at);
      const ssize_t got = pread(mem, chunk.data(), want, static_cast<off_t>(at));
      if (got <= 0) {
        unreadable += want;
        break;  // a region the kernel refuses to read (a guard page, a device's mapping)
      }
      scanned += std::min<std::size_t>(got, kChunk);
      std::transform(chunk.begin(), chunk.begin() + got, chunk.begin(),
                     [](char c) { return std::tolower(static_cast<unsigned char>(c)); });
      const auto end = chunk.begin() + got;
      for (const Needle& needle : needles) {
        const std::boyer_moore_horspool_searcher searcher(needle.bytes.begin(), needle.bytes.end());
        for (auto hit = std::search(chunk.begin(), end, searcher); hit != end;
             hit = std::search(hit + 1, end, searcher)) {
          const std::size_t offset = hit - chunk.begin();
          if (offset >= kChunk) break;  // the next chunk finds it
          std::printf("memory_scan: %s at 0x%lx, in %s\n", needle.what.c_str(), at + offset,
                      region.name.empty() ? "anonymous memory" : region.name.c_str());
          ++traces;
        }
      }
    }
  }
  close(mem);
  if (scanned == 0) {
    std::fprintf(stderr, "memory_scan: no memory of process %s could be read\n", pid.c_str());
    return 2;
  }
  std::printf("memory_scan: %d trace(s) of the secrets in %zu KiB of memory (%zu KiB unreadable)\n",
              traces, scanned / 1024, unreadable / 1024);
  return traces == 0 ? 0 : 1;
}
