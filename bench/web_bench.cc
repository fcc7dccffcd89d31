// The engine's block operations in a page, for the browser's figures (bench/web_bench.mjs):
// one block encrypted over and over, each result the next input, on each path the page
// has, called directly, with the key of NIST SP 800-67's three-key example prepared once
// (prepared_key.h).
#include <emscripten.h>

#include <array>
#include <span>

#include "des/des.h"
#include "des/engine.h"
#include "prepared_key.h"

// Encrypts `times` blocks on the path numbered `path` (BuiltEngines' order) with one key
// (keyCount 1) or three; returns the last block's first digit, so that nothing of the work
// can be left out.
extern "C" EMSCRIPTEN_KEEPALIVE int bw_bench_blocks(int path, int keyCount, int times) {
  static const bench::PreparedKey key;
  static std::array<char, des::kBlockText> block{"5468652071756663"};
  const des::detail::Engine& engine = *des::detail::BuiltEngines()[path];
  for (int i = 0; i < times; ++i)
    engine.EncryptBlock(key.bits, block.data(), keyCount, std::span<char, des::kBlockText>(block));
  return block[0];
}

// The paths the page has, slowest first, and their names; the last is the one it runs.
extern "C" EMSCRIPTEN_KEEPALIVE int bw_bench_paths() {
  return static_cast<int>(des::detail::BuiltEngines().size());
}
extern "C" EMSCRIPTEN_KEEPALIVE const char* bw_bench_path(int path) {
  return des::detail::BuiltEngines()[path]->name;
}

int main() { return 0; }
