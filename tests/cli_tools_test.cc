// blockwright-cli's key engineer's tools as a process: check values, parity, components,
// known-answer files and the round-by-round trace.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "cli_runner.h"
#include "kat_vectors.h"

namespace {

// Runs the command-line program as a process and compares its exit status, standard output and
// standard error with known answers. Cases come from rows written in the tests or from
// tab-separated tables whose columns are addressed by position. Where no fixed answer exists, as
// with generated keys or random fill, the output of one subcommand is fed to another and the two
// must agree. In these cases status 0 means done, 1 unfit data or a failed check, and 2 wrong
// usage or a file that could not be used. The trace tests share a helper that turns printed rounds
// into bit strings by label.
const std::string kDataDir = BLOCKWRIGHT_TEST_DATA_DIR;

// Takes its argument by value, so the caller's table row stays as it was. Only the space character
// is removed; a tab would remain and make a comparison of bits fail.
std::string WithoutSpaces(std::string text) {
  std::erase(text, ' ');
  return text;
}

TEST_F(CommandLine, CheckValues) {
  for (const auto& row : testdata::ReadRows("kcv.tsv")) {
    // The columns are a name for messages, the key and the expected check value. Stopping on a
    // wrong count keeps the indexing below inside the row.
    ASSERT_EQ(row.size(), 3u);
    const Result run = Cli("kcv -k " + row[1]);
    EXPECT_EQ(run.status, 0) << row[0] << "\n" << run.err;
    EXPECT_EQ(run.out, row[2] + "\n") << row[0];
  }
  // The left half of this key is the single-length key 0123456789ABCDEF, so --single below must
  // give the same D5D44F as that key pasted with colons. The shorter check values are prefixes of
  // the 16-digit one: 08D7 and the default six digits 08D7B4 both begin 08D7B4FB629D0885. Both 4
  // and 16 digits are accepted, and their neighbours 3 and 17 are refused as usage errors.
  const std::string key2 = "0123456789ABCDEFFEDCBA9876543210";
  ExpectRuns({
      {"16 digits", "kcv --digits 16 -k " + key2, 0, "08D7B4FB629D0885\n", ""},
      {"4 digits", "kcv --digits 4 -k " + key2, 0, "08D7\n", ""},
      {"Single chosen for a double key: K1 alone, with the dialog's warning",
       "kcv --single -k " + key2, 0, "D5D44F\n",
       "blockwright-cli: warning: Only left 16 symbols will be taken.\n"},
      {"Double for a triple key", "kcv --double -k " + key2 + "FFFFFFFFFFFFFFFF", 0, "08D7B4\n",
       "blockwright-cli: warning: Only left 32 symbols will be taken.\n"},
      {"pasted with colons", "kcv -k 01:23:45:67:89:AB:CD:EF", 0, "D5D44F\n", ""},
      {"unfit key", "kcv -k 0123", 1, "",
       "blockwright-cli: error: Please properly define field Key.\n"},
      {"3 digits", "kcv --digits 3 -k " + key2, 2, "", ""},
      {"17 digits", "kcv --digits 17 -k " + key2, 2, "", ""},
      {"digits not a number", "kcv --digits six -k " + key2, 2, "", ""},
  });
  // The file ends in a newline, which must not be counted as part of the key.
  const Result fromFile = Cli("kcv --key-file '" + File("key", key2 + "\n") + "'");
  EXPECT_EQ(fromFile.out, "08D7B4\n");
}

TEST_F(CommandLine, Parity) {
  // One flipped bit is found at its byte, and --fix gives a key that passes.
  const std::string key = "0123456789ABCDEF23456789ABCDEF01";
  struct Case {
    std::string key;
    // Bytes are numbered from 1, left to right. EF has seven one bits, so EE with six is reported
    // as byte 8; 81 and 00 in place of 01 have two and none, giving bytes 1 and 16; 6F, which is
    // EF without its top bit, has six and gives byte 15.
    std::string report;
  } const cases[] = {
      {"0123456789ABCDEF23456789ABCDEF01", "odd parity in every byte (of 16)\n"},
      {"0123456789ABCDEE23456789ABCDEF01", "even parity in bytes 8 (of 16)\n"},
      {"8123456789ABCDEF23456789ABCDEF00", "even parity in bytes 1, 16 (of 16)\n"},
      {"0123456789ABCDEF23456789ABCD6F01", "even parity in bytes 15 (of 16)\n"},
  };
  for (const auto& c : cases) {
    Result run = Cli("parity -k " + c.key);
    EXPECT_EQ(run.out, c.report) << c.key;
    const bool allOdd = c.key == key;
    EXPECT_EQ(run.status, allOdd ? 0 : 1) << c.key;
    run = Cli("parity --fix -k " + c.key);
    EXPECT_EQ(run.status, allOdd ? 0 : 1) << c.key;  // the given key's parity
    EXPECT_EQ(run.err.empty(), allOdd) << run.err;
    // 32 digits and the newline. The fixed key is tested by running parity on it again, not by
    // comparing it with the good key: --fix changes the low bit, so a byte 81 becomes 80, which
    // has odd parity but is not the 01 it was flipped from.
    ASSERT_EQ(run.out.size(), 33u) << c.key;
    EXPECT_EQ(Cli("parity -k " + run.out.substr(0, 32)).status, 0) << run.out;
  }
  EXPECT_EQ(Cli("parity --fix -k 0123456789ABCDEE").out, "0123456789ABCDEF\n");  // the low bit
  const Result unfit = Cli("parity -k 0123456789ABCDE");
  EXPECT_EQ(unfit.status, 1);
  // An unfit key and a key with even parity both end with status 1, so the message is what tells
  // them apart. A search with rfind from position 0 can match only at the start, which makes this
  // a test of the prefix.
  EXPECT_EQ(unfit.err.rfind("blockwright-cli: error: Please properly define field Key.", 0), 0u);
}

TEST_F(CommandLine, CombineComponents) {
  // Two components whose XOR is the double-length example key of kcv.tsv, and three whose
  // XOR is the SP 800-67 key.
  const std::string key2 = "0123456789ABCDEFFEDCBA9876543210";
  // The second component is the key XOR the first: 01 with 11 gives 10 in the left half, and FE
  // with FF gives 01 in the right half.
  const std::string c1 = "1111111111111111FFFFFFFFFFFFFFFF",
                    c2 = "1032547698BADCFE0123456789ABCDEF";
  Result run = Cli("combine " + c1 + " " + c2);
  EXPECT_EQ(run.status, 0) << run.err;
  std::istringstream lines(run.out);
  std::vector<std::string> out;
  for (std::string line; std::getline(lines, line);) out.push_back(line);
  ASSERT_EQ(out.size(), 3u) << run.out;
  EXPECT_EQ(out[0].rfind("component 1  " + c1 + "  KCV ", 0), 0u) << out[0];
  EXPECT_EQ(out[1].rfind("component 2  " + c2 + "  KCV ", 0), 0u) << out[1];
  EXPECT_EQ(out[2], "key          " + key2 + "  KCV 08D7B4");
  // The last six characters of a component's line are its check value, which must be the one kcv
  // prints for that component alone.
  EXPECT_EQ(out[0].substr(out[0].size() - 6), Cli("kcv -k " + c1).out.substr(0, 6));

  const std::string k3 = "0123456789ABCDEF23456789ABCDEF01456789ABCDEF0123";
  const std::string a(48, 'F'), b = "0123456789ABCDEF0123456789ABCDEF0123456789ABCDEF";
  // k3 xor a xor b, worked out digit by digit.
  std::string c;
  // XOR is its own inverse, so a component made from the key and the other two restores the key
  // when all three are combined. The first digit is 0 xor F xor 0 = F; the seventeenth, where the
  // key and b part, is 2 xor F xor 0 = D. The conversion handles upper-case digits only, which is
  // all these strings hold.
  for (std::size_t i = 0; i < 48; ++i) {
    auto value = [](char d) { return d <= '9' ? d - '0' : d - 'A' + 10; };
    c += "0123456789ABCDEF"[value(k3[i]) ^ value(a[i]) ^ value(b[i])];
  }
  run = Cli("combine", a + "\n" + b + "\n" + c + "\n");  // from standard input
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.out.find("key          " + k3 + "  KCV "), std::string::npos) << run.out;

