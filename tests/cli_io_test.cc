// blockwright-cli's dealings with everything around the cipher, as a process: options in
// any position, failed writes and reads, key and check files as people give them, messages
// that never repeat a key, and the exit statuses.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>
#if !defined(BLOCKWRIGHT_CLI_WINDOWS)
#include <pty.h>
#endif

#include <csignal>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "cli_runner.h"

namespace {

const std::string kKey1 = "0123456789ABCDEF";                  // 00..00 gives D5D44FF720683D0D
const std::string kKey2 = "0123456789ABCDEFFEDCBA9876543210";  // check value 08D7B4
const std::string kZeros = "0000000000000000";
const std::string kZerosUnderKey1 = "D5D44FF720683D0D";
// One row of FIPS 81's CBC example, as a file without a mode column.
const std::string kCbcFile =
    "key\tdata\tresult\n0123456789ABCDEF\t4E6F77206973207468652074696D6520666F7220616C6C20\t"
    "E5C7CDDE872BF27C43E934008C389C0F683788499A7C05F6\n";
const std::string kOneRow = "133457799BBCDFF1\t0123456789ABCDEF\t85E813540F0AB405\n";

const char* const kWriteFault = "blockwright-cli: error: cannot write the output: ";

TEST_F(CommandLine, AnOptionMeansTheSameBeforeOrAfterTheCommand) {
  const std::string cbc = "'" + File("cbc.tsv", kCbcFile) + "'";
  struct Case {
    const char* name;
    std::string before, after, lastLine;
  } const cases[] = {
      {"key length of kcv", "--single kcv -k " + kKey2, "kcv --single -k " + kKey2, "D5D44F"},
      {"digits and key of kcv", "--digits 4 -k " + kKey2 + " kcv", "kcv --digits 4 -k " + kKey2,
       "08D7"},
      {"action of trace", "-d trace -k 133457799BBCDFF1 --single 85E813540F0AB405",
       "trace -d --single -k 133457799BBCDFF1 85E813540F0AB405", "result 0123456789ABCDEF"},
      {"method and IV of check", "--cbc --iv 1234567890ABCDEF check " + cbc,
       "check --cbc --iv 1234567890ABCDEF " + cbc, "1 passed, 0 failed"},
      {"fix of parity", "--fix parity -k 0123456789ABCDEE", "parity --fix -k 0123456789ABCDEE",
       "0123456789ABCDEF"},
  };
  for (const auto& c : cases) {
    const Result before = Cli(c.before), after = Cli(c.after);
    EXPECT_EQ(before.out, after.out) << c.name;
    EXPECT_EQ(before.err, after.err) << c.name;
    EXPECT_EQ(before.status, after.status) << c.name;
    const std::string& out = after.out;
    EXPECT_EQ(out.substr(out.rfind('\n', out.size() - 2) + 1), c.lastLine + "\n") << c.name;
  }
}

TEST_F(CommandLine, AnOptionTheCommandCannotUseIsNamed) {
  const std::string file = "'" + File("kat.tsv", "key\tdata\tresult\n" + kOneRow) + "'";
  struct Case {
    std::string arguments, err;
  } const cases[] = {
      {"kcv --cbc -k " + kKey1, "--cbc does not apply to kcv (see blockwright-cli help kcv)"},
      {"--cbc kcv -k " + kKey1, "--cbc does not apply to kcv (see blockwright-cli help kcv)"},
      {"--fix -k " + kKey1 + " " + kZeros,
       "--fix does not apply to a calculation (see blockwright-cli help)"},
      {"-k " + kKey1 + " check " + file,
       "-k does not apply to check (see blockwright-cli help check)"},
      {"combine --single " + kKey1 + " " + kKey1,
       "--single does not apply to combine (see blockwright-cli help combine)"},
      {"parity --digits 4 -k " + kKey1,
       "--digits does not apply to parity (see blockwright-cli help parity)"},
      {"trace --key-file=- --fix " + kZeros,
       "--fix does not apply to trace (see blockwright-cli help trace)"},
  };
  for (const auto& c : cases) {
    const Result run = Cli(c.arguments);
    EXPECT_EQ(run.status, 2) << c.arguments;
    EXPECT_EQ(run.out, "") << c.arguments;
    EXPECT_EQ(run.err, "blockwright-cli: error: " + c.err + "\n") << c.arguments;
  }
}

// A write that fails stops the tool with the system's reason and status 2, whatever was
// being written.
TEST_F(CommandLine, AFailedWriteIsAnError) {
  const std::string file = "'" + File("kat.tsv", "key\tdata\tresult\n" + kOneRow) + "'";
  const std::string key = " --single -k " + kKey1;
  struct Case {
    const char* name;
    std::string script, reason;
  } const cases[] = {
      {"a result", kCli + key + " " + kZeros + " >/dev/full", "No space left on device"},
      {"results of standard input", "printf '" + kZeros + "\\n' | " + kCli + key + " >/dev/full",
       "No space left on device"},
      {"a check value", kCli + " kcv" + key + " >/dev/full", "No space left on device"},
      {"the rows of a file", kCli + " check " + file + " >/dev/full", "No space left on device"},
      {"a trace", kCli + " trace" + key + " " + kZeros + " >/dev/full", "No space left on device"},
      {"the help", kCli + " --help >/dev/full", "No space left on device"},
      // The reader gone and SIGPIPE ignored, as services and CI runners often set it: the
      // tool stops at the failed write, long before the 3,000,000 lines are done.
      {"a closed pipe",
       "yes " + kZeros + " | head -n 3000000 | (trap '' PIPE; " + kCli + key +
           "; echo status $? >&2) | head -c 1 >/dev/null; exit 2",
       "Broken pipe"},
  };
  for (const auto& c : cases) {
    const Result run = Shell(c.script);
    EXPECT_EQ(run.status, 2) << c.name;
    std::istringstream lines(run.err);
    std::string first;
    std::getline(lines, first);
    EXPECT_EQ(first, kWriteFault + c.reason) << c.name << "\n" << run.err;
    if (std::string(c.name) == "a closed pipe") {
      EXPECT_EQ(run.err.substr(first.size()), "\nstatus 2\n");
    }
  }
}

// Standard input that is closed, or cannot be read, is an error for whoever reads it.
TEST_F(CommandLine, AFailedReadIsAnError) {
  const std::string key = " --single -k " + kKey1;
  struct Case {
    const char* name;
    std::string script, err;
  } cases[] = {
    {"a calculation", kCli + key + " <&-", "cannot read standard input: "},
    {"combine", kCli + " combine <&-", "cannot read standard input: "},
    {"the key file -", kCli + " --key-file - " + kZeros + " <&-", "cannot read the key file: "},
    {"check -", kCli + " check - <&-", "(standard input): "},
#if !defined(BLOCKWRIGHT_CLI_WINDOWS)
    {"a folder as standard input", kCli + key + " <'" + dir_ + "'",
     "cannot read standard input: Is a directory"},
#endif
  };
  for (const auto& c : cases) {
    const Result run = Shell(c.script);
    EXPECT_EQ(run.status, 2) << c.name;
    EXPECT_EQ(run.err.rfind("blockwright-cli: error: " + c.err, 0), 0u) << c.name << "\n"
                                                                        << run.err;
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << c.name << "\n" << run.err;
  }
  // Data given as arguments needs no standard input.
  EXPECT_EQ(Shell(kCli + key + " " + kZeros + " <&-").out, kZerosUnderKey1 + "\n");
}

#if !defined(BLOCKWRIGHT_CLI_WINDOWS)
// An endless input (/dev/zero, no line end ever) is an error for every reader, with memory
// bounded: under a limit of 600 MB of address space, no reader grows until it aborts.
TEST_F(CommandLine, EveryReaderStopsOnAnEndlessInput) {
  const std::string key = " -k " + kKey1;
  struct Case {
    const char* name;
    std::string arguments, err;
  } const cases[] = {
      {"a calculation", "--single" + key,
       "error: cannot read standard input: line 1 is longer than 4194304 characters"},
      {"mac", "mac" + key,
       "error: cannot read standard input: line 1 is longer than 4194304 characters"},
      {"check", "check /dev/zero", "error: /dev/zero: line 1 is longer than 65536 characters"},
      {"the key file", "--key-file /dev/zero " + kZeros,
       "error: cannot read the key file: line 1 is longer than 256 characters"},
      {"combine", "combine",
       "error: cannot read standard input: line 1 is longer than 256 characters"},
      {"pinblock's PIN", "pinblock --format 1",
       "error: cannot read the PIN from standard input: line 1 is longer than 256 characters"},
  };
  // AddressSanitizer reserves terabytes of address space at the start: under it, no limit.
#if defined(__SANITIZE_ADDRESS__)
  const std::string limit;
#else
  const std::string limit = "ulimit -v 600000; ";
#endif
  for (const auto& c : cases) {
    const Result run = Shell(limit + "exec " + kCli + " " + c.arguments + " </dev/zero");
    EXPECT_EQ(run.status, 2) << c.name << "\n" << run.err;
    EXPECT_EQ(run.err.rfind("blockwright-cli: " + c.err, 0), 0u) << c.name << "\n" << run.err;
  }
}
#endif

#if !defined(BLOCKWRIGHT_CLI_WINDOWS)
// The tool on a terminal of its own (a pseudo-terminal): what the terminal showed, how the
// tool ended, and whether the terminal echoes again after it.
struct OnTerminal {
  std::string shown;
  int status = -1;  // as waitpid gives it
  bool echoes = false;
};

// Runs the tool with `arguments`, or with an empty `arguments` an interactive shell with job
// control (its prompt "ready$ "), at which the answers type the commands. At each of
// `prompts`, as soon as the terminal shows it after the one before, types the answer beside
// it (ending the line); for an answer "^C", "^D" or "^Z", that key; for "SIGUSR1", sends the
// tool that signal; for an empty one, nothing. Every wait is for what the terminal shows; the
// ceiling of minutes only stops a hang.
OnTerminal RunOnTerminal(const std::string& arguments,
                         const std::vector<std::pair<std::string, std::string>>& prompts) {
  OnTerminal run;
  int terminal = -1;
  const pid_t child = forkpty(&terminal, nullptr, nullptr, nullptr);
  if (child < 0) return run;
  if (child == 0) {
    if (arguments.empty()) {
      setenv("PS1", "ready$ ", 1);
      // No history: nothing of the test's written into the home folder.
      execl("/bin/bash", "bash", "--norc", "--noprofile", "+o", "history", "-i", nullptr);
    }
    const std::string command = "exec " + kCli + " " + arguments;
    execl("/bin/sh", "sh", "-c", command.c_str(), nullptr);
    _exit(127);
  }
  // The terminal's own end, kept open to read its settings once the tool has ended.
  const int own = open(ptsname(terminal), O_RDWR | O_NOCTTY);
  const auto readSome = [&](int ceilingMs) {
    pollfd ready{terminal, POLLIN, 0};
    if (poll(&ready, 1, ceilingMs) != 1) return false;
    char buffer[256];
    const ssize_t got = read(terminal, buffer, sizeof buffer);
    if (got <= 0) return false;
    run.shown.append(buffer, static_cast<std::size_t>(got));
    return true;
  };
  constexpr int kCeilingMs = 5 * 60 * 1000;
  std::size_t seen = 0;
  for (const auto& [prompt, answer] : prompts) {
    std::size_t at;
    while ((at = run.shown.find(prompt, seen)) == std::string::npos)
      if (!readSome(kCeilingMs)) {
        ADD_FAILURE() << "no prompt '" << prompt << "' in 5 minutes; the terminal showed '"
                      << run.shown << "'";
        kill(child, SIGKILL);
        break;
      }
    seen = at + prompt.size();
    if (answer.empty()) continue;  // only seen
    if (answer == "SIGUSR1") {
      kill(child, SIGUSR1);
      continue;
    }
    const std::string typed = answer == "^C"   ? "\x03"
                              : answer == "^D" ? "\x04"
                              : answer == "^Z" ? "\x1a"
                                               : answer + "\r";
    if (write(terminal, typed.data(), typed.size()) != static_cast<ssize_t>(typed.size()))
      ADD_FAILURE() << "could not type at '" << prompt << "'";
  }
  waitpid(child, &run.status, 0);
  while (readSome(0)) {
  }
  termios settings{};
  run.echoes = own >= 0 && tcgetattr(own, &settings) == 0 && (settings.c_lflag & ECHO) != 0;
  if (own >= 0) close(own);
  close(terminal);
  return run;
}

// A secret typed at a terminal is asked for and not shown, and the terminal echoes again
// after the tool, also when Ctrl+C ended it at the prompt.
TEST_F(CommandLine, SecretsTypedAtATerminalAreNotShown) {
  const std::string pan = " --pan 4111111111111111";
  OnTerminal run =
      RunOnTerminal("pinblock --format 3 --fill ABCDEFABCD" + pan, {{"PIN: ", "1234"}});
  EXPECT_TRUE(WIFEXITED(run.status) && WEXITSTATUS(run.status) == 0) << run.shown;
  EXPECT_NE(run.shown.find("341225BADCFEBADC"), std::string::npos) << run.shown;
  EXPECT_EQ(run.shown.find("1234"), std::string::npos) << run.shown;
  EXPECT_TRUE(run.echoes);

  run = RunOnTerminal("--single --key-file - 4E6F772069732074", {{"Key: ", kKey1}});
  EXPECT_TRUE(WIFEXITED(run.status) && WEXITSTATUS(run.status) == 0) << run.shown;
  EXPECT_NE(run.shown.find("3FA40E8A984D4815"), std::string::npos) << run.shown;
  EXPECT_EQ(run.shown.find(kKey1), std::string::npos) << run.shown;
  EXPECT_TRUE(run.echoes);

  // The components show only in combine's report, after the last prompt.
  const std::string c1 = "1111111111111111FFFFFFFFFFFFFFFF",
                    c2 = "1032547698BADCFE0123456789ABCDEF";
  run = RunOnTerminal("combine",
                      {{"Component 1: ", c1}, {"Component 2: ", c2}, {"Component 3: ", "^D"}});
  EXPECT_TRUE(WIFEXITED(run.status) && WEXITSTATUS(run.status) == 0) << run.shown;
  const std::size_t report = run.shown.find("component 1  ");
  ASSERT_NE(report, std::string::npos) << run.shown;
  EXPECT_EQ(run.shown.substr(0, report).find(c1.substr(0, 8)), std::string::npos) << run.shown;
  EXPECT_EQ(run.shown.substr(0, report).find(c2.substr(0, 8)), std::string::npos) << run.shown;
  EXPECT_TRUE(run.echoes);

  run = RunOnTerminal("--single --key-file - 4E6F772069732074", {{"Key: ", "^C"}});
  EXPECT_TRUE(WIFSIGNALED(run.status) && WTERMSIG(run.status) == SIGINT) << run.shown;
  EXPECT_TRUE(run.echoes);

  // From a pipe, no prompt.
  EXPECT_EQ(Cli("pinblock --format 3 --fill ABCDEFABCD" + pan, "1234\n").err, "");
}

// Ctrl+Z at a secret prompt under a shell with job control, then fg: the terminal echoes
// while the tool is stopped, and once it goes on it asks again, its echo off, so that the
// PIN typed after fg is not shown. A signal that ends the tool at the prompt gives the echo
// back too.
TEST_F(CommandLine, ASecretPromptStaysSilentAcrossCtrlZ) {
  const std::string command =
      kCli + " pinblock --format 3 --fill ABCDEFABCD --pan 4111111111111111";
  OnTerminal run = RunOnTerminal("", {{"ready$ ", command},
                                      {"PIN: ", "^Z"},
                                      {"Stopped", ""},
                                      {"ready$ ", "fg"},
                                      {"PIN: ", "1234"},
                                      {"341225BADCFEBADC", "exit"}});
  EXPECT_TRUE(WIFEXITED(run.status) && WEXITSTATUS(run.status) == 0) << run.shown;
  const std::size_t again = run.shown.find("PIN: ", run.shown.find("Stopped"));
  ASSERT_NE(again, std::string::npos) << run.shown;
  EXPECT_EQ(run.shown.find("1234", again), std::string::npos) << run.shown;

  run = RunOnTerminal("pinblock --format 3 --fill ABCDEFABCD --pan 4111111111111111",
                      {{"PIN: ", "SIGUSR1"}});
  EXPECT_TRUE(WIFSIGNALED(run.status) && WTERMSIG(run.status) == SIGUSR1) << run.shown;
  EXPECT_TRUE(run.echoes);
}
#endif

TEST_F(CommandLine, KeyFiles) {
  const std::string lines = "printf '" + kKey1 + "\\n" + kZeros + "\\n1111111111111111\\n' | ";
  const std::string both = kZerosUnderKey1 + "\n17668DFC7292532D\n";
  const std::string tooLong =
      "blockwright-cli: error: cannot read the key file: line 1 is longer than 256 characters\n";
  struct Case {
    const char* name;
    std::string script;
    int status;
    std::string out, err;
  } const cases[] = {
    {"- : the key, then the data lines", lines + kCli + " --single --key-file -", 0, both, ""},
    {"--key-file=-", lines + kCli + " --single --key-file=-", 0, both, ""},
    {"- with data arguments", lines + kCli + " --single --key-file - " + kZeros, 0,
     kZerosUnderKey1 + "\n", ""},
#if !defined(BLOCKWRIGHT_CLI_WINDOWS)
    {"/dev/stdin, a pipe", lines + kCli + " --single --key-file /dev/stdin", 0, both, ""},
    {"/dev/stdin, a file",
     kCli + " --single --key-file /dev/stdin <'" +
         File("input", kKey1 + "\n" + kZeros + "\n1111111111111111\n") + "'",
     0, both, ""},
    {"an endless file", kCli + " --key-file /dev/zero " + kZeros, 2, "", tooLong},
#endif
    {"a megabyte without a line end",
     kCli + " --key-file '" + File("long", std::string(1 << 20, '0')) + "' " + kZeros, 2, "",
     tooLong},
    {"a byte-order mark",
     kCli + " --single --key-file '" + File("bom", "\xEF\xBB\xBF" + kKey1 + "\r\n") + "' " + kZeros,
     0, kZerosUnderKey1 + "\n", ""},
    {"missing", kCli + " --key-file '" + dir_ + "/missing' " + kZeros, 2, "",
     "blockwright-cli: error: cannot read the key file: No such file or directory\n"},
  };
  for (const auto& c : cases) {
    const Result run = Shell(c.script);
    EXPECT_EQ(run.status, c.status) << c.name << "\n" << run.err;
    EXPECT_EQ(run.out, c.out) << c.name;
    EXPECT_EQ(run.err, c.err) << c.name;
  }
}

TEST_F(CommandLine, CheckFilesAsPeopleGiveThem) {
  const std::string bom = File("bom.tsv", "\xEF\xBB\xBFkey\tdata\tresult\r\n" + kOneRow);
  const std::string commented = File("commented.tsv",
                                     "# from the illustrated example\n\n"
                                     " Key \t DATA\tresult \n"
                                     "# the next row is right\n" +
                                         kOneRow +
                                         "\t\n"
                                         "  # and this one is not\n"
                                         "133457799BBCDFF1\t0123456789ABCDEF\t85E813540F0AB404\n");
  const std::string twice = File("twice.tsv", "key\tdata\tkey\tresult\n" + kOneRow);
  std::string utf16 = "\xFF\xFE";
  for (const char c : std::string("key\tdata\tresult\n")) utf16 += std::string{c, '\0'};
  const std::string wide = File("utf16.tsv", utf16);
  const std::string longLine =
      File("long.tsv", "key\tdata\tresult\n" + kOneRow + std::string(70000, '0') + "\n");

  // Every file runs, each fault is said, and the totals come last.
  const std::string missing = dir_ + "/missing.tsv";
  const Result run = Cli("check '" + bom + "' '" + missing + "' '" + commented + "' '" + twice +
                         "' '" + wide + "' '" + longLine + "'");
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(run.out, "FAIL " + commented +
                         ":8: the result differs from the expected one from digit 16\n" +
                         "3 passed, 1 failed, 4 files not read\n");
  EXPECT_EQ(run.err,
            "blockwright-cli: error: cannot read the known-answer file " + missing +
                ": No such file or directory\n"
                "blockwright-cli: error: " +
                twice + ": the header row (line 1) names one column twice (columns 1 and 3)\n" +
                "blockwright-cli: error: " + wide +
                ": UTF-16 is not supported; save the file as UTF-8\n" + "blockwright-cli: error: " +
                longLine + ": line 3 is longer than 65536 characters\n");

  const Result fromInput = Cli("check -", "key\tdata\tresult\n" + kOneRow);
  EXPECT_EQ(fromInput.status, 0) << fromInput.err;
  EXPECT_EQ(fromInput.out, "1 passed, 0 failed\n");
  const Result noHeader = Cli("check '" + File("comments.tsv", "# nothing\n\n") + "'");
  EXPECT_EQ(noHeader.status, 2);
  EXPECT_NE(noHeader.err.find("comments.tsv: no header row"), std::string::npos) << noHeader.err;
}

// Neither check's report nor its messages show what may be a key: a cell of a file whose
// columns are shifted, or a file's name that is a key with a slip. An ordinary name shows.
TEST_F(CommandLine, NoReportShowsWhatMayBeAKey) {
  const std::string key = "F1E2D3C4B5A69788";
  const std::string shifted = File(
      "shifted.tsv", "mode\tkey\tdata\tresult\n" + key + "\tECB\t" + kZeros + "\t" + kZeros + "\n");
  Result run = Cli("check '" + shifted + "'");
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out, "FAIL " + shifted + ":2: unknown mode in column 1 (ecb or cbc)\n" +
                         "0 passed, 1 failed\n");
  for (const std::string name : {"F1E2D3C4B5A6978O", "F1E2D3C4B5A6978", "f1e2-d3c4-b5a6-9788.tsv",
                                 "F1E2 D3C4 B5A6 9788", "F1:E2:D3:C4:B5:A6:97:88"}) {
    run = Cli("check '" + dir_ + "/" + name + "'");
    EXPECT_EQ(run.status, 2) << name;
    EXPECT_EQ(run.err.find(name), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("whose name is not shown"), std::string::npos) << run.err;
  }
  run = Cli("check '" + dir_ + "/kat-20261217.tsv'");
  EXPECT_NE(run.err.find("kat-20261217.tsv: No such file"), std::string::npos) << run.err;
}

