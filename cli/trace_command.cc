// trace: one block through the cipher, step by step, as the engine computes and reports it,
// each value named as FIPS 46-3 names it: each key through PC-1 to C0 and D0, then Cn, Dn
// and the round key Kn for n = 1 to 16; then each pass (one for single DES, three for the
// triple algorithm): its input, IP and its halves L0 R0, L and R after each of the sixteen
// rounds, the pre-output block R16L16 and IP-1 of it. Bits are shown as the engine holds
// them, in groups of four (six for round keys, as the S-boxes take them), each value with
// its hex.
#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "calc/calculate.h"
#include "cipher/bytes.h"
#include "cipher/tdea.h"
#include "cli/commands.h"
#include "cli/hex_input.h"
#include "cli/messages.h"
#include "cli/options.h"
#include "cli/output.h"
#include "des/bits.h"
#include "des/des.h"
#include "des/trace.h"

namespace cli {
namespace {

std::string Grouped(std::string_view bits, std::size_t group) {
  std::string text;
  for (std::size_t i = 0; i < bits.size(); i += group) {
    if (i > 0) text += ' ';
    text += bits.substr(i, group);
  }
  return text;
}

std::string HexOf(std::string_view bits) {
  const std::string terminated(bits);
  std::vector<char> hex(bits.size() / 4 + 1);
  des::BitsToHex(terminated.c_str(), hex);
  return hex.data();
}

void Line(std::string_view label, std::string_view bits, std::size_t group = 4,
          std::string_view note = {}) {
  std::string line = "  " + std::string(label) +
                     std::string(label.size() < 7 ? 7 - label.size() : 1, ' ') +
                     Grouped(bits, group) + "  " + HexOf(bits);
  if (!note.empty()) line += "  " + std::string(note);
  Output::Standard().Line(line);
}

// The calculation's block through the engine's traced operations, whose reports it prints
// as they come, with the key bits and PC-1 output of each key (from the calculation's key
// material) before its C0. Under CBC encryption the block it is given is the data already
// chained to the IV; it shows that line ("data XOR IV: ...") before the first pass, with
// the IV of zeros too.
class Printer final : public des::TraceSink {
 public:
  // `keyBits` and `prepared` are the calculation's buffers, which it fills before the block.
  Printer(const char* keyBits, const char* prepared, int keyCount, bool showsChaining)
      : keyBits_(keyBits),
        prepared_(prepared),
        keyCount_(keyCount),
        showsChaining_(showsChaining) {}

  bool Block(std::span<std::uint8_t> block, bool decrypt) {
    const des::Secret in = cipher::HexOf(block.first(cipher::Tdea::kBlockSize));
    if (showsChaining_) chaining_ = "data XOR IV: " + std::string(in.view());
    char out[des::kBlockText];
    const bool done = decrypt
                          ? des::TraceDecryptBlock(prepared_, in.c_str(), keyCount_, out, *this)
                          : des::TraceEncryptBlock(prepared_, in.c_str(), keyCount_, out, *this);
    const std::optional<cipher::SecretBytes> bytes = cipher::BytesOfHex(out);
    if (!done || !bytes) return false;
    std::copy(bytes->begin(), bytes->end(), block.begin());
    return true;
  }

  void Step(const des::TraceEvent& event) override {
    const std::string n = std::to_string(event.round);
    switch (event.step) {
      case des::TraceStep::kC0:
        KeyHeader(event.key);
        Line("C0", event.bits);
        break;
      case des::TraceStep::kD0:
        Line("D0", event.bits);
        break;
      case des::TraceStep::kRegisters:
        Line("C" + n, event.bits.substr(0, 28));
        Line("D" + n, event.bits.substr(28));
        break;
      case des::TraceStep::kRoundKey:
        Line("K" + n, event.bits, 6);
        break;
      case des::TraceStep::kInput:
        if (event.pass == 0 && !chaining_.empty()) Output::Standard().Line(chaining_);
        PassHeader(event);
        Line("input", event.bits);
        break;
      case des::TraceStep::kInitialPermutation:
        Line("IP", event.bits);
        Line("L0", event.bits.substr(0, 32));
        Line("R0", event.bits.substr(32));
        break;
      case des::TraceStep::kRound:
        Line("L" + n, event.bits.substr(0, 32));
        Line("R" + n, event.bits.substr(32), 4, "f with K" + std::to_string(event.roundKey));
        break;
      case des::TraceStep::kPreOutput:
        Line("R16L16", event.bits);
        break;
      case des::TraceStep::kFinalPermutation:
        Line("IP-1", event.bits);
        break;
    }
  }