  struct Bad {
    std::string arguments;
    int status;
    std::string err;
  } const bad[] = {
      {"combine " + c1 + " 0123456789ABCDEF", 1,
       "blockwright-cli: error: component 2 has 16 digits, component 1 has 32: components must "
       "be of equal length\n"},
      {"combine " + c1 + " 1032547698BADCFE0123456789ABCDEG", 1,
       "blockwright-cli: error: component 2 is not 16, 32 or 48 hex digits\n"},
      {"combine " + c1, 2, "blockwright-cli: error: combine takes two or more components\n"},
  };
  for (const auto& x : bad) {
    run = Cli(x.arguments);
    EXPECT_EQ(run.status, x.status) << x.arguments;
    // In the first two cases component 1 is good, yet its line must not appear: nothing is printed
    // until all the components have been found fit.
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, x.err);
  }
}

// generate as a key ceremony uses it: a key of each length with its check value, and its
// components printed or written to files of their own (0600, never over a file), which
// combine gives back the key's check value from.
TEST_F(CommandLine, GenerateKeysAndComponents) {
  auto lines = [](const std::string& text) {
    std::vector<std::string> all;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) all.push_back(line);
    return all;
  };
  // "key          HEX  KCV 123456": the fields by spaces.
  auto fields = [](const std::string& line) {
    std::vector<std::string> words;
    std::istringstream in(line);
    for (std::string word; in >> word;) words.push_back(word);
    return words;
  };
  // The empty option stands for the default, a double-length key of 32 digits.
  for (const auto& [option, digits] : std::vector<std::pair<std::string, std::size_t>>{
           {"--single", 16}, {"", 32}, {"--triple", 48}}) {
    const Result run = Cli("generate " + option);
    ASSERT_EQ(run.status, 0) << option << run.err;
    const std::vector<std::string> words = fields(run.out);
    ASSERT_EQ(words.size(), 4u) << run.out;
    EXPECT_EQ(words[0], "key");
    EXPECT_EQ(words[1].size(), digits) << option;
    // parity ends with 0 only if every byte is odd, so this requires a generated key to have its
    // parity bits set already.
    EXPECT_EQ(Cli("parity -k " + words[1]).status, 0) << words[1];
    EXPECT_EQ(words[3] + "\n", Cli("kcv -k " + words[1]).out);
  }

  // Three components printed, the key's check value after them and the key only when asked.
  Result run = Cli("generate --triple --components 3 --show-key");
  ASSERT_EQ(run.status, 0) << run.err;
  std::vector<std::string> out = lines(run.out);
  ASSERT_EQ(out.size(), 4u) << run.out;
  std::string components;
  for (int i = 0; i < 3; ++i) {
    const std::vector<std::string> words = fields(out[i]);
    // The words are "component", its number, the hex digits, "KCV" and the check value; the
    // indexes 2 and 4 below depend on that order.
    ASSERT_EQ(words.size(), 5u) << out[i];
    EXPECT_EQ(words[0] + " " + words[1], "component " + std::to_string(i + 1));
    EXPECT_EQ(words[4] + "\n", Cli("kcv -k " + words[2]).out);
    components += " " + words[2];
  }
  const std::vector<std::string> combined = lines(Cli("combine" + components).out);
  ASSERT_EQ(combined.size(), 4u);
  // The whole last line is compared, so both the key and its check value must be what combine
  // works out from the printed components.
  EXPECT_EQ(combined[3], out[3]);
  // Three words, one fewer than on a key line that shows the key.
  EXPECT_EQ(fields(lines(Cli("generate --components 2").out).back()).size(), 3u)
      << "the key shown without --show-key";

  // Each component into a file of its own: the file named on its line, the key's check value
  // what combine makes of the files.
  const std::string prefix = dir_ + "/zmk";
  run = Cli("generate --components 2 --out '" + prefix + "'");
  ASSERT_EQ(run.status, 0) << run.err;
  out = lines(run.out);
  ASSERT_EQ(out.size(), 3u) << run.out;
  // The option gives a prefix, to which a dot and the component's number are added. Taking the
  // last word as the path works only while the test directory's name has no spaces, since the line
  // is split at them.
  EXPECT_EQ(fields(out[0]).back(), prefix + ".1");
  EXPECT_EQ(fields(out[1]).back(), prefix + ".2");
  const std::string first = clitest::Slurp(prefix + ".1"), second = clitest::Slurp(prefix + ".2");
  // 32 digits and a newline. The newline matters below: it lets the two files' contents, simply
  // joined, reach combine as two lines of standard input.
  ASSERT_EQ(first.size(), 33u);
  EXPECT_EQ(fields(lines(Cli("combine", first + second).out).back()).back(), fields(out[2]).back());
