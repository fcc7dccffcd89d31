// Random use of the whole dialog: seeded sequences of a person's actions, with the window
// checked against what the program must show after every step. A failing sequence prints
// its seed and steps, so that it can be replayed.
#include <cstdlib>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "calc/field_check.h"
#include "des/bits.h"
#include "dialog_fixture.h"

namespace dialogtest {
namespace {

using winsys::RGB;

// What the person may type: digits, letters of both cases, spaces, punctuation, control
// characters, and bytes of non-ASCII (UTF-8) text.
const std::string kAlphabet =
    "0123456789ABCDEFabcdef0123456789ABCDEF GgZz-.,\t\x01\x1b\x7f\xc3\xa9\xe2\x82\xac";

std::string RandomText(std::mt19937& random, std::size_t maxLength) {
  std::string text(random() % (maxLength + 1), ' ');
  for (char& c : text) {
    // Mostly hex digits, so that many texts are valid.
    c = random() % 4 != 0 ? des::kHexDigits[random() % 16] : kAlphabet[random() % kAlphabet.size()];
  }
  return text;
}

// Characters of a UTF-8 text, as an edit limit counts them (Qt shows a stray byte as one
// replacement character).
std::size_t Characters(const std::string& text) {
  std::size_t count = 0;
  for (unsigned char c : text) count += (c & 0xC0) != 0x80;
  return count;
}

// What the person has set, as far as the window shows it.
struct Model {
  calc::Action action = calc::kEncrypt;
  calc::KeyLength keyLength = calc::kDouble;
  calc::Method method = calc::kEcb;
  bool judged[2] = {false, false};  // Data, Key: has a check run on them yet
};

class Sequence {
 public:
  Sequence(unsigned seed, Screen& screen) : random_(seed), d_(screen) {
    log_ << "seed " << seed << ":";
  }

  // One random action, then every invariant; false (with a report) when one fails.
  bool Step() {
    const std::string before[3] = {d_.Text(IDC_DATA), d_.Text(IDC_KEY), d_.Text(IDC_RESULT)};
    const bool resultEnabled = d_.Enabled(IDC_RESULT);
    const std::size_t boxes = d_.Boxes().size();
    const int field = random_() % 2 ? IDC_DATA : IDC_KEY;
    const int fieldIndex = field == IDC_DATA ? 0 : 1;
    switch (random_() % 12) {
      case 0:
      case 1: {
        const std::string text = RandomText(random_, 20);
        Log("type", field, text);
        d_.Type(field, text);
        // A keystroke that changes nothing (not taken) runs no check.
        if (d_.Text(field) != before[fieldIndex]) model_.judged[fieldIndex] = true;
        break;
      }
      case 2: {
        const std::string text = RandomText(random_, 80);
        Log("paste", field, text);
        d_.Paste(field, text);
        if (d_.Text(field) != before[fieldIndex]) model_.judged[fieldIndex] = true;
        break;
      }
      case 3:
        Log("backspace", field);
        d_.Backspace(field, 1 + random_() % 3);
        if (d_.Text(field) != before[fieldIndex]) model_.judged[fieldIndex] = true;
        break;
      case 4:
        Log("delete all", field);
        d_.SelectAllAndDelete(field);
        if (d_.Text(field) != before[fieldIndex]) model_.judged[fieldIndex] = true;
        break;
      case 5: {
        const int buttons[] = {IDC_SINGLE, IDC_DOUBLE, IDC_TRIPLE};
        const int length = random_() % 3;
        Log("click key length", buttons[length]);
        d_.Click(buttons[length]);
        model_.keyLength = calc::KeyLength{length};
        model_.judged[1] = true;
        break;
      }
      case 6: {
        const int buttons[] = {IDC_ECB, IDC_CBC, IDC_ENCRYPT, IDC_DECRYPT};
        const int which = random_() % 4;
        Log("click", buttons[which]);
        d_.Click(buttons[which]);
        if (which < 2)
          model_.method = calc::Method{which};
        else
          model_.action = calc::Action{which - 2};
        break;
      }
      case 7:
      case 8: {
        const bool enter =
            random_() % 2 && d_.FocusId() != winsys::IDCANCEL && d_.FocusId() != IDC_CLEAR;
        Log(enter ? "enter" : "calculate");
        if (enter) {
          d_.PressKey(Key::kEnter);  // in a field or on a radio: Calculate
        } else {
          d_.Click(IDC_CALCULATE);
        }
        if (!CheckCalculate(before, resultEnabled, boxes)) return false;
        break;
      }
      case 9:
        Log("clear");
        d_.Click(IDC_CLEAR);
        model_.judged[0] = model_.judged[1] = true;
        if (!Expect(d_.Text(IDC_DATA).empty() && d_.Text(IDC_KEY).empty() &&
                        d_.Text(IDC_DATA_ERROR).empty() && d_.Text(IDC_KEY_ERROR).empty() &&
                        d_.Text(IDC_RESULT).empty() && !d_.Enabled(IDC_RESULT),
                    "Clear empties exactly the fields, the lines and Result"))
          return false;
        break;
      case 10:
        Log("about");
        d_.ChooseMenu(ID_ABOUT);  // the person closes it at once
        if (!Expect(d_.Caption() == "Blockwright" && d_.Text(IDC_DATA) == before[0] &&
                        d_.Text(IDC_KEY) == before[1] && d_.Text(IDC_RESULT) == before[2],
                    "the About box changes nothing"))
          return false;
        break;
      default:
        Log("tab");
        d_.PressKey(random_() % 2 ? Key::kTab : Key::kShiftTab);
        break;
    }
    return CheckFields();
  }