 private:
  void KeyHeader(std::size_t key) const {
    const std::string_view allBits = keyBits_, bits = allBits.substr(64 * key, 64);
    std::string header = "key " + std::to_string(key + 1) + ": " + HexOf(bits);
    for (std::size_t earlier = 0; earlier < key; ++earlier) {
      if (allBits.substr(64 * earlier, 64) == bits) {
        header += " (= key " + std::to_string(earlier + 1) + ")";
        break;
      }
    }
    Output::Standard().Line(header);
    Line("bits", bits);
    Line("PC-1", std::string_view(prepared_).substr(56 * key, 56));
  }

  static void PassHeader(const des::TraceEvent& input) {
    const bool decrypting = input.direction == des::Direction::kReverse;
    Output::Standard().Line("pass " + std::to_string(input.pass + 1) + ": " +
                            (decrypting ? "decrypt" : "encrypt") + " with key " +
                            std::to_string(input.key + 1));
  }

  const char *keyBits_, *prepared_;
  int keyCount_;
  bool showsChaining_;
  std::string chaining_;
};

// The printer as the cipher of the calculation: its one block.
class TracedCipher final : public cipher::BlockCipher {
 public:
  explicit TracedCipher(Printer& printer) : printer_(printer) {}
  std::size_t BlockSize() const override { return cipher::Tdea::kBlockSize; }
  bool Encrypt(std::span<std::uint8_t> blocks) const override {
    return printer_.Block(blocks, false);
  }
  bool Decrypt(std::span<std::uint8_t> blocks) const override {
    return printer_.Block(blocks, true);
  }

 private:
  Printer& printer_;
};

int Run(const Arguments& arguments) {
  std::optional<des::Secret> key = ResolveKey(arguments);
  const std::optional<std::string> iv = ResolveIv(arguments, true);
  if (!key || !iv) return kUsage;
  const std::string data = CleanHex(arguments.operands.front());
  if (data.size() > des::kBlockDigits) {
    Error("trace takes one block of 16 hex digits");
    return kNotAll;
  }
  const calc::Action action = ActionOf(arguments);
  const calc::Method method = MethodOf(arguments);
  const calc::KeyLength keyLength = KeyLengthOf(arguments).value_or(calc::kDefaultKeyLength);
  const bool chained = method == calc::kCbc, decrypt = action == calc::kDecrypt;
  calc::KeyBuffers material;
  // The calculation itself, its block through the traced operations.
  Printer printer(material.keyBits, material.preparedKey, calc::KeyCountOf(keyLength),
                  chained && !decrypt);
  const TracedCipher traced(printer);
  const calc::CalcOutcome outcome =
      calc::CalculateThrough(traced, data, *key, action, keyLength, method, material.View(), *iv);
  Reporter().Report(outcome);
  if (!outcome.bCompleted) return StatusOf(outcome);
  // Under CBC decryption the result is the engine's output chained to the IV.
  Output& out = Output::Standard();
  const std::string result(outcome.strResult.view());
  if (chained && decrypt) out.Line("output XOR IV: " + result);
  out.Line("result " + result);
  return kSuccess;
}

}  // namespace

const Command& Trace() {
  static const Command command{
      {"trace", "one block through the cipher, round by round", "BLOCK", 1, 1,
       "trace takes one BLOCK of 16 hex digits", kCalculationOptions, CalculationDefaults(),
       "One block of 16 hex digits through the cipher, step by step, each value named as FIPS "
       "46-3 names it: each key through PC-1 to C0 and D0, then Cn, Dn and Kn for every "
       "round; each pass's input, IP with L0 and R0, L and R after every round, the "
       "pre-output block R16L16 and IP-1. Takes the options of a calculation."},
      Run};
  return command;
}

}  // namespace cli