#if !defined(BLOCKWRIGHT_CLI_WINDOWS)
  // The word struct is required, because a function of the same name hides the type. The mask 0777
  // drops the file-type bits, leaving the permissions to be compared.
  struct stat file {};
  ASSERT_EQ(stat((prefix + ".1").c_str(), &file), 0);
  EXPECT_EQ(file.st_mode & 0777, 0600u);
#endif
  // Never over a file: with the second component's file there, no file is written or left.
  run = Cli("generate --components 2 --out '" + prefix + "'");
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(run.out, "");
  EXPECT_NE(run.err.find(prefix + ".1 exists"), std::string::npos) << run.err;
  EXPECT_EQ(clitest::Slurp(prefix + ".1"), first);
  // The temporary stream is closed at the end of this statement, so the contents are on disk
  // before the program starts. Only the second of three names is taken, which catches a program
  // that writes the first file before it notices the clash.
  std::ofstream(dir_ + "/tmk.2") << "mine\n";
  EXPECT_EQ(Cli("generate --components 3 --out '" + dir_ + "/tmk'").status, 2);
  EXPECT_EQ(clitest::Slurp(dir_ + "/tmk.2"), "mine\n");
  EXPECT_FALSE(std::ifstream(dir_ + "/tmk.1").good()) << "a part of the ceremony's files left";
  EXPECT_FALSE(std::ifstream(dir_ + "/tmk.3").good());

  ExpectRuns({
      {"one component", "generate --components 1", 2, "", ""},
      {"ten components", "generate --components 10", 2, "", ""},
      {"an operand", "generate 0123456789ABCDEF", 2, "", ""},
  });
}

