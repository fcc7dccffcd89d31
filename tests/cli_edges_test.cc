// blockwright-cli at its edges, as a scripting key engineer meets them: a degenerate input
// that gives a valid but useless result is said, with a status that tells it; the readers
// name what they refuse; the output is whole lines, in order with the messages, also when
// a signal stops the run.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "cli_runner.h"

namespace {

const std::string kZeros = "0000000000000000";
const std::string kHeader = "key\tdata\tresult\n";

// One run: its status, and a text its standard error must hold (none: standard error empty).
struct Said {
  const char* name;
  std::string arguments, input;
  int status;
  std::string err;
};

class Edges : public CommandLine {
 protected:
  void ExpectSaid(const std::vector<Said>& cases) {
    for (const Said& c : cases) {
      const Result run = Cli(c.arguments, c.input);
      EXPECT_EQ(run.status, c.status) << c.name << "\n" << run.err;
      if (c.err.empty()) {
        EXPECT_EQ(run.err, "") << c.name;
      } else {
        EXPECT_NE(run.err.find(c.err), std::string::npos) << c.name << "\n" << run.err;
      }
    }
  }
};

// What a key ceremony must stop on is said by its case, never with the key: combine says
// no (status 1) and still prints its lines; kcv gives the check value of a weak key (test
// keys are often weak) with a warning.
TEST_F(Edges, KeysThatAreUnfitAreSaid) {
  ExpectSaid({
      {"equal components", "combine 0123456789ABCDEF 0123456789ABCDEF", "", 1,
       "warning: components 1 and 2 are equal"},
      {"equal but for parity", "combine 0123456789ABCDEF 0123456789ABCDEE 1111111111111111", "", 1,
       "warning: components 1 and 2 are equal"},
      {"the components make a weak key", "combine 0123456789ABCDEF 0123456789ABCDEF", "", 1,
       "warning: the key: K1 is a weak DES key (FIPS 74)"},
      {"a component is the key", "combine 0123456789ABCDEF 0000000000000000", "", 1,
       "warning: component 1 is the key: the other components make zero"},
      {"a semi-weak key", "combine 1111111111111111 10EF10EF10EF10EF", "", 1,
       "warning: the key: K1 is a semi-weak DES key (FIPS 74)"},
      {"a double key of two equal halves",
       "combine 0123456789ABCDEF0123456789ABCDEF 11111111111111111111111111111111", "", 1,
       "warning: the key: K1 and K2 are equal: the key works as single DES"},
      {"a fit pair", "combine 0123456789ABCDEF 1010101010101010", "", 0, ""},
      {"a component of even parity: said, the key made all the same",
       "combine 0123456789ABCDEF 1111111111111110", "", 0,
       "warning: component 2 has even parity in bytes 1, 2, 3, 4, 5, 6, 7 (of 8)"},
      {"kcv of a weak key", "kcv -k 0101010101010101", "", 0,
       "warning: K1 is a weak DES key (FIPS 74)"},
      {"kcv of a key of zeros", "kcv -k 0000000000000000", "", 0, "warning: the key is all zeros"},
      {"kcv of a key whose K2 and K3 are equal",
       "kcv -k 0123456789ABCDEF11111111111111111010101010101010", "", 0,
       "warning: K2 and K3 are equal: the key works as single DES"},
      {"kcv of the two-key form", "kcv --triple -k 0123456789ABCDEF1111111111111111", "", 0, ""},
      {"kcv of a fit key", "kcv -k 0123456789ABCDEFFEDCBA9876543210", "", 0, ""},
  });
  // The key is never repeated.
  const Result run = Cli("combine 0123456789ABCDEF 0123456789ABCDEF");
  EXPECT_EQ(run.err.find("0000000000000000"), std::string::npos) << run.err;
  EXPECT_NE(run.out.find("key          0000000000000000  KCV 8CA64D\n"), std::string::npos)
      << run.out;
}

// Every command that takes a key says of a key of zeros, a weak one, or a KBPK wrapped
// under itself what kcv says, and still gives its value; never with the key.
TEST_F(Edges, EveryCommandSaysOfAnUnfitKey) {
  const std::string zeros = " -k " + kZeros + kZeros, pan = " --pan 4111111111111111";
  const std::string weak = " -k 0101010101010101FEFEFEFEFEFEFEFE";
  const std::string kbpk = "0123456789ABCDEFFEDCBA9876543210";
  const std::string allZeros = "warning: the key is all zeros";
  ExpectSaid({
      {"dukpt", "dukpt --derive pin --ksn FFFF9876543210E00001" + zeros, "", 0, allZeros},
      {"pinblock", "pinblock" + pan + zeros + " 1234", "", 0, allZeros},
      {"mac", "mac" + zeros + " 00", "", 0, allZeros},
      {"cvv", "cvv --expiry 2912 --service-code 101" + pan + zeros, "", 0, allZeros},
      {"pvv", "pvv --pvki 1" + pan + zeros, "1234\n", 0, allZeros},
      {"ibm3624", "ibm3624" + pan + " -k " + kZeros, "", 0, allZeros},
      {"emv", "emv" + pan + zeros, "", 0, allZeros},
      {"keyblock's KBPK", "keyblock --wrap --usage P0" + zeros, kbpk + "\n", 0,
       "warning: the KBPK: the key is all zeros"},
      {"keyblock's key", "keyblock --wrap --usage P0 -k " + kbpk, kZeros + kZeros + "\n", 0,
       "warning: the wrapped key: the key is all zeros"},
      {"a KBPK wrapped under itself", "keyblock --wrap --usage K0 -k " + kbpk, kbpk + "\n", 0,
       "warning: the wrapped key is the KBPK itself: the block protects nothing"},
      {"a weak K1", "mac" + weak + " 00", "", 0, "warning: K1 is a weak DES key (FIPS 74)"},
      {"and a weak K2", "mac" + weak + " 00", "", 0, "warning: K2 is a weak DES key (FIPS 74)"},
      {"a fit key says nothing", "mac -k " + kbpk + " 00", "", 0, ""},
  });
}

// A PAN with a wrong check digit is said in every command that takes one, and the value
// given all the same; an expiry date that is no date, and an ARQC of nothing, are refused.
TEST_F(Edges, MistypedPansDatesAndEmptyDataAreSaid) {
  const std::string key = " -k 0123456789ABCDEFFEDCBA9876543210";
  const std::string luhn =
      "warning: the PAN's last digit is not its check digit (Luhn): a mistyped PAN?";
  const std::string bad = " --pan 4111111111111112", good = " --pan 4111111111111111";
  ExpectSaid({
      {"cvv", "cvv --expiry 2912 --service-code 101" + bad + key, "", 0, luhn},
      {"pvv", "pvv --pvki 1" + bad + key, "1234\n", 0, luhn},
      {"ibm3624", "ibm3624" + bad + key, "", 0, luhn},
      {"pinblock", "pinblock" + bad + " 1234", "", 0, luhn},
      {"emv", "emv" + bad + key, "", 0, luhn},
      {"a PAN whose check digit fits says nothing",
       "cvv --expiry 2912 --service-code 101" + good + key, "", 0, ""},
      {"an expiry of month 13 either way", "cvv --expiry 1913 --service-code 101" + good + key, "",
       2, "error: The expiry date is no date: neither YYMM nor MMYY has a month of 01 to 12."},
      {"an expiry as MMYY", "cvv --expiry 1229 --service-code 101" + good + key, "", 0, ""},
      {"an ARQC of nothing", "emv" + good + " --atc 0001" + key + " ''", "", 1,
       "error: Please define the ARQC's data: at least one byte of hex digits."},
  });
}

TEST_F(Edges, KnownAnswerFilesAtTheirEdges) {
  const std::string row = "133457799BBCDFF1\t0123456789ABCDEF\t85E813540F0AB405\n";
  const std::string fips81 =
      "0123456789ABCDEF\t4E6F77206973207468652074696D6520666F7220616C6C20\t"
      "E5C7CDDE872BF27C43E934008C389C0F683788499A7C05F6";
  const std::string withColumns = "key\tdata\tresult\tmode\tkeylength\tdirection\tiv\n";
  const std::string header = File("header.tsv", kHeader);
  const std::string comments = File("comments.tsv", kHeader + "# cut here\n\n");
  const std::string cells = File("cells.tsv", withColumns + fips81 + "\tcbc\t\t\t\n" +
                                                  row.substr(0, row.size() - 1) + "\t\t\t\t\n");
  const std::string noMode = File("nomode.tsv", kHeader + row);
  const std::string same = File("same.tsv", kHeader + row);
  struct Case {
    const char* name;
    std::string arguments, input;
    int status;
    std::string out, err;
  } const cases[] = {
      {"a header and no rows", "check '" + header + "'", "", 1, "0 passed, 0 failed\n",
       "blockwright-cli: error: " + header + ": no rows after the header\n"},
      {"only comments after the header", "check '" + comments + "'", "", 1, "0 passed, 0 failed\n",
       "blockwright-cli: error: " + comments + ": no rows after the header\n"},
      {"empty cells mean what missing columns mean, an empty iv the option's",
       "check --iv 1234567890ABCDEF '" + cells + "'", "", 0, "2 passed, 0 failed\n", ""},
      {"an --iv that no row takes", "check --iv 1234567890ABCDEF '" + noMode + "'", "", 0,
       "1 passed, 0 failed\n",
       "blockwright-cli: warning: --iv was used by no row: none ran CBC without an iv of its "
       "own\n"},
  };
  for (const Case& c : cases) {
    const Result run = Cli(c.arguments, c.input);
    EXPECT_EQ(run.status, c.status) << c.name << "\n" << run.err;
    EXPECT_EQ(run.out, c.out) << c.name;
    EXPECT_EQ(run.err, c.err) << c.name;
  }
  // A file that is also standard input: read from its start by its own name, after
  // standard input has been read to its end; and once, as standard input, alone.
  Result run = Shell(kCli + " check - '" + same + "' <'" + same + "'");
  EXPECT_EQ(run.out, "2 passed, 0 failed\n") << run.err;
  run = Shell(kCli + " check '" + same + "' <'" + same + "'");
  EXPECT_EQ(run.out, "1 passed, 0 failed\n") << run.err;
}

// Every reader takes the same lines, and names what it refuses.
TEST_F(Edges, ReadersNameWhatTheyRefuse) {
  const std::string key = File("key", "# the test key\n\n0123456789ABCDEF\n");
  const std::string empty = File("empty", "");
  const std::string blank = File("blank", "\n# nothing\n");
  const std::string read = "error: cannot read standard input: ";
  ExpectSaid({
      {"a leading NUL byte", "--single -k 0123456789ABCDEF", std::string("\0", 1) + kZeros + "\n",
       2, read + "line 1 holds a NUL byte: this is no text"},
      {"a NUL byte further on", "--single -k 0123456789ABCDEF",
       kZeros + std::string("\n00\0"
                            "0\n",
                            6),
       2, read + "line 2 holds a NUL byte: this is no text"},
      {"UTF-32 without a byte-order mark", "--single -k 0123456789ABCDEF",
       std::string("0\0\0\0"
                   "0\0\0\0",
                   8),
       2, read + "UTF-32 is not supported; save the file as UTF-8"},
      {"UTF-16 without a byte-order mark", "--single -k 0123456789ABCDEF",
       std::string("0\0"
                   "0\0",
                   4),
       2, read + "UTF-16 is not supported; save the file as UTF-8"},
      {"lines that end with CR alone", "--single -k 0123456789ABCDEF",
       kZeros + "\r" + kZeros + "\r", 2,
       read + "line 1 has a CR inside it: lines end with LF or CR LF, not CR alone"},
      {"a key file with a comment first", "--single --key-file '" + key + "' " + kZeros, "", 0, ""},
      {"an empty key file", "--key-file '" + empty + "' " + kZeros, "", 2,
       "error: cannot read the key file: it is empty"},
      {"a key file of blank and comment lines", "--key-file '" + blank + "' " + kZeros, "", 2,
       "error: cannot read the key file: it holds only blank lines and comments"},
      {"components between comments", "combine",
       "# ceremony of the test key\n0123456789ABCDEF\n\n# the second\n1010101010101010\n", 0, ""},
      {"a PAN written with dashes", "pinblock --pan 4111-1111-1111-1111 1234", "", 0, ""},
  });
  EXPECT_EQ(Cli("pinblock --pan 4111-1111-1111-1111 1234").out, "041225EEEEEEEEEE\n");
  EXPECT_EQ(Cli("combine", "# a comment\n0123456789ABCDEF\n1111111111111111\n").out.substr(0, 13),
            "component 1  ");
}

TEST_F(Edges, HelpOfHelpAndTheTraceOfCbc) {
  EXPECT_EQ(Cli("help help").out, Cli("help").out);
  EXPECT_EQ(Cli("help help").status, 0);
  // The CBC step is shown with the IV of zeros too, and the block is called BLOCK.
  const Result encrypt = Cli("trace --single --cbc -k 0123456789ABCDEF 4E6F772069732074");
  EXPECT_NE(encrypt.out.find("data XOR IV: 4E6F772069732074\n"), std::string::npos) << encrypt.out;
  const Result decrypt = Cli("trace -d --single --cbc -k 0123456789ABCDEF 4E6F772069732074");
  EXPECT_NE(decrypt.out.find("output XOR IV: "), std::string::npos) << decrypt.out;
  EXPECT_NE(Cli("trace --help").out.find("trace [OPTIONS] BLOCK"), std::string::npos);
  EXPECT_NE(Cli("trace -k 0123456789ABCDEF").err.find("trace takes one BLOCK"), std::string::npos);
}

// With both streams to one file, each message stands after the results before it, and
// names its argument among several.
TEST_F(Edges, MessagesInOrderNamingTheirArgument) {
  const Result run =
      Shell(kCli + " --single -k 0123456789ABCDEF " + kZeros + " 12 " + kZeros + " 2>&1");
  EXPECT_EQ(run.out,
            "D5D44FF720683D0D\n"
            "blockwright-cli: argument 2: error: Please properly define field Data.\n"
            "\n"
            "D5D44FF720683D0D\n");
  EXPECT_EQ(Cli("--single -k 0123456789ABCDEF 12").err,
            "blockwright-cli: error: Please properly define field Data.\n");
}

#if defined(BLOCKWRIGHT_CLI_WINDOWS)
// On Windows "/?" and "-?" ask for the help, as Windows users type it.
TEST_F(Edges, WindowsHelpWords) {
  for (const char* command : {"", "kcv ", "pinblock "}) {
    const Result help = Cli(std::string(command) + "--help");
    for (const char* word : {"'/?'", "'-?'"}) {
      const Result asked = Cli(std::string(command) + word);
      EXPECT_EQ(asked.status, 0) << command << word << "\n" << asked.err;
      EXPECT_EQ(asked.out, help.out) << command << word;
    }
  }
}
#endif

#if !defined(BLOCKWRIGHT_CLI_WINDOWS)
// The tool as a child whose standard input and output are pipes of the test's own.
struct Child {
  pid_t pid;
  int in, out;  // the test's ends: the tool's standard input, its standard output
};

Child Start(const std::string& arguments) {
  int in[2], out[2];
  if (pipe(in) != 0 || pipe(out) != 0) return {-1, -1, -1};
  const pid_t pid = fork();
  if (pid == 0) {
    dup2(in[0], 0);
    dup2(out[1], 1);
    for (const int fd : {in[0], in[1], out[0], out[1]}) close(fd);
    const std::string command = "exec " + kCli + " " + arguments;
    execl("/bin/sh", "sh", "-c", command.c_str(), nullptr);
    _exit(127);
  }
  close(in[0]);
  close(out[1]);
  return {pid, in[1], out[0]};
}

// Whether the pipe whose reading end is `fd` has no room for another result line: its
// writer, with many more to write, cannot go on. A writer that has ended fails the test.
bool Full(int fd, pid_t writer) {
  int held = 0, status = 0;
  if (waitpid(writer, &status, WNOHANG) == writer) {
    ADD_FAILURE() << "the tool ended before the pipe was full, status " << status;
    return true;
  }
  return ioctl(fd, FIONREAD, &held) == 0 && held + 17 > fcntl(fd, F_GETPIPE_SZ);
}

std::string ReadAll(int fd) {
  std::string text;
  char chunk[1 << 16];
  for (ssize_t got; (got = read(fd, chunk, sizeof chunk)) > 0;) text.append(chunk, got);
  return text;
}

// Every line of `text` is one result, whole.
void ExpectWholeResults(const std::string& text, const char* when) {
  ASSERT_FALSE(text.empty()) << when;
  EXPECT_EQ(text.back(), '\n') << when;
  for (std::size_t at = 0; at < text.size(); at += 17)
    ASSERT_EQ(text.substr(at, 17), "D5D44FF720683D0D\n") << when << ", at byte " << at;
}

// SIGINT stops a run at a whole line, and by SIGINT: while the tool waits to write (its
// reader slow, the pipe full) and while it waits for input.
TEST_F(Edges, ASignalStopsARunAtAWholeLine) {
  const std::string lines = File("lines", [] {
    std::string text;
    for (int i = 0; i < 200000; ++i) text += "0000000000000000\n";
    return text;
  }());
  {
    Child tool = Start("--single -k 0123456789ABCDEF <'" + lines + "'");
    ASSERT_GT(tool.pid, 0);
    close(tool.in);
    // The pipe fills, as nothing reads it: the tool waits to write. Then a page is read,
    // which the tool's waiting write fills with a part of its lines, and the pipe is full
    // again: the tool is in the middle of a write.
    while (!Full(tool.out, tool.pid)) sched_yield();
    std::string out(4096, '\0');
    ASSERT_EQ(read(tool.out, out.data(), out.size()), 4096);
    while (!Full(tool.out, tool.pid)) sched_yield();
    kill(tool.pid, SIGINT);
    out += ReadAll(tool.out);
    int status = 0;
    waitpid(tool.pid, &status, 0);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGINT) << status;
    ExpectWholeResults(out, "stopped while writing");
    EXPECT_LT(out.size(), 200000u * 17) << "the run was not stopped";
    close(tool.out);
  }
  {
    Child tool = Start("--single -k 0123456789ABCDEF");
    ASSERT_GT(tool.pid, 0);
    const std::string three = "0000000000000000\n0000000000000000\n0000000000000000\n";
    ASSERT_EQ(write(tool.in, three.data(), three.size()), static_cast<ssize_t>(three.size()));
    std::string out;
    char chunk[256];
    while (out.size() < 3 * 17) {
      const ssize_t got = read(tool.out, chunk, sizeof chunk);
      ASSERT_GT(got, 0);
      out.append(chunk, got);
    }
    kill(tool.pid, SIGINT);  // before the fourth line or while it waits for it
    out += ReadAll(tool.out);
    int status = 0;
    waitpid(tool.pid, &status, 0);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGINT) << status;
    EXPECT_EQ(out.size(), 3u * 17);
    ExpectWholeResults(out, "stopped while reading");
    close(tool.in);
    close(tool.out);
  }
}
#endif

}  // namespace
