// blockwright-cli run as a process by the tests: its exit status, standard output and
// standard error, with files made for it in a folder of the test's own.
#pragma once

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace clitest {

struct Result {
  int status;
  std::string out, err;
};

// One run and what it must give. A usage error (status 2) is checked for the tool's voice
// only: its text is the parser's.
struct Expectation {
  const char* name;
  std::string arguments;
  int status;
  std::string out, err;
};

// BLOCKWRIGHT_CLI_COMMAND is the tool as a shell command: the program, or for the Windows
// build (BLOCKWRIGHT_CLI_WINDOWS) the program under Wine, whose text output ends its lines
// with CR LF.
inline std::string Slurp(const std::string& path) {
  std::ifstream file(path);
  std::stringstream text;
  text << file.rdbuf();
  std::string content = text.str();
#if defined(BLOCKWRIGHT_CLI_WINDOWS)
  for (std::size_t at = content.find("\r\n"); at != std::string::npos;
       at = content.find("\r\n", at))
    content.erase(at, 1);
#endif
  return content;
}

// The tool as a shell command.
inline const std::string kCli = BLOCKWRIGHT_CLI_COMMAND;

class CommandLine : public testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/blockwright-cli-test-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
  }
  void TearDown() override { EXPECT_EQ(std::system(("rm -rf '" + dir_ + "'").c_str()), 0); }

  std::string File(const std::string& name, const std::string& content) {
    const std::string path = dir_ + "/" + name;
    std::ofstream(path, std::ios::binary) << content;
    return path;
  }

  // Runs the tool with `arguments` (shell words) and `input` on standard input.
  Result Cli(const std::string& arguments, const std::string& input = "") {
    const std::string in = File("stdin", input), out = dir_ + "/stdout", err = dir_ + "/stderr";
    const std::string command =
        BLOCKWRIGHT_CLI_COMMAND " " + arguments + " <'" + in + "' >'" + out + "' 2>'" + err + "'";
    const int raw = std::system(command.c_str());
    return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, Slurp(out), Slurp(err)};
  }

  // Runs `script` with sh (kCli in it is the tool): what it writes, and its status.
  Result Shell(const std::string& script) {
    const std::string out = dir_ + "/stdout", err = dir_ + "/stderr";
    const std::string command =
        "sh -c '" + Quoted(script) + "' >'" + out + "' 2>'" + err + "' </dev/null";
    const int raw = std::system(command.c_str());
    return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, Slurp(out), Slurp(err)};
  }

  void ExpectRuns(const std::vector<Expectation>& cases) {
    for (const auto& c : cases) {
      const Result run = Cli(c.arguments);
      EXPECT_EQ(run.status, c.status) << c.name << "\n" << run.err;
      EXPECT_EQ(run.out, c.out) << c.name;
      if (c.status == 2) {
        EXPECT_EQ(run.err.rfind("blockwright-cli: error: ", 0), 0u) << c.name << "\n" << run.err;
      } else {
        EXPECT_EQ(run.err, c.err) << c.name;
      }
    }
  }

  std::string dir_;

 private:
  // `text` inside single quotes of sh.
  static std::string Quoted(const std::string& text) {
    std::string quoted;
    for (const char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted;
  }
};

}  // namespace clitest

using clitest::CommandLine;
using clitest::Expectation;
using clitest::kCli;
using clitest::Result;