// AES on the command line: FIPS 197's examples both ways, SP 800-38A's first CBC block, the
// two check values of TR-31:2018 A.7.4's AES key, SP 800-38B's CMAC, and faults by name.
TEST_F(CommandLine, AesCalculationsCheckValuesAndCmac) {
  // This value serves three times: as the AES-128 key, as the IV of the CBC example and as the
  // first half of the AES-256 key. With unfit data a calculation prints an empty line in place of
  // its result and ends with 1; with options that do not go together it prints nothing and ends
  // with 2.
  const std::string k128 = "000102030405060708090A0B0C0D0E0F",
                    plain = "00112233445566778899AABBCCDDEEFF";
  ExpectRuns({
      {"FIPS 197 C.1", "--aes -k " + k128 + " " + plain, 0, "69C4E0D86A7B0430D8CDB78070B4C55A\n",
       ""},
      {"and back", "--aes -d -k " + k128 + " 69C4E0D86A7B0430D8CDB78070B4C55A", 0, plain + "\n",
       ""},
      {"FIPS 197 C.3, AES-256", "--aes -k " + k128 + "101112131415161718191A1B1C1D1E1F " + plain, 0,
       "8EA2B7CA516745BFEAFC49904B496089\n", ""},
      {"SP 800-38A F.2.1, CBC",
       "--aes --cbc --iv " + k128 +
           " -k 2B7E151628AED2A6ABF7158809CF4F3C 6BC1BEE22E409F96E93D7E117393172A",
       0, "7649ABAC8119B246CEE98E9B12E9197D\n", ""},
      {"the check values of an AES key", "kcv --aes -k 3F419E1CB7079442AA37474C2EFBF8B8", 0,
       "cmac    08793E\nlegacy  E5E07C\n", ""},
      {"the CMAC one verified", "kcv --aes --expect 08793E -k 3F419E1CB7079442AA37474C2EFBF8B8", 0,
       "match\n", ""},
      {"SP 800-38B D.1, example 2",
       "mac --aes --algorithm 5 --digits 32 -k 2B7E151628AED2A6ABF7158809CF4F3C "
       "6BC1BEE22E409F96E93D7E117393172A",
       0, "070A16B46B4D4144F79BDD9DD04A287C\n", ""},
      {"a key of 40 digits", "--aes -k " + k128 + "01234567 " + plain, 1, "\n",
       "blockwright-cli: error: Please define the AES key as 32, 48 or 64 hex "
       "digits.\n"},
      {"a DES block", "--aes -k " + k128 + " 0011223344556677", 1, "\n",
       "blockwright-cli: error: Please define the data as whole blocks of 32 hex "
       "digits for AES.\n"},
      {"an IV of 16 digits", "--aes --cbc --iv 0011223344556677 -k " + k128 + " " + plain, 2, "",
       ""},
      {"AES with a DES key length", "--aes --double -k " + k128 + " " + plain, 2, "", ""},
      {"AES's MAC by algorithm 3", "mac --aes --algorithm 3 -k " + k128 + " 00", 2, "", ""},
  });
}