// Every usage error with a key among the arguments: the message never repeats it.
TEST_F(CommandLine, NoMessageRepeatsAKey) {
  const std::string key = "F1E2D3C4B5A69788", key2 = key + "8796A5B4C3D2E1F0";
  const std::string slip = "deadbeefcafebabr";
  const std::string file = "'" + File("kat.tsv", "key\tdata\tresult\n" + kOneRow) + "'";
  const std::string cases[] = {
      "kcv -K " + key,
      "kcv " + key,
      "kcv -k " + key + " " + key,
      "--kye=" + key + " " + kZeros,
      "--" + key + " " + kZeros,
      "-" + key + " " + kZeros,
      "--" + std::string(key.size(), 'D') + " -k " + key,
      "check -k " + key + " " + file,
      "parity --fix=" + key + " -k " + key,
      "--single=" + key + " " + kZeros,
      "--key-file " + key + " " + kZeros,
      "--key-file=" + key2 + " " + kZeros,
      "check " + key2,
      "--cbc --iv " + key2 + " -k " + key + " " + kZeros,
      "kcv --digits " + key + " -k " + key,
      "combine --digits=" + key + " " + key + " " + key,
      "trace -k " + key + " " + key + " " + key,
      "help " + key,
      "-k " + key + " -k " + key + " " + kZeros,
      "--key " + key + " --key-file " + key + " " + kZeros,
      "-k " + key + " --iv",
      // A key in small letters with a slip of the finger looks like a word.
      slip + " " + kZeros,
      "--" + slip + " -k " + key + " " + kZeros,
      "kcv --" + slip + "=1 -k " + key,
      "help " + slip,
  };
  for (const std::string& arguments : cases) {
    const Result run = Cli(arguments);
    EXPECT_EQ(run.status, 2) << arguments << "\n" << run.err;
    EXPECT_EQ(run.err.rfind("blockwright-cli: error: ", 0), 0u) << arguments;
    EXPECT_EQ(run.err.find(key.substr(0, 8)), std::string::npos) << arguments << "\n" << run.err;
    EXPECT_EQ(run.err.find(slip.substr(0, 8)), std::string::npos) << arguments << "\n" << run.err;
  }
}

