// blockwright-cli: the Calculate command from a terminal, for scripts and for checking
// results against other tools. Each DATA argument, or each non-empty line of standard
// input when there is none, is one command under the one key and the three selections.
#include <CLI/CLI.hpp>
#include <cstdio>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "calc/calculate.h"

namespace {

constexpr int kAllCompleted = 0;
constexpr int kSomeStopped = 1;
constexpr int kUsageError = 2;
constexpr const char* kName = "blockwright-cli";

// Letters become capitals, as the dialog's fields make them while typing; nothing else
// changes.
std::string Capitals(std::string text) {
  for (char& c : text)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return text;
}

void StripLineEnd(std::string& line) {
  if (!line.empty() && line.back() == '\r') line.pop_back();
}

// The first line of the file, without its line end; nothing when the file cannot be read
// (missing, a directory, a read error).
std::optional<std::string> ReadKeyFile(const std::string& path) {
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) return std::nullopt;
  std::string line;
  for (int c = std::getc(file); c != EOF && c != '\n'; c = std::getc(file)) {
    line += static_cast<char>(c);
  }
  const bool failed = std::ferror(file) != 0;
  std::fclose(file);
  if (failed) return std::nullopt;
  StripLineEnd(line);
  return line;
}

struct Settings {
  int action = calc::kEncrypt;
  int keyLength = calc::kDouble;
  int method = calc::kEcb;
  std::string key;
};

// One command: the result on standard output, its messages on standard error without their
// trailing tab. True when it completed.
bool RunOne(const Settings& settings, const std::string& data) {
  char keyHex[49], keyBits[193], preparedKey[169];
  const calc::CalcOutcome outcome =
      calc::Calculate(Capitals(data), settings.key, settings.action, settings.keyLength,
                      settings.method, keyHex, keyBits, preparedKey);
  for (const calc::CalcMessage& message : outcome.messages) {
    std::string text = message.strText;
    if (!text.empty() && text.back() == '\t') text.pop_back();
    std::cerr << kName << (message.icon == calc::MessageIcon::kError ? ": error: " : ": warning: ")
              << text << '\n';
  }
  if (outcome.bCompleted) std::cout << outcome.strResult << '\n';
  return outcome.bCompleted;
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{
      "Encrypts or decrypts hex data with DES or triple DES (EDE), ECB or CBC with an "
      "all-zero IV, one block of 16 hex digits at a time.\n"
      "Each DATA argument is one command; without DATA, each non-empty line of standard "
      "input is one. Results go to standard output, one line each; messages go to "
      "standard error.\n"
      "A key given with -k/--key is visible to other local users in the process list: "
      "prefer --key-file FILE, which reads the key from the file's first line.\n"
      "Exit status: 0 when every command completed, 1 when any stopped, 2 for a usage "
      "error.",
      kName};
  app.set_version_flag("--version", std::string(kName) + " " BLOCKWRIGHT_VERSION);

  bool encrypt = false, decrypt = false, single = false, doubleKey = false, triple = false,
       ecb = false, cbc = false;
  std::string keyText, keyFile;
  std::vector<std::string> data;

  auto* encryptFlag = app.add_flag("-e,--encrypt", encrypt, "encrypt (the default)");
  app.add_flag("-d,--decrypt", decrypt, "decrypt")->excludes(encryptFlag);
  auto* singleFlag = app.add_flag("--single", single, "one key of 16 digits");
  auto* doubleFlag = app.add_flag("--double", doubleKey, "K1 K2 used as K1 K2 K1 (the default)")
                         ->excludes(singleFlag);
  app.add_flag("--triple", triple, "K1 K2 K3")->excludes(singleFlag)->excludes(doubleFlag);
  auto* ecbFlag = app.add_flag("--ecb", ecb, "each block on its own (the default)");
  app.add_flag("--cbc", cbc, "cipher block chaining, all-zero IV")->excludes(ecbFlag);
  auto* keyOption = app.add_option("-k,--key", keyText, "the key as hex digits");
  app.add_option("--key-file", keyFile, "read the key from the first line of FILE")
      ->excludes(keyOption);
  app.add_option("DATA", data, "hex data, 16 digits a block");

  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    const int status = app.exit(e);
    return status == 0 ? 0 : kUsageError;
  }
  if (app.count("--key") == 0 && app.count("--key-file") == 0) {
    std::cerr << kName << ": no key given: use -k HEX or --key-file FILE\n"
              << "Run with --help for more information.\n";
    return kUsageError;
  }

  Settings settings;
  settings.action = decrypt ? calc::kDecrypt : calc::kEncrypt;
  settings.keyLength = single ? calc::kSingle : triple ? calc::kTriple : calc::kDouble;
  settings.method = cbc ? calc::kCbc : calc::kEcb;
  if (app.count("--key-file") != 0) {
    const std::optional<std::string> fromFile = ReadKeyFile(keyFile);
    if (!fromFile) {
      std::cerr << kName << ": cannot read the key file " << keyFile << '\n';
      return kUsageError;
    }
    keyText = *fromFile;
  }
  settings.key = Capitals(keyText);

  bool allCompleted = true;
  if (!data.empty()) {
    for (const std::string& text : data) allCompleted = RunOne(settings, text) && allCompleted;
  } else {
    std::string line;
    while (std::getline(std::cin, line)) {
      StripLineEnd(line);
      if (!line.empty()) allCompleted = RunOne(settings, line) && allCompleted;
    }
  }
  return allCompleted ? kAllCompleted : kSomeStopped;
}