TEST_F(CommandLine, KnownAnswerFiles) {
  Result run = Cli("check '" + kDataDir + "/des_kat.tsv'");
  EXPECT_EQ(run.status, 0) << run.out;
  EXPECT_EQ(run.out, "545 passed, 0 failed\n");

  // Columns in any order, in any case; what is missing comes from the options.
  const std::string file = File("mixed.tsv",
                                "Result\tkey\tdirection\tdata\n"
                                "85E813540F0AB405\t133457799BBCDFF1\tencrypt\t0123456789ABCDEF\n"
                                "0123456789ABCDEF\t133457799BBCDFF1\tdecrypt\t85E813540F0AB405\n"
                                "\n"
                                "85E813540F0AB404\t133457799BBCDFF1\tencrypt\t0123456789ABCDEF\n"
                                "85E813540F0AB405\t133457799BBCDFF1\tsideways\t0123456789ABCDEF\n"
                                "85E813540F0AB405\t133457799BBCDFF1\tencrypt\t0123\n"
                                "133457799BBCDFF1\t85E813540F0AB405\tencrypt\t0123456789ABCDEF\n");
  run = Cli("check '" + file + "'");
  EXPECT_EQ(run.status, 1);
  // FAIL lines name the file's line.
  EXPECT_EQ(run.out,
            "FAIL " + file + ":5: the result differs from the expected one from digit 16\n" +
                "FAIL " + file + ":6: unknown direction in column 3 (encrypt or decrypt)\n" +
                "FAIL " + file +
                ":7: an error where a result was expected: Please properly define "
                "field Data.\n" +
                "FAIL " + file + ":8: the result differs from the expected one from digit 1\n" +
                "2 passed, 4 failed\n");
  // The row of key and result swapped: its key is named nowhere.
  EXPECT_EQ(run.out.find("133457799BBCDFF1"), std::string::npos);

  // A file without a mode column takes --cbc and --iv: FIPS 81's CBC example.
  const std::string cbc = File("cbc.tsv",
                               "key\tdata\tresult\n0123456789ABCDEF\t"
                               "4E6F77206973207468652074696D6520666F7220616C6C20\t"
                               "E5C7CDDE872BF27C43E934008C389C0F683788499A7C05F6\n");
  EXPECT_EQ(Cli("check --cbc --iv 1234567890ABCDEF '" + cbc + "'").out, "1 passed, 0 failed\n");
  EXPECT_EQ(Cli("check '" + cbc + "'").status, 1);  // ECB by default

  run = Cli("check '" + File("nokey.tsv", "data\tresult\n00\t00\n") + "'");
  // A file that cannot be used at all gives 2, whereas rows that fail in a readable file give 1.
  EXPECT_EQ(run.status, 2);
  EXPECT_NE(run.err.find("the header row (line 1) has no column 'key'"), std::string::npos)
      << run.err;
  run = Cli("check '" + dir_ + "/missing.tsv'");
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(run.err, "blockwright-cli: error: cannot read the known-answer file " + dir_ +
                         "/missing.tsv: No such file or directory\n");
  EXPECT_EQ(run.out, "0 passed, 0 failed, 1 file not read\n") << "read as a pass";
}