// A key written as people write other options' values (-k=HEX as --key=HEX is), and hex
// pasted with tabs between its bytes.
TEST_F(CommandLine, KeysAsPeopleWriteThem) {
  const std::string expected = Cli("kcv -k " + kKey1).out;
  for (const std::string& arguments :
       {"kcv -k=" + kKey1, "kcv --key=" + kKey1,
        "kcv -k '" + kKey1.substr(0, 8) + "\t" + kKey1.substr(8) + "'"}) {
    const Result run = Cli(arguments);
    EXPECT_EQ(run.status, 0) << arguments << "\n" << run.err;
    EXPECT_EQ(run.out, expected) << arguments;
  }
  const Result tabbed = Cli("kcv --key-file -", "01\t23\t45\t67\t89\tAB\tCD\tEF\n");
  EXPECT_EQ(tabbed.out, expected) << tabbed.err;
}

TEST_F(CommandLine, MessagesAPersonCanActOn) {
  struct Case {
    std::string arguments, err;
  } const cases[] = {
      {"kvc -k " + kKey1, "unknown command 'kvc'; did you mean kcv? (see blockwright-cli help)"},
      {"chek x.tsv", "unknown command 'chek'; did you mean check? (see blockwright-cli help)"},
      {"--single decrypt -k " + kKey1,
       "unknown command 'decrypt'; the commands are kcv, parity, combine, generate, check, trace, "
       "mac, pinblock, dukpt, cvv, pvv, ibm3624, keyblock, emv and help "
       "(see blockwright-cli help)"},
      // A command in capitals, or by the name a standard gives what it does, is not data.
      {"KCV -k " + kKey1, "unknown command 'KCV'; did you mean kcv? (see blockwright-cli help)"},
      {"tr31 --unwrap -k " + kKey1,
       "unknown command 'tr31'; did you mean keyblock? (see blockwright-cli help)"},
      {"help TR-31", "unknown command 'TR-31'; did you mean keyblock? (see blockwright-cli help)"},
      {"cvc2 -k " + kKey1, "unknown command 'cvc2'; did you mean cvv? (see blockwright-cli help)"},
      {"kcv --digits 3 -k " + kKey1, "--digits takes a number from 4 to 16"},
      {"--cbc --iv 12345 -k " + kKey1 + " " + kZeros, "--iv takes 16 hex digits"},
      {"--iv 1234567890ABCDEF -k " + kKey1 + " " + kZeros, "--iv applies to CBC only: add --cbc"},
      {"-e -d -k " + kKey1 + " " + kZeros,
       "-e and -d exclude each other (see blockwright-cli help)"},
      {"kcv", "no key given: use -k HEX or --key-file FILE"},
      {"check", "check takes one or more FILEs (see blockwright-cli help check)"},
      {"help kcv trace", "help takes one command's name (see blockwright-cli help)"},
  };
  for (const auto& c : cases) {
    const Result run = Cli(c.arguments);
    EXPECT_EQ(run.status, 2) << c.arguments;
    EXPECT_EQ(run.err, "blockwright-cli: error: " + c.err + "\n") << c.arguments;
  }
  // help, and help COMMAND, are --help; values are named for what they are.
  EXPECT_EQ(Cli("help").out, Cli("--help").out);
  EXPECT_EQ(Cli("help kcv").out, Cli("kcv --help").out);
  const std::string help = Cli("help").out;
  for (const char* named : {"-k, --key HEX", "--key-file FILE", "--iv HEX", "Commands:"})
    EXPECT_NE(help.find(named), std::string::npos) << named;
  EXPECT_NE(Cli("help kcv").out.find("--digits N"), std::string::npos);

  // Key digits dropped for every line are said once.
  const Result run = Cli("--single -k " + kKey2, kZeros + "\n" + kZeros + "\n" + kZeros + "\n");
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.err, "blockwright-cli: warning: Only left 16 symbols will be taken.\n");
}

