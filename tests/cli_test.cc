// blockwright-cli as a process: results on standard output, messages on standard error,
// exit statuses, commands from standard input, the key from a file.
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <string>

#include "cli_runner.h"
#include "des/des.h"

namespace {

const std::string kKey3 = "0123456789ABCDEF23456789ABCDEF01456789ABCDEF0123";

TEST_F(CommandLine, ResultsMessagesAndStatuses) {
  ExpectRuns({
      {"SP 800-67 example", "--triple -k " + kKey3 + " 5468652071756663", 0, "A826FD8CE53B855F\n",
       ""},
      {"decrypt, lower case turned into capitals",
       "-d --triple --key " + kKey3 + " a826fd8ce53b855f", 0, "5468652071756663\n", ""},
      // Expected results of the next two rows checked with the openssl enc command.
      {"defaults are encrypt, Double, ECB",
       "-k 0123456789ABCDEF23456789ABCDEF01 "
       "5468652071756663",
       0, "C44862F70CF2FBDC\n", ""},
      {"single DES, CBC, two blocks",
       "-e --single --cbc -k 10316E028C8F3B4A "
       "00000000000000000000000000000000",
       0, "82DCBAFBDEAB66027FE0C267CF9FF68E\n", ""},
      {"truncation is a warning",
       "--single -k 10316E028C8F3B4A10316E028C8F3B4A "
       "0000000000000000",
       0, "82DCBAFBDEAB6602\n", "blockwright-cli: warning: Only left 16 symbols will be taken.\n"},
      {"one command stops, the next completes",
       "--single -k 10316E028C8F3B4A 0123 "
       "0000000000000000",
       1, "\n82DCBAFBDEAB6602\n",
       "blockwright-cli: argument 1: error: Please properly define field Data.\n"},
      {"foreign character in the key", "--single -k 10316E028C8F3B4X 0000000000000000", 1, "\n",
       "blockwright-cli: error: Please properly define field Key.\n"},
      {"hex pasted with spaces, colons and 0x",
       "--single -k '0x10:31:6E:02:8C:8F:3B:4A' '0x 0000 0000 0000 0000'", 0, "82DCBAFBDEAB6602\n",
       ""},
      // FIPS 81's CBC example, with its own IV.
      {"CBC with an IV",
       "--single --cbc --iv 1234567890ABCDEF -k 0123456789ABCDEF "
       "4E6F77206973207468652074696D6520666F7220616C6C20",
       0, "E5C7CDDE872BF27C43E934008C389C0F683788499A7C05F6\n", ""},
      {"no key", "0000000000000000", 2, "", ""},
      {"two keys", "-k 10316E028C8F3B4A -k 10316E028C8F3B4A 0000000000000000", 2, "", ""},
      {"unknown option", "--ofb -k 10316E028C8F3B4A 0000000000000000", 2, "", ""},
      {"two actions", "-e -d -k 10316E028C8F3B4A 0000000000000000", 2, "", ""},
      {"version", "--version", 0,
       "blockwright-cli " BLOCKWRIGHT_VERSION "\nengine: " + std::string(des::EnginePath()) + "\n", ""},
      {"--iv without --cbc", "--iv 1234567890ABCDEF -k 0123456789ABCDEF 0000000000000000", 2, "",
       ""},
      {"--iv of 15 digits", "--cbc --iv 1234567890ABCDE -k 0123456789ABCDEF 0000000000000000", 2,
       "", ""},
      {"a subcommand's unknown option", "kcv --cbc -k 0123456789ABCDEF", 2, "", ""},
  });
}

TEST_F(CommandLine, HelpNamesTheKeyFileAndTheProcessList) {
  const Result run = Cli("--help");
  EXPECT_EQ(run.status, 0);
  EXPECT_NE(run.out.find("--key-file"), std::string::npos);
  EXPECT_NE(run.out.find("process list"), std::string::npos);
}

TEST_F(CommandLine, BatchFromStandardInput) {
  const Result run = Cli("--single -k 0101010101010101",
                         "8000000000000000\n\n4000000000000000\r\nzz\n2000000000000000");
  EXPECT_EQ(run.status, 1);  // the empty line and the "zz" line stop
  // One output line for each input line, each in its place; the messages name the lines.
  EXPECT_EQ(run.out, "95F8A5E5DD31D900\n\nDD7F121CA5015619\n\n2E8653104F3834EA\n");
  EXPECT_EQ(run.err,
            "blockwright-cli: line 2: error: Please properly define field Data.\n"
            "blockwright-cli: line 4: error: Please properly define field Data.\n");
}

// A program that feeds a line and waits for its result gets it before it sends the next,
// though the results of a file go out in large writes. What is checked is the order: each
// answer comes while the input stays open. However long a busy machine takes to give it,
// the answer is waited for; the ceiling of minutes only stops a hang.
TEST_F(CommandLine, AnswersEachLineWhileTheInputStaysOpen) {
  int toCli[2], fromCli[2];
  ASSERT_EQ(pipe(toCli), 0);
  ASSERT_EQ(pipe(fromCli), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    dup2(toCli[0], 0);
    dup2(fromCli[1], 1);
    for (int fd : {toCli[0], toCli[1], fromCli[0], fromCli[1]}) close(fd);
    const std::string command = BLOCKWRIGHT_CLI_COMMAND " --single -k 0101010101010101";
    execl("/bin/sh", "sh", "-c", command.c_str(), nullptr);
    _exit(127);
  }
  close(toCli[0]);
  close(fromCli[1]);
  constexpr int kCeilingMs = 5 * 60 * 1000;
  std::string answers;
  std::size_t lines = 0;
  for (const std::string line : {"8000000000000000\n", "4000000000000000\n"}) {
    ASSERT_EQ(write(toCli[1], line.data(), line.size()), static_cast<ssize_t>(line.size()));
    ++lines;
    while (std::count(answers.begin(), answers.end(), '\n') < static_cast<long>(lines)) {
      pollfd ready{fromCli[0], POLLIN, 0};
      ASSERT_EQ(poll(&ready, 1, kCeilingMs), 1)
          << "no answer to " << line << "in 5 minutes, with the input open; answers so far: '"
          << answers << "'";
      char buffer[64];
      const ssize_t got = read(fromCli[0], buffer, sizeof buffer);
      ASSERT_GT(got, 0) << "the output ended before the answer to " << line << "answers so far: '"
                        << answers << "'";
      for (const char c : std::string(buffer, static_cast<std::size_t>(got)))
        if (c != '\r') answers += c;  // the Windows build ends its lines with CR LF
    }
  }
  close(toCli[1]);
  int status = 0;
  waitpid(child, &status, 0);
  close(fromCli[0]);
  EXPECT_EQ(answers, "95F8A5E5DD31D900\nDD7F121CA5015619\n");
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

TEST_F(CommandLine, KeyFromAFile) {
  const std::string key = File("key", kKey3 + "\nignored second line\n");
  Result run = Cli("--triple --key-file '" + key + "' 5468652071756663");
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, "A826FD8CE53B855F\n");

  run = Cli("--triple --key-file '" + File("empty", "") + "' 5468652071756663");
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(run.err, "blockwright-cli: error: cannot read the key file: it is empty\n");

  run = Cli("--triple --key-file '" + dir_ + "/missing' 5468652071756663");
  EXPECT_EQ(run.status, 2);
  EXPECT_NE(run.err.find("cannot read the key file"), std::string::npos);

  run = Cli("--triple --key-file '" + dir_ + "' 5468652071756663");  // a directory
  EXPECT_EQ(run.status, 2);
  EXPECT_NE(run.err.find("cannot read the key file"), std::string::npos);

  run = Cli("--key-file '" + key + "' -k " + kKey3 + " 5468652071756663");
  EXPECT_EQ(run.status, 2);  // two keys
}

// Bad input of every kind: a clear message, the documented status, no crash, and the
// commands around it unharmed.
TEST_F(CommandLine, BadInput) {
  const std::string bad = "blockwright-cli: error: Please properly define field Data.\n";
  const std::string badKey = "blockwright-cli: error: Please properly define field Key.\n";
  struct Case {
    const char* name;
    std::string arguments;
    std::string err;
  } const cases[] = {
      {"space", "'54686520 7175666'", bad},
      {"non-ASCII",
       "'546865207175\xc3\xa9"
       "663'",
       bad},
      {"control character", "'5468652071756\x01\x02'", bad},
      {"tab", "'5468652071756\t63'", bad},
      {"letter outside hex", "5468652071756G63", bad},
      {"empty", "''", bad},
      {"one digit short", "546865207175666", bad},
      {"key with a period", "5468652071756663 -k '0123456789ABCDE.F'", badKey},
      {"0x inside the key", "5468652071756663 -k '01234567890xABCDEF'", badKey},
      {"key of 64 digits", "5468652071756663 -k " + std::string(64, 'A'), badKey},
      {"key of 1,000 digits", "5468652071756663 -k " + std::string(1000, 'A'), badKey},
  };
  for (const auto& c : cases) {
    const std::string key = c.err == badKey ? "" : " -k " + kKey3;
    const Result run = Cli("--triple" + key + " " + c.arguments);
    EXPECT_EQ(run.status, 1) << c.name;
    EXPECT_EQ(run.out, "\n") << c.name;
    EXPECT_EQ(run.err, c.err) << c.name;
  }
}

TEST_F(CommandLine, LongTexts) {
  // 10,000 digits on the command line: 625 blocks, all processed.
  const std::string data(10000, '0');
  Result run = Cli("--single -k 10316E028C8F3B4A " + data);
  EXPECT_EQ(run.status, 0);
  std::string ecb;
  for (int i = 0; i < 625; ++i) ecb += "82DCBAFBDEAB6602";
  EXPECT_EQ(run.out, ecb + "\n");

  // A line of a million digits on standard input, then one with a foreign character at
  // its end, then a good one.
  const std::string million(1000000, 'F');
  run = Cli("--cbc -k 0123456789ABCDEF23456789ABCDEF01",
            million + "\n" + std::string(999999, '0') + "X\n" + "5468652071756663\n");
  EXPECT_EQ(run.status, 1);
  ASSERT_EQ(run.out.size(), 1000001u + 1u + 17u);
  EXPECT_EQ(run.out.substr(1000001), "\nC44862F70CF2FBDC\n");
  EXPECT_EQ(run.err, "blockwright-cli: line 2: error: Please properly define field Data.\n");
}

}  // namespace