// The values a trace prints for each label, as bits without spaces, in order.
std::multimap<std::string, std::string> TraceValues(const std::string& out) {
  // A trace of three passes prints the same label three times. A multimap keeps them all, in the
  // order inserted, so callers can count the passes as well as read the values.
  std::multimap<std::string, std::string> values;
  std::istringstream lines(out);
  for (std::string line; std::getline(lines, line);) {
    // Only indented lines carry values; headers such as "pass 1: encrypt with key 1" and the
    // result line start at the margin and are skipped.
    if (line.rfind("  ", 0) != 0) continue;
    std::istringstream words(line);
    std::string label, word, bits;
    // The first word is the label. The groups after it are joined until a word holds anything but
    // 0 and 1, so "  L0 1100 1010" gives L0 with 11001010, and a label followed by no bits gets an
    // empty string.
    words >> label;
    while (words >> word && word.find_first_not_of("01") == std::string::npos) bits += word;
    values.emplace(label, bits);
  }
  return values;
}

TEST_F(CommandLine, TraceOfTheIllustratedExample) {
  const Result run = Cli("trace --single -k 133457799BBCDFF1 0123456789ABCDEF");
  ASSERT_EQ(run.status, 0) << run.err;
  const auto values = TraceValues(run.out);
  const auto rows = testdata::ReadRows("grabbe_trace.tsv");
  // Fixes the table's size, so that a shortened file cannot pass by comparing fewer rows.
  ASSERT_EQ(rows.size(), 59u);
  for (const auto& row : rows) {
    // One pass with a single key prints each label once. Stopping here otherwise also keeps the
    // lookup below from dereferencing the end of the map.
    ASSERT_EQ(values.count(row[0]), 1u) << row[0];
    EXPECT_EQ(values.find(row[0])->second, WithoutSpaces(row[1])) << row[0];
  }
  // Between the printed rounds, each round's L is the R before it.
  for (int n = 2; n <= 16; ++n) {
    EXPECT_EQ(values.find("L" + std::to_string(n))->second,
              values.find("R" + std::to_string(n - 1))->second)
        << n;
  }
  // Takes everything from the last "result " to the end of the output, so nothing may follow the
  // result line.
  EXPECT_EQ(run.out.substr(run.out.rfind("result ")), "result 85E813540F0AB405\n");
  // Each Kn follows its Cn and Dn; IP's halves are L0 and R0.
  EXPECT_NE(run.out.find("\n  C1 "), std::string::npos);
  EXPECT_LT(run.out.find("\n  D16 "), run.out.find("\n  K16 "));
  EXPECT_LT(run.out.find("\n  C16 "), run.out.find("\n  D16 "));
  EXPECT_EQ(values.find("IP")->second, values.find("L0")->second + values.find("R0")->second);
}

TEST_F(CommandLine, TraceSaysWhereKeysRepeatAndChainsBesideItsPass) {
  const Result run =
      Cli("trace --cbc --iv 0000000000000001 -k 133457799BBCDFF10123456789ABCDEF 0123456789ABCDEF");
  ASSERT_EQ(run.status, 0) << run.err;
  std::vector<std::string> headers;  // the lines that are not indented
  std::istringstream lines(run.out);
  for (std::string line; std::getline(lines, line);)
    if (line.rfind("  ", 0) != 0) headers.push_back(line);
  // A double-length key uses its first half again as key 3, and the trace must say so. The IV is
  // applied before the first pass: EF xor 01 gives the final EE. The expected result comes from an
  // ordinary calculation with the same options, cut to 16 digits to drop its newline.
  EXPECT_EQ(headers,
            (std::vector<std::string>{"key 1: 133457799BBCDFF1", "key 2: 0123456789ABCDEF",
                                      "key 3: 133457799BBCDFF1 (= key 1)",
                                      "data XOR IV: 0123456789ABCDEE", "pass 1: encrypt with key 1",
                                      "pass 2: decrypt with key 2", "pass 3: encrypt with key 3",
                                      "result " + Cli("--cbc --iv 0000000000000001 -k "
                                                      "133457799BBCDFF10123456789ABCDEF "
                                                      "0123456789ABCDEF")
                                                      .out.substr(0, 16)}));
}