// 0 done, 1 no, 2 a usage or input-output error: the same for every command.
TEST_F(CommandLine, ExitStatuses) {
  const std::string good = "'" + File("good.tsv", "key\tdata\tresult\n" + kOneRow) + "'";
  const std::string bad =
      "'" + File("bad.tsv", "key\tdata\tresult\n133457799BBCDFF1\t0123456789ABCDEF\t00\n") + "'";
  struct Case {
    std::string arguments;
    int status;
  } const cases[] = {
      {"-k " + kKey1 + " " + kZeros, 0},
      {"-k " + kKey1 + " 00", 1},
      {"-k 0123 " + kZeros, 1},
      {"-k " + kKey1 + " --ofb " + kZeros, 2},
      {"kcv -k " + kKey1, 0},
      {"kcv -k 0123", 1},
      {"kcv", 2},
      {"parity -k " + kKey1, 0},
      {"parity -k 0123456789ABCDEE", 1},
      {"parity -k 0123", 1},
      {"parity", 2},
      {"combine " + kKey1 + " 1111111111111111", 0},
      {"combine " + kKey1 + " " + kKey1, 1},  // equal components: a key of zeros
      {"combine " + kKey1 + " " + kKey2, 1},
      {"combine " + kKey1 + " 0123", 1},
      {"combine " + kKey1, 2},
      {"check " + good, 0},
      {"check " + bad, 1},
      {"check " + good + " '" + dir_ + "/missing'", 2},
      {"trace -k " + kKey1 + " " + kZeros, 0},
      {"trace -k " + kKey1 + " 00", 1},
      {"trace -k " + kKey1 + " " + kZeros + kZeros, 1},
      {"trace -k " + kKey1, 2},
      {"mac -k " + kKey1 + " 00", 0},
      {"mac -k " + kKey1 + " 0", 1},
      {"mac -k " + kKey1 + " --algorithm 2 00", 2},
      {"pinblock --pan 4111111111111111 1234", 0},
      {"pinblock --pan 4111111111111111 123", 1},
      {"pinblock --pan 4111111111111111 --read 041225EEEEEEEEEF", 1},
      {"pinblock --pan 411 1234", 2},
      {"pinblock 1234", 2},
      {"help", 0},
      {"help nothing", 2},
  };
  for (const auto& c : cases) EXPECT_EQ(Cli(c.arguments).status, c.status) << c.arguments;
}

