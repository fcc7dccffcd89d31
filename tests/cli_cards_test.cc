// The terminal and card engineer's commands of blockwright-cli, as a process: a terminal's
// DUKPT keys, its PIN block and MAC in one command, a PIN block translated, the card's
// verification values and IBM 3624 PINs, on the published values of tests/data; each
// malformed input refused by name, and no message that holds a key, a PIN or the PAN.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli_runner.h"
#include "kat_vectors.h"

namespace {

// Double-length, as DUKPT requires. The refusal cases reuse it as their well-formed key, and the
// last test uses it as an EMV issuer key and as a KBPK that does not fit.
const std::string kBdk = "0123456789ABCDEFFEDCBA9876543210";
// The initial key that kBdk gives for the KSNs used here. The --ipek runs pair it with the KSN of
// each row, so dukpt.tsv must keep to one device: its KSNs may differ in the counter only, or
// these runs stop matching the runs from kBdk.
const std::string kIpek = "6AC292FAA1315B4D858AB3A3D7D5933A";
// 17 bytes, one more than two DES blocks, so the MAC also depends on how the last block is padded.
const std::string kMessage = "3430313233343536373839303944393837";  // "4012345678909D987"

// X9.24-1 Annex A through the command line: each KSN's keys, the terminal's PIN block and
// retail MACs in one command each, from the BDK and from the initial key.
TEST_F(CommandLine, DukptOfThePublishedSequence) {
  for (const auto& row : testdata::ReadRows("dukpt.tsv")) {
    const std::string ksn = " --ksn " + row[1];
    // The same key must come out of both starting points: the BDK, which first derives the initial
    // key, and the initial key itself.
    EXPECT_EQ(Cli("dukpt --derive key -k " + kBdk + ksn).out, row[2] + "\n") << row[0];
    EXPECT_EQ(Cli("dukpt --derive key --ipek -k " + kIpek + ksn).out, row[2] + "\n") << row[0];
    // A "-" marks a row that publishes a key but no PIN block or MACs, so columns 3 to 5 are read
    // only past this line.
    if (row[3] == "-") continue;
    // The PIN goes in on standard input. Before encryption the block is 041234FFFFFFFFFF XOR
    // 0000401234567890 (the twelve PAN digits before the check digit) = 041274EDCBA9876F, which is
    // what the translation below must give back for each row.
    EXPECT_EQ(Cli("pinblock --pan 4012345678909 -k " + kBdk + ksn, "1234\n").out, row[3] + "\n")
        << row[0];
    EXPECT_EQ(Cli("mac --algorithm 3 --digits 16 -k " + kBdk + ksn + " " + kMessage).out,
              row[4] + "\n")
        << row[0];
    // The response MAC has a key of its own, hence a column of its own. Taking --ipek here, where
    // the request MAC took the BDK, covers both starting points for the mac command.
    EXPECT_EQ(
        Cli("mac --response --algorithm 3 --digits 16 --ipek -k " + kIpek + ksn + " " + kMessage)
            .out,
        row[5] + "\n")
        << row[0];
    // The switch's work: the terminal's block read under its DUKPT key, made anew.
    EXPECT_EQ(Cli("pinblock --translate --pan 4012345678909 -k " + kBdk + ksn + " " + row[3]).out,
              "041274EDCBA9876F\n")
        << row[0];
  }
  // Without --derive the command prints a table of the keys, one to a line, each with its check
  // value.
  const Result table = Cli("dukpt --ksn FFFF9876543210E00001 -k " + kBdk);
  EXPECT_EQ(table.status, 0);
  // 47 is a label padded to 15 characters plus 32 key digits. The "  KCV " and six digits that
  // follow add 12, so the first line ends at offset 59, the position tested for a counter of 0
  // below.
  EXPECT_EQ(table.out.substr(0, 47), "ipek           " + kIpek);
  // The leading newline ties the match to the start of a line, and the text after the key proves
  // that the key ends there.
  EXPECT_NE(table.out.find("\npin            042666B49184CF5C68DE9628D0397B36  KCV "),
            std::string::npos)
      << table.out;
  // Seven lines, one for each name that --derive takes: ipek, key, pin, mac, mac-response, data
  // and data-response.
  EXPECT_EQ(std::count(table.out.begin(), table.out.end(), '\n'), 7);
  // A counter of 0: the initial key alone.
  EXPECT_EQ(Cli("dukpt --ksn FFFF9876543210E00000 -k " + kBdk).out.find('\n'), 47u + 12);
}

TEST_F(CommandLine, CardValuesAndIbm3624) {
  for (const auto& row : testdata::ReadRows("card_values.tsv")) {
    // One cell packs two inputs around a colon: expiry and service code for cvv, PVKI and PIN for
    // pvv. A cell such as 9912:101 splits into 9912 and 101.
    const std::string first = row[4].substr(0, row[4].find(':'));
    const std::string second = row[4].substr(row[4].find(':') + 1);
    // The second half travels differently: a service code is an option, while a PIN is fed through
    // standard input with a newline. A row whose function is not cvv is run as pvv.
    const Result run =
        row[1] == "cvv"
            ? Cli("cvv -k " + row[2] + " --pan " + row[3] + " --expiry " + first +
                  " --service-code " + second)
            : Cli("pvv -k " + row[2] + " --pan " + row[3] + " --pvki " + first, second + "\n");
    EXPECT_EQ(run.status, 0) << row[0] << "\n" << run.err;
    EXPECT_EQ(run.out, row[5] + "\n") << row[0];
  }
  // Left without a service code, so that each run below adds either the switch or the code that
  // the switch stands for.
  const std::string card = "cvv -k " + kBdk + " --pan 1234567890123456 --expiry 9912";
  EXPECT_EQ(Cli(card + " --cvv2").out, Cli(card + " --service-code 000").out);
  EXPECT_EQ(Cli(card + " --icvv").out, Cli(card + " --service-code 999").out);
  // The offset of a PIN gives it back, and a natural PIN's offset is zeros.
  const std::string ibm = "ibm3624 -k 0123456789ABCDEF --pan 4111111111111111";
  // The output keeps its newline: six digits make seven characters, and the text can be fed back
  // unchanged as the PIN line of the next run.
  const std::string natural = Cli(ibm + " --length 6").out;
  ASSERT_EQ(natural.size(), 7u);
  EXPECT_EQ(Cli(ibm + " --offset", natural).out, "000000\n");
  // An offset is the chosen PIN minus the natural PIN, digit by digit modulo 10. Were the natural
  // PIN 123456, 271828 would give 158472, and adding that back without carries gives 271828 again.
  const std::string offset = Cli(ibm + " --offset", "271828\n").out;
  ASSERT_EQ(offset.size(), 7u);
  EXPECT_EQ(Cli(ibm + " --from-offset " + offset.substr(0, 6)).out, "271828\n");
  // Twelve validation digits padded with F to sixteen must equal the same sixteen digits written
  // out.
  EXPECT_EQ(Cli("ibm3624 -k 0123456789ABCDEF --validation 411111111111 --pad F --length 6").out,
            Cli("ibm3624 -k 0123456789ABCDEF --validation 411111111111FFFF --length 6").out);
  // Format 2 needs neither PAN nor key: the digit 2, the length 6, the PIN, then F up to 16
  // digits.
  EXPECT_EQ(Cli("pinblock --format 2 123456").out, "26123456FFFFFFFF\n");
}

// Each malformed input named: an unfit key or PIN ends the command with 1 ("no"), an unfit
// value of another option and a command line that does not hold together with 2; no message
// holds a digit of what was given.
TEST_F(CommandLine, CardCommandsRefuseByNameAndShowNoSecret) {
  const std::string key = " -k " + kBdk;
  constexpr int kNo = 1, kUsageError = 2;
  const std::string kOther = "F039121BEC83D26B169BDCD5B22AAF8F\n";  // a key to wrap
  struct Case {
    const char* name;
    std::string arguments, input, err;
    int status = kUsageError;
  } const cases[] = {
      {"a KSN of 19 digits", "dukpt --ksn FFFF9876543210E0001" + key, "",
       "error: Please define the KSN as 20 hex digits."},
      {"a counter of 11 one-bits", "dukpt --ksn FFFF9876543210E007FF" + key, "",
       "error: The KSN's transaction counter has more than 10 one-bits: no device uses it."},
      {"a transaction key of counter 0", "dukpt --derive pin --ksn FFFF9876543210E00000" + key, "",
       "error: The KSN's transaction counter is 0: there is no transaction key."},
      {"no KSN", "dukpt" + key, "", "error: dukpt needs the terminal's KSN: --ksn HEX"},
      {"an unknown key name", "dukpt --derive pan --ksn FFFF9876543210E00001" + key, "",
       "error: --derive takes ipek, key, pin, mac, mac-response, data or data-response"},
      {"a single-length BDK", "dukpt --ksn FFFF9876543210E00001 -k 0123456789ABCDEF", "",
       "error: Please define the key as 32 hex digits: DUKPT keys are double-length.", kNo},
      {"--ipek without --ksn", "mac --ipek" + key + " 00", "",
       "error: --ipek applies with --ksn only"},
      {"a PAN of 11 digits", "cvv --pan 41111111111 --expiry 9912 --service-code 101" + key, "",
       "error: Please define the PAN as 12 to 19 decimal digits."},
      {"an expiry of 3 digits", "cvv --pan 4111111111111111 --expiry 912 --service-code 101" + key,
       "", "error: Please define the expiry date as 4 decimal digits."},
      {"a service code of 2", "cvv --pan 4111111111111111 --expiry 9912 --service-code 10" + key,
       "", "error: Please define the service code as 3 decimal digits."},
      {"a service code beside --cvv2",
       "cvv --cvv2 --pan 4111111111111111 --expiry 9912 --service-code 101" + key, "",
       "error: --cvv2 and --icvv have their own service codes (000, 999): no --service-code"},
      {"a PVKI of 2 digits", "pvv --pan 4111111111111111 --pvki 12" + key, "1234\n",
       "error: Please define the PVKI as one decimal digit."},
      {"a PIN of 3 digits", "pvv --pan 4111111111111111 --pvki 1" + key, "123\n",
       "error: Please define the PIN as 4 to 12 decimal digits.", kNo},
      {"a table with a letter", "ibm3624 --pan 4111111111111111 --table 012345678901234A" + key, "",
       "error: Please define the decimalisation table as 16 decimal digits."},
      {"validation data of 17 digits", "ibm3624 --validation 41111111111111112" + key, "",
       "error: Please define the validation data as 1 to 16 hex digits, and the pad as one."},
      {"an offset of 3 digits", "ibm3624 --pan 4111111111111111 --from-offset 123" + key, "",
       "error: Please define the offset as 4 to 12 decimal digits."},
      {"--fill with format 2", "pinblock --format 2 --fill ABCDEFABCD 1234", "",
       "error: --fill does not apply to format 2, whose fill is F"},
      {"keyblock without a mode", "keyblock" + key, "",
       "error: keyblock needs --wrap [KEY] or --unwrap [BLOCK]"},
      {"a wrap without a usage", "keyblock --wrap" + key, kBdk + "\n",
       "error: keyblock --wrap needs the key's usage: --usage XX (P0, K0, D0, M1 ...)"},
      {"a block version E", "keyblock --wrap --usage P0 --block-version E" + key, kBdk + "\n",
       "error: --block-version takes A, B, C or D"},
      {"a key longer than the KBPK", "keyblock --wrap --usage K0" + key,
       kBdk + kBdk.substr(0, 16) + "\n",
       "error: Please define the key as 16, 32 or 48 hex digits, no longer than the KBPK.", kNo},
      {"a header field on --unwrap", "keyblock --unwrap --usage P0" + key + " A0072", "",
       "error: --usage applies to --wrap only: --unwrap reads the block's own"},
      {"EMV: a PSN of 3 digits", "emv --pan 4111111111111111 --psn 001" + key, "",
       "error: Please define the PAN as 12 to 19 decimal digits and the PAN sequence number as 2."},
      {"EMV: option B of a short PAN", "emv --pan 4111111111111111 --option B" + key, "",
       "error: Option B is for a PAN of more than 16 digits; a shorter PAN takes option A."},
      {"EMV: an ATC of 3 digits", "emv --atc 001" + key, "",
       "error: Please define the ATC as 4 hex digits, or the diversification value as 16."},
      {"EMV: --arpc without its method", "emv --arpc FA624250B008B59A" + key, "",
       "error: --arpc needs --arc HEX (method 1) or --csu HEX (method 2)"},
      {"--to-key without --translate", "pinblock --pan 4111111111111111 --to-key " + kBdk + " 1234",
       "", "error: --to-format, --to-key and --to-key-file apply to --translate only"},
      {"a PAN of 11 digits as ibm3624's validation data", "ibm3624 --pan 41111111111" + key, "",
       "error: Please define the PAN as 12 to 19 decimal digits."},
      {"a usage TR-31 does not have", "keyblock --wrap --usage ZZ" + key, kOther,
       "--usage: error: The key block's usage is none of TR-31's for a DES or triple-DES key "
       "(B0-B2, C0, D0, D2, E0-E6, I0, K0-K3, M0-M8, P0, V0-V4), nor a proprietary one (a digit "
       "first)."},
      {"a MAC key that encrypts", "keyblock --wrap --usage M3 --mode-of-use E" + key, kOther,
       "--mode-of-use: error: The key block's mode of use does not go with its usage in TR-31's "
       "table."},
      {"an AES key under version B", "keyblock --wrap --usage P0 --key-algorithm A" + key, kOther,
       "--key-algorithm: error: The key block's algorithm is not T (triple DES) or D (DES): "
       "versions A, B and C protect DES and triple-DES keys only."},
      {"a DES key of 32 digits", "keyblock --wrap --usage P0 --key-algorithm D" + key, kOther,
       "error: The key's length does not fit its algorithm: D (DES) takes 16 hex digits, T "
       "(triple DES) 32 or 48.",
       kNo},
      {"--key-only on a wrap", "keyblock --wrap --key-only --usage P0" + key, kOther,
       "error: --key-only applies to --unwrap only"},
      {"a --to-key of 30 digits: the option named",
       "pinblock --translate --pan 4111111111111111 --to-key " + kBdk.substr(0, 30) +
           " 041225EEEEEEEEEE",
       "", "--to-key: error: Please properly define field Key.", kNo},
      {"format 2 read with a fill that is not F: no PAN to blame",
       "pinblock --read --format 2 241225EEEEEEEEEF", "",
       "error: The block's fill is not its format's: a wrong format or key?", kNo},
  };
  for (const Case& c : cases) {
    const Result run = Cli(c.arguments, c.input);
    EXPECT_EQ(run.status, c.status) << c.name << "\n" << run.err;
    EXPECT_EQ(run.err, "blockwright-cli: " + c.err + "\n") << c.name;
    for (const std::string& secret :
         {kBdk.substr(0, 12), std::string("411111111111"), std::string("1234\n")})
      EXPECT_EQ(run.err.find(secret), std::string::npos) << c.name;
  }
  // A PAN of 19 digits is a PAN: its first 16 are ibm3624's validation data.
  const Result longPan = Cli("ibm3624 --pan 4111111111111111234" + key);
  EXPECT_EQ(longPan.status, 0) << longPan.err;
  EXPECT_EQ(longPan.out, Cli("ibm3624 --validation 4111111111111111" + key).out);
}

// Verification: each value checked against --expect, "match" with status 0 or "no match"
// with 1, the value itself never printed; kcv of a list of keys, one check value a line.
TEST_F(CommandLine, ValuesVerifiedAgainstTheExpectedOne) {
  const std::string key = " -k 0123456789ABCDEFFEDCBA9876543210";
  const std::string card = " --pan 4111111111111111" + key;
  struct Case {
    std::string name, arguments, input, value;
  } const cases[] = {
      {"cvv", "cvv --expiry 9912 --service-code 220" + card, "", ""},
      {"pvv", "pvv --pvki 1" + card, "1234\n", ""},
      {"ibm3624's natural PIN", "ibm3624" + card, "", ""},
      {"ibm3624's offset", "ibm3624 --offset" + card, "1234\n", ""},
      {"an ARQC", "emv" + card + " --atc 0001 00000000", "", ""},
      {"an ARPC", "emv -k 29B33180E567CE38EA4CBC9D753B0E61 --arpc FA624250B008B59A --arc 0000", "",
       "45D4255EEF10C920"},
      {"a check value", "kcv" + key, "", "08D7B4"},
  };
  for (const Case& c : cases) {
    const Result made = Cli(c.arguments, c.input);
    ASSERT_EQ(made.status, 0) << c.name << "\n" << made.err;
    const std::string value = made.out.substr(0, made.out.size() - 1);
    if (!c.value.empty()) {
      EXPECT_EQ(value, c.value) << c.name;
    }
    const Result match = Cli(c.arguments + " --expect " + value, c.input);
    EXPECT_EQ(match.status, 0) << c.name << "\n" << match.err;
    EXPECT_EQ(match.out, "match\n") << c.name;
    // The last digit changed: no match, and nothing of the value shown.
    std::string other = value;
    other.back() = other.back() == '1' ? '2' : '1';
    const Result none = Cli(c.arguments + " --expect " + other, c.input);
    EXPECT_EQ(none.status, 1) << c.name;
    EXPECT_EQ(none.out, "no match\n") << c.name;
    EXPECT_EQ(none.out.find(value), std::string::npos) << c.name;
  }
  // The PIN out of an encrypted PIN block as it arrives, under the key it is encrypted under:
  // the same value as of the PIN itself; under another key the block is refused, a no.
  const std::string zpk = "FEDCBA98765432100123456789ABCDEF";
  const std::string pinBlock =
      Cli("pinblock --pan 4111111111111111 -k " + zpk + " 1234").out.substr(0, 16);
  for (const std::string& command : {"pvv --pvki 1" + card, "ibm3624 --offset" + card}) {
    const std::string fromPin = Cli(command, "1234\n").out;
    const std::string fromBlock = command + " --pin-block " + pinBlock + " --pin-key " + zpk;
    EXPECT_EQ(Cli(fromBlock).out, fromPin) << command;
    EXPECT_EQ(Cli(fromBlock + " --expect " + fromPin.substr(0, fromPin.size() - 1)).out, "match\n")
        << command;
    const Result wrongKey = Cli(command + " --pin-block " + pinBlock + " --pin-key " +
                                zpk.substr(16) + zpk.substr(0, 16));
    EXPECT_EQ(wrongKey.status, 1) << command << "\n" << wrongKey.err;
    EXPECT_EQ(wrongKey.err.rfind("blockwright-cli: --pin-block: error: ", 0), 0u) << wrongKey.err;
  }
  // A list of keys: one check value each, in order, past blank and comment lines; with
  // --expect, one verdict each and status 1 when any differs.
  const std::string list =
      File("keys", "0123456789ABCDEF\n\n# the second\n0123456789ABCDEFFEDCBA9876543210\n");
  EXPECT_EQ(Cli("kcv --key-file '" + list + "'").out, "D5D44F\n08D7B4\n");
  const Result verdicts =
      Cli("kcv --expect 08d7b4 --key-file -", "0123456789ABCDEF\n" + key.substr(4) + "\n");
  EXPECT_EQ(verdicts.status, 1);
  EXPECT_EQ(verdicts.out, "no match\nmatch\n");
}

// AES DUKPT through the command line: the X9 supplement's AES-128 example, each key named
// with its check value, --derive one alone, and its KSN's faults.
TEST_F(CommandLine, AesDukptOfTheSupplementsExample) {
  const std::string args =
      "dukpt --aes --ksn 123456789012345600000001 -k FEDCBA9876543210F1F1F1F1F1F1F1F1";
  const Result all = Cli(args);
  ASSERT_EQ(all.status, 0) << all.err;
  EXPECT_EQ(all.out.rfind("initial           1273671EA26AC29AFA4D1084127652A1  KCV ", 0), 0u)
      << all.out;
  EXPECT_NE(all.out.find("\nderivation        4F21B565BAD9835E112B6465635EAE44  KCV "),
            std::string::npos);
  EXPECT_NE(all.out.find("\npin               AF8CB133A78F8DC2D1359F18527593FB  KCV "),
            std::string::npos);
  EXPECT_EQ(Cli(args + " --derive pin").out, "AF8CB133A78F8DC2D1359F18527593FB\n");
  EXPECT_EQ(Cli(args + " --derive pin --key-type aes256").out.size(), 65u);
  // A terminal's format 4 PIN block and its MAC in one command each, as for DES DUKPT.
  const std::string dukpt = " --ksn 123456789012345600000001 -k FEDCBA9876543210F1F1F1F1F1F1F1F1";
  const Result block = Cli("pinblock --format 4 --pan 4111111111111111" + dukpt, "1234\n");
  ASSERT_EQ(block.status, 0) << block.err;
  EXPECT_EQ(Cli("pinblock --read --format 4 --pan 4111111111111111 -k "
                "AF8CB133A78F8DC2D1359F18527593FB " +
                block.out.substr(0, 32))
                .out,
            "1234\n");
  const std::string macKey = Cli(args + " --derive mac-generation").out.substr(0, 32);
  EXPECT_EQ(Cli("mac --aes --algorithm 5" + dukpt + " 00112233").out,
            Cli("mac --aes --algorithm 5 -k " + macKey + " 00112233").out);
  ExpectRuns({
      {"a KSN of 20 digits", "dukpt --aes --ksn FFFF9876543210E00001 -k " + std::string(32, 'A'), 2,
       "", ""},
      {"a key type unknown", args + " --key-type aes512", 2, "", ""},
      {"--key-type without --aes", "dukpt --key-type aes128 --ksn FFFF9876543210E00001 -k " + kBdk,
       2, "", ""},
  });
}

// Format 4, AES's PIN block: made under an AES key, read back, translated to format 0 under a
// triple-DES key and back; never in the clear, its random half the tool's own.
TEST_F(CommandLine, PinBlocksOfFormat4) {
  const std::string aes = "000102030405060708090A0B0C0D0E0F1011121314151617";
  const std::string tdes = "0123456789ABCDEFFEDCBA9876543210", pan = " --pan 4111111111111111";
  const Result made = Cli("pinblock --format 4" + pan + " -k " + aes, "1234\n");
  ASSERT_EQ(made.status, 0) << made.err;
  ASSERT_EQ(made.out.size(), 33u) << made.out;
  const std::string block = made.out.substr(0, 32);
  EXPECT_NE(Cli("pinblock --format 4" + pan + " -k " + aes, "1234\n").out, made.out)
      << "the random half drawn anew";
  EXPECT_EQ(Cli("pinblock --read --format 4" + pan + " -k " + aes + " " + block).out, "1234\n");
  const Result toZero = Cli("pinblock --translate --format 4 --to-format 0 --to-key " + tdes + pan +
                            " -k " + aes + " " + block);
  ASSERT_EQ(toZero.status, 0) << toZero.err;
  EXPECT_EQ(toZero.out, Cli("pinblock" + pan + " -k " + tdes, "1234\n").out);
  const Result back = Cli("pinblock --translate --format 0 --to-format 4 --to-key " + aes + pan +
                          " -k " + tdes + " " + toZero.out.substr(0, 16));
  ASSERT_EQ(back.status, 0) << back.err;
  EXPECT_EQ(
      Cli("pinblock --read --format 4" + pan + " -k " + aes + " " + back.out.substr(0, 32)).out,
      "1234\n");
  ExpectRuns({
      {"in the clear", "pinblock --format 4" + pan + " 1234", 2, "", ""},
      {"a fill of the caller's", "pinblock --format 4 --fill 0000" + pan + " -k " + aes + " 1234",
       2, "", ""},
      {"a DUKPT key",
       "pinblock --format 4 --ksn FFFF9876543210E00001" + pan + " -k " + tdes + " 1234", 2, "", ""},
      {"a DES key", "pinblock --format 4" + pan + " -k 0123456789ABCDEF 1234", 1, "",
       "blockwright-cli: error: Please define the AES key as 32, 48 or 64 hex digits.\n"},
      // A fixed block, not the one made above: that one's random half makes what another key
      // reads from it random too, and one time in sixteen its control field would say 4.
      {"another key",
       "pinblock --read --format 4" + pan + " -k " + tdes + " 00112233445566778899AABBCCDDEEFF", 1,
       "",
       "blockwright-cli: error: The block's control field names another format: a wrong format or "
       "key?\n"},
  });
}

// TR-31's published blocks unwrapped through the command line; a block wrapped with a fill
// of the test's own, then unwrapped, gives its key; EMV's chain of steps in one command.
TEST_F(CommandLine, KeyBlocksAndEmv) {
  for (const auto& row : testdata::ReadRows("tr31.tsv")) {
    const Result run = Cli("keyblock --unwrap -k " + row[1] + " " + row[2]);
    EXPECT_EQ(run.status, 0) << row[0] << "\n" << run.err;
    EXPECT_NE(run.out.find("\nkey            " + row[3] + "  KCV "), std::string::npos)
        << row[0] << "\n"
        << run.out;
    EXPECT_EQ(run.out.rfind("version        " + row[2].substr(0, 1) + "  ", 0), 0u) << run.out;
  }
  const std::string kbpk = "89E88CF7931444F334BD7547FC3F380C";
  for (const std::string version : {"A", "B", "C"}) {
    const Result wrapped =
        Cli("keyblock --wrap --usage P0 --mode-of-use E --fill 0123456789AB "
            "--block-version " +
                version + " -k " + kbpk,
            "F039121BEC83D26B169BDCD5B22AAF8F\n");
    ASSERT_EQ(wrapped.status, 0) << wrapped.err;
    EXPECT_EQ(wrapped.out.substr(0, 16),
              version + (version == "B" ? "0080" : "0072") + "P0TE00E0000");
    // The header's letters in capitals, however they were typed.
    EXPECT_EQ(Cli("keyblock --wrap --usage p0 --mode-of-use e --fill 0123456789AB "
                  "--block-version " +
                      version + " -k " + kbpk,
                  "F039121BEC83D26B169BDCD5B22AAF8F\n")
                  .out,
              wrapped.out);
    // The block, and beside it its key's check value.
    const std::string block = wrapped.out.substr(0, wrapped.out.find(' '));
    EXPECT_EQ(wrapped.out, block + "  KCV CB9DEA\n");
    const Result back = Cli("keyblock --unwrap -k " + kbpk + " " + block);
    EXPECT_NE(back.out.find("F039121BEC83D26B169BDCD5B22AAF8F  KCV CB9DEA"), std::string::npos)
        << back.out << back.err;
    // The wrap's line through standard input, and the key alone.
    const Result piped = Cli("keyblock --unwrap --key-only -k " + kbpk, wrapped.out);
    EXPECT_EQ(piped.out, "F039121BEC83D26B169BDCD5B22AAF8F\n") << piped.err;
  }
  // TR-31:2018 A.7.4, version D: an AES key under an AES-256 KBPK, unwrapped with its CMAC
  // check value, and wrapped again with the printed fill to the very block.
  const std::string aesKbpk = "88E1AB2A2E3DD38C1FA039A536500CC8A87AB9D62DC92C01058FA79F44657DE6";
  const std::string versionD =
      "D0112P0AE00E0000B82679114F470F540165EDFBF7E250FCEA43F810D215F8D207E2E417C07156A2"
      "7E8E31DA05F7425509593D03A457DC34";
  const Result aes = Cli("keyblock --unwrap -k " + aesKbpk + " " + versionD);
  EXPECT_EQ(aes.status, 0) << aes.err;
  EXPECT_NE(aes.out.find("\nkey            3F419E1CB7079442AA37474C2EFBF8B8  KCV 08793E\n"),
            std::string::npos)
      << aes.out;
  EXPECT_EQ(Cli("keyblock --wrap --block-version D --usage P0 --mode-of-use E --fill "
                "1C2965473CE206BB855B01533782 -k " +
                    aesKbpk,
                "3F419E1CB7079442AA37474C2EFBF8B8\n")
                .out,
            versionD + "  KCV 08793E\n");
  for (const auto& row : testdata::ReadRows("emv.tsv")) {
    const std::string first = row[3].substr(0, row[3].find(':'));
    const std::string second =
        row[3].find(':') == std::string::npos ? "" : row[3].substr(row[3].find(':') + 1);
    const std::string& function = row[1];
    const std::string options =
        function == "icc-a"     ? "--pan " + first + " --psn " + second + " --option A"
        : function == "icc-b"   ? "--pan " + first + " --psn " + second + " --option B"
        : function == "session" ? "--atc " + first
        : function == "arqc"    ? first
        : function == "arpc1"   ? "--arpc " + first + " --arc " + second
                                : "--arpc " + first + " --csu " + second;
    const Result run = Cli("emv -k " + row[2] + " " + options);
    EXPECT_EQ(run.status, 0) << row[0] << "\n" << run.err;
    EXPECT_EQ(run.out, row[4] + "\n") << row[0];
  }
  // The whole chain at once: issuer key, PAN, diversification, data.
  EXPECT_EQ(Cli("emv -k " + kBdk +
                " --pan 99012345678901234 --psn 45 --option A --atc "
                "1234567890123456 0123456789ABCDEF0123456789ABCDEF")
                .out,
            "FA624250B008B59A\n");
  const Result wrong =
      Cli("keyblock --unwrap -k " + kBdk + " " + testdata::ReadRows("tr31.tsv")[0][2]);
  EXPECT_EQ(wrong.status, 1);
  EXPECT_EQ(wrong.out, "");
  EXPECT_EQ(wrong.err,
            "blockwright-cli: error: The key block's MAC does not match: a wrong KBPK, or a "
            "changed block.\n");
}

}  // namespace