TEST_F(CommandLine, TraceEndsWhereTheCalculationDoes) {
  // The fixed seed makes the generator give the same sequence on each run, so a failing case can
  // be repeated.
  std::mt19937_64 random(20261216);
  const char* lengths[] = {"--single", "--double", "--triple"};
  for (int length = 0; length < 3; ++length) {
    for (const char* options :
         {"-e", "-d", "-e --cbc --iv 0F1E2D3C4B5A6978", "-d --cbc --iv 0F1E2D3C4B5A6978"}) {
      // 16, 32 or 48 digits, to suit the length option at the same index.
      const std::string key = testdata::RandomHex(random, 16 * (length + 1));
      const std::string block = testdata::RandomHex(random, 16);
      const std::string common = std::string(lengths[length]) + " " + options + " -k " + key;
      const Result calculated = Cli(common + " " + block);
      const Result traced = Cli("trace " + common + " " + block);
      SCOPED_TRACE(common + " " + block);
      ASSERT_EQ(traced.status, 0) << traced.err;
      // The calculation's output includes its newline, so the trace must end exactly as the
      // calculation does.
      EXPECT_EQ(traced.out.substr(traced.out.rfind("result ")), "result " + calculated.out);
      const auto values = TraceValues(traced.out);
      // A double-length key also makes three passes, and K16 is counted three times for it: the
      // schedule of key 3 is printed although it equals that of key 1.
      const std::size_t passes = length == 0 ? 1 : 3;
      EXPECT_EQ(values.count("IP"), passes);
      EXPECT_EQ(values.count("K16"), passes);  // one schedule per key
      EXPECT_EQ(values.count("R16"), passes);
    }
  }
  const Result two = Cli("trace -k 133457799BBCDFF1 0123456789ABCDEF0123456789ABCDEF");
  EXPECT_EQ(two.status, 1);  // unfit data, as in a calculation
  EXPECT_EQ(two.err, "blockwright-cli: error: trace takes one block of 16 hex digits\n");
}

TEST_F(CommandLine, MacsOfThePublishedExamples) {
  for (const auto& row : testdata::ReadRows("iso9797_mac.tsv")) {
    // The columns are name, algorithm, padding, key, message and expected MAC. The number of
    // digits asked for is the length of the expected value, so shortened MACs are compared at the
    // length the table gives.
    const std::string options = "--algorithm " + row[1] + " --padding " + row[2] + " --digits " +
                                std::to_string(row[5].size()) + " -k " + row[3];
    const Result run = Cli("mac " + options + " " + row[4]);
    EXPECT_EQ(run.status, 0) << row[0] << "\n" << run.err;
    EXPECT_EQ(run.out, row[5] + "\n") << row[0];
  }
  // Each line of standard input is one message, the empty one too; one that is not whole
  // bytes stops alone.
  const Result lines = Cli("mac -k 0123456789ABCDEF --padding 2", "\n4E6F\n4E6\n4E:6F\n");
  EXPECT_EQ(lines.status, 1);
  const std::string empty = Cli("mac -k 0123456789ABCDEF --padding 2 ''").out;
  const std::string two = Cli("mac -k 0123456789ABCDEF --padding 2 4E6F").out;
  // The message of three digits leaves an empty line in its place, so results still line up with
  // the input lines. The fourth message is the second one written with a colon and must give the
  // same MAC.
  EXPECT_EQ(lines.out, empty + two + "\n" + two);
  EXPECT_EQ(lines.err,
            "blockwright-cli: line 3: error: Please define the data as hex digits in whole "
            "bytes.\n");
}