// One fault, one status, whatever the command that meets it: unfit data or an unfit key and a
// calculation's "no" end 1; an unfit value of another option and a command line that does not
// hold together end 2.
TEST_F(CommandLine, EachFaultEndsEveryCommandWithOneStatus) {
  const std::string shortKey = " -k " + kKey2.substr(0, 30);
  const std::string badKsn = " --ksn FFFF9876543210E0001";
  const std::string pan = " --pan 4111111111111111";
  struct Class {
    const char* name;
    int status;
    std::vector<std::string> commands;
  } const classes[] = {
      {"a key of 30 digits",
       1,
       {shortKey + " " + kZeros, "kcv" + shortKey, "parity" + shortKey, "mac" + shortKey + " 00",
        "trace" + shortKey + " " + kZeros, "pinblock" + pan + shortKey + " 1234",
        "cvv" + shortKey + pan + " --expiry 9912 --service-code 101",
        "pvv" + shortKey + pan + " --pvki 1 1234", "ibm3624" + shortKey + pan + " --length 4",
        "dukpt" + shortKey + " --ksn FFFF9876543210E00001",
        "keyblock --wrap --usage P0" + shortKey + " " + kKey2,
        "emv" + shortKey + pan + " --atc 0001"}},
      {"a KSN of 19 digits",
       2,
       {"dukpt -k " + kKey2 + badKsn, "mac -k " + kKey2 + badKsn + " 00",
        "pinblock" + pan + " -k " + kKey2 + badKsn + " 1234"}},
      {"data that is no whole block",
       1,
       {"-k " + kKey1 + " 00", "trace -k " + kKey1 + " 00", "mac -k " + kKey1 + " 0",
        "pinblock" + pan + " -k " + kKey2 + " --read 0412"}},
      {"a well-formed input whose answer is no",
       1,
       {"pinblock --pan 4999999999999999 --read " +
            Cli("pinblock" + pan + " 1234").out.substr(0, 16),
        "combine " + kKey1 + " " + kKey1}},
      {"an option that the command does not take",
       2,
       {"--ofb -k " + kKey1 + " " + kZeros, "kcv --pan 1 -k " + kKey1,
        "mac --format 1 -k " + kKey1 + " 00",
        "dukpt --expiry 9912 -k " + kKey2 + " --ksn FFFF9876543210E00001",
        "cvv --ksn 1 -k " + kKey2 + pan + " --expiry 9912 --service-code 101"}},
      {"a choice outside its list",
       2,
       {"mac --algorithm 2 -k " + kKey1 + " 00", "pinblock --format 5" + pan + " 1234",
        "keyblock --wrap --usage P0 --block-version E -k " + kKey2 + " " + kKey2}},
  };
  for (const Class& c : classes)
    for (const std::string& command : c.commands) {
      const Result run = Cli(command);
      EXPECT_EQ(run.status, c.status) << c.name << ": " << command << "\n" << run.err;
    }
}