  std::string Report() const { return log_.str(); }

 private:
  void Log(const char* what, int id = 0, const std::string& text = "") {
    log_ << "\n  " << what;
    if (id != 0) log_ << " " << id;
    if (!text.empty()) {
      log_ << " \"";
      for (unsigned char c : text) {
        if (c < 0x20 || c >= 0x7f)
          log_ << "\\x" << std::hex << int{c} << std::dec;
        else
          log_ << c;
      }
      log_ << "\"";
    }
  }

  bool Expect(bool holds, const char* what) {
    if (!holds) log_ << "\n  FAILED: " << what;
    return holds;
  }

  bool CheckFields() {
    for (int i = 0; i < 2; ++i) {
      const int field = i == 0 ? IDC_DATA : IDC_KEY;
      const std::string text = d_.Text(field);
      if (!Expect(Characters(text) <= 48, "no field holds more than 48 characters")) return false;
      const auto shown = d_.Shown(field);
      if (!model_.judged[i]) {
        if (!Expect(shown.defaultColours, "a field no check has judged shows default colours"))
          return false;
        continue;
      }
      const calc::FieldVerdict verdict =
          i == 0 ? calc::CheckDataField(text) : calc::CheckKeyField(text, model_.keyLength);
      const int line = i == 0 ? IDC_DATA_ERROR : IDC_KEY_ERROR;
      if (!Expect(!shown.defaultColours && shown.brush == RGB(255, 255, 255) &&
                      shown.text == (verdict.bError ? RGB(255, 0, 0) : RGB(0, 0, 0)),
                  "a field's colours are those of its verdict"))
        return false;
      if (!Expect(d_.Text(line) == verdict.strErrorLine, "the error line is the verdict's"))
        return false;
    }
    return true;
  }

  bool CheckCalculate(const std::string (&before)[3], bool resultEnabled, std::size_t boxes) {
    calc::KeyBuffers material;
    const calc::CalcOutcome expected = calc::Calculate(
        before[0], before[1], model_.action, model_.keyLength, model_.method, material.View());
    std::vector<std::string> shown;
    for (std::size_t b = boxes; b < d_.Boxes().size(); ++b) shown.push_back(d_.Boxes()[b].text);
    std::vector<std::string> messages;
    for (const auto& m : expected.messages) messages.push_back(m.strText);
    if (!Expect(shown == messages, "the boxes are Calculate's messages")) return false;
    if (!Expect(d_.Text(IDC_DATA) == before[0] && d_.Text(IDC_KEY) == before[1],
                "Calculate keeps what was typed"))
      return false;
    if (expected.bCompleted) {
      return Expect(d_.Text(IDC_RESULT) == expected.strResult && d_.Enabled(IDC_RESULT),
                    "the result is Calculate's, in an enabled field");
    }
    return Expect(d_.Text(IDC_RESULT) == before[2] && d_.Enabled(IDC_RESULT) == resultEnabled,
                  "a refused Calculate leaves Result as it was");
  }

  std::mt19937 random_;
  Screen& d_;
  Model model_;
  std::ostringstream log_;
};

// Sequences per run: 2,000 on the in-memory desktop and 200 on real widgets, unless
// BLOCKWRIGHT_RANDOM_SEQUENCES (and BLOCKWRIGHT_RANDOM_WINDOW_SEQUENCES, for Qt's widgets or
// Win32's windows) say otherwise.
int Sequences(BackendKind kind) {
  const char* count =
      std::getenv(kind == BackendKind::kHeadless ? "BLOCKWRIGHT_RANDOM_SEQUENCES"
                                                 : "BLOCKWRIGHT_RANDOM_WINDOW_SEQUENCES");
  if (count != nullptr) return std::atoi(count);
  return kind == BackendKind::kHeadless ? 2000 : 200;
}

using RandomUse = Scenario;

TEST_P(RandomUse, KeepsEveryInvariant) {
  constexpr int kSteps = 50;
  const int sequences = Sequences(GetParam());
  ASSERT_EQ(winsys::AfxGetApp(), &app::theApp);  // the program's own application object
  for (int s = 0; s < sequences; ++s) {
    auto screen = MakeScreen(GetParam());
    bool held = true;
    std::string report;
    screen->Then([&](Screen& d) {
      Sequence sequence(static_cast<unsigned>(s), d);
      for (int i = 0; i < kSteps && held; ++i) held = sequence.Step();
      report = sequence.Report();
      d.PressKey(Key::kEscape);
    });
    // The program as it starts: the application's start-up makes the status bar's class
    // available and the main dialog the owner of the About box.
    ASSERT_EQ(winsys::AfxWinMain(), 0) << screen->Name() << " " << report;
    ASSERT_TRUE(held) << screen->Name() << " " << report;
  }
}

INSTANTIATE_ON_EVERY_BACKEND(RandomUse);

}  // namespace
}  // namespace dialogtest