TEST_F(CommandLine, PinBlocks) {
  for (const auto& row : testdata::ReadRows("pin_blocks.tsv")) {
    // The columns are name, format, PIN, PAN, key and block; "-" marks a PAN or key that the row
    // does not use, and its option is then left out.
    const std::string key = row[4] == "-" ? "" : " -k " + row[4];
    const std::string pan = row[3] == "-" ? "" : " --pan " + row[3];
    const std::string options = "pinblock --format " + row[1] + pan + key;
    Result run = Cli(options, row[2] + "\n");  // the PIN from standard input
    EXPECT_EQ(run.status, 0) << row[0] << "\n" << run.err;
    EXPECT_EQ(run.out, row[5] + "\n") << row[0];
    // The block is read back with the same format, PAN and key, which must return the PIN.
    run = Cli(options + " --read " + row[5]);
    EXPECT_EQ(run.status, 0) << row[0] << "\n" << run.err;
    EXPECT_EQ(run.out, row[2] + "\n") << row[0];
  }
  const std::string pan = " --pan 4111111111111111";
  // A fill given makes the block reproducible; without one it is the system's random.
  EXPECT_EQ(Cli("pinblock --format 3 --fill ABCDEFABCD" + pan, "1234\n").out, "341225BADCFEBADC\n");
  for (const std::string format : {"1", "3"}) {
    const std::string options = "pinblock --format " + format + (format == "3" ? pan : "");
    // Ten fill digits: two blocks are equal by chance once in 6^10 (format 3) or 16^10.
    const std::string first = Cli(options, "9876\n").out, second = Cli(options, "9876\n").out;
    ASSERT_EQ(first.size(), 17u) << format;
    EXPECT_NE(first, second) << format;
    // The fill differs from run to run, but reading must return the PIN whatever fill was used.
    EXPECT_EQ(Cli(options + " --read " + first.substr(0, 16)).out, "9876\n") << format;
  }
}

// No message of pinblock holds the PIN, whatever is wrong.
TEST_F(CommandLine, NoMessageRepeatsAPin) {
  const std::string pin = "987654";
  // A well-formed block for the cases below that read it with another PAN or as another format, so
  // that those errors arise after a real block was given.
  const std::string made = Cli("pinblock --pan 4111111111111111", pin + "\n").out.substr(0, 16);
  struct Case {
    std::string arguments;
    int status;
  } const cases[] = {
      {"pinblock --pan 41111111 " + pin, 2},
      {"pinblock --pan 4111111111111111 --format 3 --fill 01234 " + pin, 2},
      {"pinblock --format 1 --pan 4111111111111111 " + pin, 2},
      {"pinblock --pan 4111111111111111 " + pin + "1234567", 1},
      {"pinblock --read --pan 4999999999999999 " + made, 1},
      {"pinblock --read --format 3 --pan 4111111111111111 " + made, 1},
      {"pinblock --pan 4111111111111111 " + pin + " " + pin, 2},
  };
  for (const auto& c : cases) {
    // Here the PIN is an operand rather than standard input, so a message that quoted its
    // arguments would show it.
    const Result run = Cli(c.arguments);
    EXPECT_EQ(run.status, c.status) << c.arguments << "\n" << run.err;
    EXPECT_EQ(run.out, "") << c.arguments;
    EXPECT_FALSE(run.err.empty()) << c.arguments;
    // The overlong PIN begins with the same six digits, so this one search covers that case too.
    // The check before it requires some message, without which this one would prove nothing.
    EXPECT_EQ(run.err.find(pin), std::string::npos) << c.arguments << "\n" << run.err;
  }
}

TEST_F(CommandLine, EverySubcommandHasHelp) {
  // Maps a subcommand to a text that its own help must contain. The same names are used again
  // below, where the general help must list them.
  const std::map<std::string, std::string> mentions = {
      {"kcv", "--digits"},         {"parity", "--fix"}, {"combine", "COMPONENT"},
      {"check", "keylength"},      {"trace", "--iv"},   {"mac", "--padding N"},
      {"pinblock", "--pan DIGITS"}};
  for (const auto& [sub, option] : mentions) {
    const Result run = Cli(sub + " --help");
    EXPECT_EQ(run.status, 0) << sub;
    EXPECT_NE(run.out.find(option), std::string::npos) << sub << "\n" << run.out;
  }
  const Result top = Cli("--help");
  for (const auto& [sub, option] : mentions) EXPECT_NE(top.out.find(sub), std::string::npos) << sub;
}

}  // namespace