// Lines of every platform's making, and names in any script.
TEST_F(CommandLine, BytesAndNamesAsTheyAre) {
  // A Ctrl-Z byte is a foreign character of its line, not the end of the input.
  Result run = Cli("--single -k " + kKey1, kZeros +
                                               "\n00000000\x1A"
                                               "0000000\n" +
                                               kZeros + "\n");
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out, kZerosUnderKey1 + "\n\n" + kZerosUnderKey1 + "\n");

  // The output's own line ends: CR LF on Windows, LF elsewhere.
  Cli("--single -k " + kKey1 + " " + kZeros + " " + kZeros);
  std::ifstream raw(dir_ + "/stdout", std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(raw)), std::istreambuf_iterator<char>());
#if defined(BLOCKWRIGHT_CLI_WINDOWS)
  EXPECT_EQ(bytes, kZerosUnderKey1 + "\r\n" + kZerosUnderKey1 + "\r\n");
#else
  EXPECT_EQ(bytes, kZerosUnderKey1 + "\n" + kZerosUnderKey1 + "\n");
#endif

  // Cyrillic and CJK names for a key file and a check file.
  const std::string key = File("\xD0\xBA\xD0\xBB\xD1\x8E\xD1\x87.txt", kKey1 + "\n");  // ключ
  run = Cli("--single --key-file '" + key + "' " + kZeros);
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, kZerosUnderKey1 + "\n");
  const std::string vectors =
      File("\xE6\xB5\x8B\xE8\xAF\x95.tsv", "key\tdata\tresult\n" + kOneRow);  // 测试
  run = Cli("check '" + vectors + "'");
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, "1 passed, 0 failed\n");
}

}  // namespace
