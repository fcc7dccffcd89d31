// The main dialog as a person uses it: the fresh window, typing and the live checks,
// Calculate and its message boxes, Clear, the radio buttons, and the keys that end a run.
#include <map>
#include <vector>

#include "dialog_fixture.h"
#include "ui/ortolan_dlg.h"
#include "winsys/gdi.h"

namespace dialogtest {
namespace {

using winsys::RGB;

constexpr winsys::COLORREF kRed = RGB(255, 0, 0), kBlack = RGB(0, 0, 0),
                           kWhite = RGB(255, 255, 255);

TEST_P(Scenario, FreshStart) {
  Then([](Screen& d) {
    EXPECT_EQ(d.Caption(), "Blockwright");
    for (int id : {IDC_DATA, IDC_KEY, IDC_RESULT, IDC_DATA_ERROR, IDC_KEY_ERROR})
      EXPECT_EQ(d.Text(id), "") << id;
    EXPECT_FALSE(d.Enabled(IDC_RESULT));
    const std::map<int, bool> checked = {
        {IDC_SINGLE, false}, {IDC_DOUBLE, true},  {IDC_TRIPLE, false}, {IDC_ECB, true},
        {IDC_CBC, false},    {IDC_ENCRYPT, true}, {IDC_DECRYPT, false}};
    for (auto [id, on] : checked) EXPECT_EQ(d.Checked(id), on) << id;
    EXPECT_EQ(d.Text(IDC_CALCULATE), "Caclulate");
    EXPECT_EQ(d.Text(IDC_ECB), "EBC");
    EXPECT_EQ(d.Limit(IDC_DATA), 48);
    EXPECT_EQ(d.Limit(IDC_KEY), 48);
    EXPECT_EQ(d.FocusId(), IDC_CLEAR);
    EXPECT_EQ(d.MenuBar(), std::vector<std::string>{"About"});
    EXPECT_EQ(d.StatusText(), kMakerNotice);
    // No check has run: the fields show the system's colours.
    for (int id : {IDC_DATA, IDC_KEY}) EXPECT_TRUE(d.Shown(id).defaultColours) << id;
    // The selections start at Double, ECB, Encrypt: a 32-digit key over two blocks.
    d.Type(IDC_DATA, kBlock + kBlock);
    d.Type(IDC_KEY, kK1 + kK2);
    d.Click(IDC_CALCULATE);
    EXPECT_TRUE(d.Boxes().empty());
    EXPECT_EQ(d.Text(IDC_RESULT), Expected(kBlock + kBlock, kK1 + kK2, 0, 1, 0));
  });
  EXPECT_EQ(Run(), winsys::FALSE);
}

// Published vectors through the window, both ways, against their published results (the
// other scenarios take Calculate itself as their oracle): NIST SP 800-67's three-key
// example, J. Orlin Grabbe's worked example, and FIPS 81's CBC example (its IV folded into
// the first block, as tests/data/des_kat.tsv gives it).
TEST_P(Scenario, PublishedVectorsThroughTheWindow) {
  struct Case {
    const char* name;
    int keyLengthButton, methodButton;
    std::string key, data, result;
  };
  static const Case cases[] = {
      {"SP 800-67", IDC_TRIPLE, IDC_ECB, kK1 + kK2 + kK3,
       "54686520717566636B2062726F776E20666F78206A756D70",
       "A826FD8CE53B855FCCE21C8112256FE668D5C05DD9B6B900"},
      {"Grabbe", IDC_SINGLE, IDC_ECB, "133457799BBCDFF1", "0123456789ABCDEF", "85E813540F0AB405"},
      {"FIPS 81 CBC", IDC_SINGLE, IDC_CBC, "0123456789ABCDEF",
       "5C5B2158F9D8ED9B68652074696D6520666F7220616C6C20",
       "E5C7CDDE872BF27C43E934008C389C0F683788499A7C05F6"},
  };
  Then([](Screen& d) {
    for (const Case& c : cases) {
      d.Click(c.keyLengthButton);
      d.Click(c.methodButton);
      d.Click(IDC_ENCRYPT);
      d.SelectAllAndDelete(IDC_KEY);
      d.Type(IDC_KEY, c.key);
      d.SelectAllAndDelete(IDC_DATA);
      d.Type(IDC_DATA, c.data);
      d.Click(IDC_CALCULATE);
      EXPECT_EQ(d.Text(IDC_RESULT), c.result) << c.name;
      d.Click(IDC_DECRYPT);
      d.SelectAllAndDelete(IDC_DATA);
      d.Type(IDC_DATA, c.result);
      d.Click(IDC_CALCULATE);
      EXPECT_EQ(d.Text(IDC_RESULT), c.data) << c.name;
    }
    EXPECT_TRUE(d.Boxes().empty());
  });
  EXPECT_EQ(Run(), winsys::FALSE);
}

TEST_P(Scenario, TypingCapitalsAndTheLimit) {
  Then([](Screen& d) {
    d.Type(IDC_DATA, "abcdef0123");
    EXPECT_EQ(d.Text(IDC_DATA), "ABCDEF0123");
    d.Type(IDC_DATA, std::string(60, '1'));
    EXPECT_EQ(d.Text(IDC_DATA).size(), 48u);  // the 48th character is the last one taken
    d.SelectAllAndDelete(IDC_KEY);
    d.Paste(IDC_KEY, std::string(40, 'f') + "\n" + "1234");
    EXPECT_EQ(d.Text(IDC_KEY), std::string(40, 'F'));  // one line, in capitals
    d.Paste(IDC_KEY, std::string(20, '2'));
    EXPECT_EQ(d.Text(IDC_KEY), std::string(40, 'F') + std::string(8, '2'));
    const int refused = d.RefusedActions();
    d.Type(IDC_DATA_ERROR, "12");  // read-only
    d.Type(IDC_RESULT, "12");      // disabled
    EXPECT_EQ(d.RefusedActions(), refused + 2);
    EXPECT_EQ(d.Text(IDC_RESULT), "");
  });
  Run();
}

TEST_P(Scenario, LiveChecksAfterEveryChange) {
  Then([](Screen& d) {
    struct Step {
      int field;
      std::string typed;
      bool error;
      std::string line;
    } const steps[] = {
        {IDC_DATA, "0123", true, "ERROR: Data length is not divisible by 16"},
        {IDC_DATA, "456789ABCDEF", false, ""},
        {IDC_DATA, "g", true, "Invalid character"},  // g typed becomes G, still invalid
        {IDC_KEY, kK1, true, "ERROR: Key length is not divisible by 32"},  // under Double
        {IDC_KEY, kK2, false, ""},
    };
    for (const auto& s : steps) {
      d.Type(s.field, s.typed);
      const int line = s.field == IDC_DATA ? IDC_DATA_ERROR : IDC_KEY_ERROR;
      const auto shown = d.Shown(s.field);
      EXPECT_FALSE(shown.defaultColours) << s.typed;
      EXPECT_EQ(shown.text, s.error ? kRed : kBlack) << s.typed;
      EXPECT_EQ(shown.background, kWhite) << s.typed;
      EXPECT_EQ(shown.brush, kWhite) << s.typed;
      EXPECT_EQ(d.Text(line), s.line) << s.typed;
    }
    d.Backspace(IDC_DATA);
    EXPECT_EQ(d.Shown(IDC_DATA).text, kBlack);
    EXPECT_EQ(d.Text(IDC_DATA_ERROR), "");
  });
  Run();
}

TEST_P(Scenario, KeyJudgedAgainWhenTheKeyLengthIsClicked) {
  Then([](Screen& d) {
    d.Type(IDC_KEY, kK1);
    struct Click {
      int button;
      bool error;
      std::string line;
    } const clicks[] = {
        {IDC_SINGLE, false, ""},
        {IDC_SINGLE, false, ""},  // the button already on: judged again, nothing changes
        {IDC_TRIPLE, true, "ERROR: Key length is not divisible by 48"},
        {IDC_DOUBLE, true, "ERROR: Key length is not divisible by 32"},
    };
    for (const auto& c : clicks) {
      const int paints = d.Shown(IDC_KEY).paints;
      d.Click(c.button);
      EXPECT_TRUE(d.Checked(c.button));
      EXPECT_EQ(d.Shown(IDC_KEY).text, c.error ? kRed : kBlack) << c.button;
      EXPECT_EQ(d.Text(IDC_KEY_ERROR), c.line) << c.button;
      EXPECT_EQ(d.Shown(IDC_KEY).paints, paints + 1) << c.button;  // one repaint per check
      EXPECT_EQ(d.Text(IDC_KEY), kK1);
    }
  });
  Run();
}

TEST_P(Scenario, CalculateShowsItsMessagesThenTheResult) {
  Then([](Screen& d) {
    d.Type(IDC_DATA, kBlock);
    d.Type(IDC_KEY, kK1 + kK2 + kK3);  // red under Double: Calculate runs all the same
    EXPECT_EQ(d.Shown(IDC_KEY).text, kRed);
    d.Click(IDC_CALCULATE);
  });
  Then([](Screen& d) {  // the truncation warning, while the Result field is untouched
    const auto* box = d.OpenBox();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->text, "Only left 32 symbols will be taken.\t");
    EXPECT_EQ(box->caption, "Blockwright Message");
    EXPECT_EQ(box->type, winsys::MB_OK | winsys::MB_ICONWARNING);
    EXPECT_EQ(d.OwnerOfOpenBox(), "Blockwright");
    EXPECT_EQ(d.Text(IDC_RESULT), "");
    EXPECT_FALSE(d.Enabled(IDC_RESULT));
    d.Click(IDC_CLEAR);  // the dialog takes no input while the box is open
    EXPECT_EQ(d.Text(IDC_DATA), kBlock);
    d.PressKey(Key::kEnter);
  });
  Then([](Screen& d) {
    const std::string result = Expected(kBlock, kK1 + kK2 + kK3, 0, 1, 0);
    EXPECT_EQ(d.Text(IDC_RESULT), result);
    EXPECT_TRUE(d.Enabled(IDC_RESULT));
    d.Click(IDC_CALCULATE);  // the same press again: the same box, the same result
    EXPECT_EQ(d.Boxes().size(), 2u);
    EXPECT_EQ(d.Boxes()[1].text, d.Boxes()[0].text);
    EXPECT_EQ(d.Text(IDC_RESULT), result);

    d.Backspace(IDC_DATA);  // 15 digits: the command stops and Result stays as it was
    d.Click(IDC_CALCULATE);
    ASSERT_EQ(d.Boxes().size(), 3u);
    EXPECT_EQ(d.Boxes()[2].text, "Please properly define field Data.\t");
    EXPECT_EQ(d.Text(IDC_RESULT), result);
    EXPECT_TRUE(d.Enabled(IDC_RESULT));
    EXPECT_EQ(d.Text(IDC_DATA), kBlock.substr(0, 15));  // nothing typed is lost
    EXPECT_EQ(d.Text(IDC_KEY), kK1 + kK2 + kK3);
  });
  Run();
}

TEST_P(Scenario, StoppedCommandLeavesADisabledResultAlone) {
  Then([](Screen& d) {
    d.Type(IDC_DATA, kBlock);
    d.Click(IDC_CALCULATE);  // no key
    ASSERT_EQ(d.Boxes().size(), 1u);
    EXPECT_EQ(d.Boxes()[0].text, "Please properly define field Key.\t");
    EXPECT_FALSE(d.Enabled(IDC_RESULT));
    EXPECT_EQ(d.Text(IDC_RESULT), "");
  });
  Run();
}

TEST_P(Scenario, MethodAndActionButtonsSetOnlyTheirSelection) {
  Then([](Screen& d) {
    d.Type(IDC_DATA, kBlock + kBlock);
    d.Type(IDC_KEY, kK1 + kK2);
    struct Case {
      int button;
      int action, method;
    } const cases[] = {
        {IDC_CBC, 0, 1}, {IDC_CBC, 0, 1}, {IDC_DECRYPT, 1, 1}, {IDC_ECB, 1, 0}, {IDC_ENCRYPT, 0, 0},
    };
    for (const auto& c : cases) {
      const auto key = d.Shown(IDC_KEY);
      d.Click(c.button);
      EXPECT_TRUE(d.Checked(c.button));
      EXPECT_EQ(d.Text(IDC_DATA), kBlock + kBlock);
      EXPECT_EQ(d.Shown(IDC_KEY).paints, key.paints);  // no check ran
      d.Click(IDC_CALCULATE);
      EXPECT_EQ(d.Text(IDC_RESULT), Expected(kBlock + kBlock, kK1 + kK2, c.action, 1, c.method))
          << c.button;
    }
    EXPECT_TRUE(d.Boxes().empty());
  });
  Run();
}

// Counts the change handlers that Clear runs, in order.
class CountingDlg : public COrtolanDlg {
 public:
  std::vector<int> changes;

 protected:
  void CountData() {
    changes.push_back(IDC_DATA);
    OnChangeData();
  }
  void CountKey() {
    changes.push_back(IDC_KEY);
    OnChangeKey();
  }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CountingDlg, COrtolanDlg)
ON_EN_CHANGE(IDC_DATA, CountData)
ON_EN_CHANGE(IDC_KEY, CountKey)
END_MESSAGE_MAP()

TEST_P(Scenario, ClearEmptiesTheWindowAndKeepsTheSelections) {
  CountingDlg dialog;
  Then([&dialog](Screen& d) {
    d.Click(IDC_TRIPLE);
    d.Click(IDC_CBC);
    d.Type(IDC_DATA, kBlock + "12");
    d.Type(IDC_KEY, kK1 + kK2 + kK3);
    d.Click(IDC_CALCULATE);
    d.AnswerBox();  // the Data message
    d.SelectAllAndDelete(IDC_DATA);
    d.Type(IDC_DATA, kBlock);
    d.Click(IDC_CALCULATE);
    ASSERT_TRUE(d.Enabled(IDC_RESULT));
    dialog.changes.clear();
    // On a platform with an undo of its own that a screen reads per field, the key typed
    // could be undone (the page's undo is the document's: its own test has real keys).
    EXPECT_EQ(d.CanUndo(IDC_KEY),
              GetParam() != BackendKind::kHeadless && GetParam() != BackendKind::kWeb);

    d.Click(IDC_CLEAR);
    EXPECT_EQ(dialog.changes, (std::vector<int>{IDC_DATA, IDC_KEY}));
    for (int id : {IDC_DATA, IDC_KEY, IDC_DATA_ERROR, IDC_KEY_ERROR, IDC_RESULT})
      EXPECT_EQ(d.Text(id), "") << id;
    // No undo brings the key back.
    EXPECT_FALSE(d.CanUndo(IDC_KEY));
    EXPECT_FALSE(d.Enabled(IDC_RESULT));
    EXPECT_EQ(d.Shown(IDC_DATA).text, kBlack);
    EXPECT_FALSE(d.Shown(IDC_DATA).defaultColours);
    EXPECT_TRUE(d.Checked(IDC_TRIPLE));
    EXPECT_TRUE(d.Checked(IDC_CBC));
    // Triple and CBC are still the selections.
    d.Type(IDC_DATA, kBlock + kBlock);
    d.Type(IDC_KEY, kK1 + kK2 + kK3);
    d.Click(IDC_CALCULATE);
    EXPECT_EQ(d.Text(IDC_RESULT), Expected(kBlock + kBlock, kK1 + kK2 + kK3, 0, 2, 1));
  });
  dialog.DoModal();
}

TEST_P(Scenario, ExitEscCloseBoxAndAltF4EndTheRunAtOnce) {
  const std::vector<std::pair<const char*, Screen::Step>> ways = {
      {"Exit", [](Screen& d) { d.Click(winsys::IDCANCEL); }},
      {"Esc", [](Screen& d) { d.PressKey(Key::kEscape); }},
      {"close box", [](Screen& d) { d.ClickCloseBox(); }},
      {"Alt+F4", [](Screen& d) { d.PressKey(Key::kAltF4); }},
      {"system menu Close", [](Screen& d) { d.ChooseSystemMenu(winsys::SC_CLOSE); }},
  };
  for (const auto& [name, way] : ways) {
    if (std::string(name) == "system menu Close" && !screen_->HasSystemMenu()) continue;
    auto screen = MakeScreen(GetParam());
    screen->Then([](Screen& d) { d.Type(IDC_DATA, kBlock); });
    screen->Then(way);
    screen->Then([](Screen&) { ADD_FAILURE() << "the run went on"; });
    COrtolanDlg dialog;
    EXPECT_EQ(dialog.DoModal(), winsys::IDCANCEL) << name;
    EXPECT_EQ(screen->PendingSteps(), 1u) << name;
    EXPECT_TRUE(screen->Boxes().empty()) << name;
  }
}

TEST_P(Scenario, EnterPressesCalculateFromFieldsAndRadiosAndTheFocusedButton) {
  Then([](Screen& d) {
    EXPECT_EQ(d.DefaultId(), IDC_CALCULATE);
    d.Type(IDC_DATA, kBlock);
    d.Type(IDC_KEY, kK1 + kK2);
    d.PressKey(Key::kEnter);  // focus in the Key field
    const std::string result = Expected(kBlock, kK1 + kK2, 0, 1, 0);
    EXPECT_EQ(d.Text(IDC_RESULT), result);
    d.Click(IDC_SINGLE);      // focus on a radio button
    d.PressKey(Key::kEnter);  // the 16-symbol warning: the next step answers it
    EXPECT_EQ(d.Text(IDC_RESULT), Expected(kBlock, kK1 + kK2, 0, 0, 0));
    EXPECT_EQ(d.Boxes().size(), 1u);  // the 16-symbol warning
    d.PressKey(Key::kF1);             // no help content: nothing changes
    EXPECT_EQ(d.Text(IDC_DATA), kBlock);
    // Tab order: Clear, Exit, Calculate, Result (enabled now), Key, Data, the error lines;
    // radio buttons are no tab stops, so Tab from Single goes on to Calculate.
    std::vector<int> order;
    for (int i = 0; i < 8; ++i) {
      d.PressKey(Key::kTab);
      order.push_back(d.FocusId());
    }
    EXPECT_EQ(order, (std::vector<int>{IDC_CALCULATE, IDC_RESULT, IDC_KEY, IDC_DATA, IDC_DATA_ERROR,
                                       IDC_KEY_ERROR, IDC_CLEAR, winsys::IDCANCEL}));
    d.PressKey(Key::kShiftTab);
    EXPECT_EQ(d.FocusId(), IDC_CLEAR);
    d.PressKey(Key::kTab);
    EXPECT_EQ(d.FocusId(), winsys::IDCANCEL);
    d.PressKey(Key::kEnter);  // a focused push button: Exit
  });
  Then([](Screen& d) {
    EXPECT_EQ(d.OpenBox()->text, "Only left 16 symbols will be taken.\t");
    d.PressKey(Key::kEnter);
  });
  Then([](Screen&) { ADD_FAILURE() << "Enter on Exit did not end the run"; });
  EXPECT_EQ(Run(), winsys::FALSE);
}

TEST_P(Scenario, EnterAtStartPressesTheFocusedClear) {
  Then([](Screen& d) {
    ASSERT_EQ(d.FocusId(), IDC_CLEAR);
    EXPECT_TRUE(d.Shown(IDC_DATA).defaultColours);
    d.PressKey(Key::kEnter);  // Clear: both fields judged, so painted on their own brush
    EXPECT_FALSE(d.Shown(IDC_DATA).defaultColours);
    EXPECT_FALSE(d.Shown(IDC_KEY).defaultColours);
  });
  Run();
}

TEST_P(Scenario, AboutFromTheMenusFreshEachTimeClosedEveryWay) {
  const std::vector<std::pair<const char*, Screen::Step>> closes = {
      {"OK", [](Screen& d) { d.Click(winsys::IDOK); }},
      {"Enter", [](Screen& d) { d.PressKey(Key::kEnter); }},
      {"Esc", [](Screen& d) { d.PressKey(Key::kEscape); }},
      {"close box", [](Screen& d) { d.ClickCloseBox(); }},
  };
  Then([](Screen& d) {
    d.Type(IDC_DATA, kBlock);
    d.Click(IDC_CBC);
  });
  int openings = 0;
  for (const auto& [name, close] : closes) {
    std::vector<Screen::Step> opens = {[](Screen& d) { d.ChooseMenu(ID_ABOUT); }};
    if (screen_->HasSystemMenu())
      opens.push_back([](Screen& d) { d.ChooseSystemMenu(IDM_ABOUTBOX); });
    for (const auto& open : opens) {
      ++openings;
      Then(open);
      Then([close = close](Screen& d) {
        EXPECT_EQ(d.Caption(), "About Blockwright");
        EXPECT_EQ(d.Text(winsys::IDOK), "OK");
        EXPECT_EQ(d.FocusId(), winsys::IDOK);
        const int refused = d.RefusedActions();
        d.Type(IDC_DATA, "12");  // the main dialog takes no input meanwhile
        EXPECT_EQ(d.RefusedActions(), refused + 1);
        close(d);
      });
    }
  }
  Then([openings](Screen& d) {
    EXPECT_EQ(d.Caption(), "Blockwright");  // back on the main dialog, as it was
    EXPECT_EQ(d.Text(IDC_DATA), kBlock);
    EXPECT_TRUE(d.Checked(IDC_CBC));
    EXPECT_TRUE(d.Enabled(IDC_CLEAR));
    EXPECT_EQ(d.DialogsCreated(), 1 + openings);  // a new box for every opening
  });
  Run();
}

// Every label holds its whole text as the platform draws it, in the main dialog and in the
// About box; on Windows the dialog font is the face it stands for, not a fallback.
TEST_P(Scenario, EveryLabelHoldsItsWholeText) {
  const auto check = [](Screen& d) {
    const std::vector<Screen::Label> labels = d.Labels();
    EXPECT_GE(labels.size(), 3u) << d.Caption();
    for (const Screen::Label& label : labels)
      EXPECT_LE(label.needed, label.width) << d.Caption() << ": \"" << label.text << "\"";
  };
  Then([check](Screen& d) {
    check(d);
    if (GetParam() == BackendKind::kWin32) {
      EXPECT_EQ(d.FontFace(), "Tahoma");
    }
    d.ChooseMenu(ID_ABOUT);
  });
  Then(check);
  Run();
}

// The default frame follows the rule Enter follows: on the focused push button at the start
// (Clear), and after a click into Data on the button that Enter then presses (Calculate).
TEST_P(Scenario, TheDefaultFrameAndEnterAgree) {
  Then([](Screen& d) {
    EXPECT_EQ(d.FramedId(), IDC_CLEAR);
    d.Type(IDC_DATA, kBlock);
    d.Type(IDC_KEY, kK1 + kK2);
    d.Click(IDC_DATA);
    EXPECT_EQ(d.FocusId(), IDC_DATA);
    EXPECT_EQ(d.FramedId(), IDC_CALCULATE);
    d.PressKey(Key::kEnter);
    EXPECT_EQ(d.Text(IDC_RESULT), Expected(kBlock, kK1 + kK2, 0, 1, 0));
    // Tab and Shift+Tab round the stops: the frame is on a focused push button, else on
    // Calculate.
    for (const Key key : {Key::kTab, Key::kShiftTab}) {
      for (int i = 0; i < 8; ++i) {
        d.PressKey(key);
        const int focus = d.FocusId();
        const bool button =
            focus == IDC_CLEAR || focus == winsys::IDCANCEL || focus == IDC_CALCULATE;
        EXPECT_EQ(d.FramedId(), button ? focus : IDC_CALCULATE) << "focus on " << focus;
      }
    }
  });
  Run();
}

// A template with two default push buttons and no SetDefID: the last of them is the
// default, as the platform's dialog manager makes it, on every backend.
TEST_P(Scenario, OfTwoDefaultButtonsInATemplateTheLastIsTheDefault) {
  winsys::DialogTemplate twice = resources_.dialogs.at(IDD_ABOUTBOX);
  twice.id = 900;
  twice.controls.push_back({winsys::IDCANCEL, winsys::ControlKind::kPushButton, "Cancel", 60, 48,
                            50, 14, winsys::WS_TABSTOP | winsys::BS_DEFPUSHBUTTON});
  resources_.dialogs.emplace(twice.id, twice);
  Then([](Screen& d) { EXPECT_EQ(d.DefaultId(), winsys::IDCANCEL); });
  winsys::CDialog dialog(900);
  dialog.DoModal();
  EXPECT_EQ(screen_->PendingSteps(), 0u);
}

// A start that fails says so: with no window, in a message box of its own and the exit
// status; with a window but no status bar, the window works all the same and the run ends
// with the same status.
TEST_P(Scenario, AFailedStartEndsWithItsOwnStatus) {
  if (!screen_->RefuseNext(Screen::Refusal::kDialog)) {
    GTEST_SKIP() << "no refusal here";
  }
  Then([](Screen& d) {
    ASSERT_NE(d.OpenBox(), nullptr);
    EXPECT_EQ(d.OpenBox()->text, kNoWindow);
    EXPECT_EQ(d.OpenBox()->type & winsys::MB_ICONMASK, winsys::MB_ICONERROR);
    d.AnswerBox();
  });
  EXPECT_EQ(winsys::AfxWinMain(), kStartFailed);
  EXPECT_EQ(screen_->PendingSteps(), 0u);
  EXPECT_EQ(screen_->DialogsCreated(), 0);
}

TEST_P(Scenario, AWindowWithoutItsStatusBarWorksAndEndsWithAFailedStartsStatus) {
  if (!screen_->RefuseNext(Screen::Refusal::kStatusBar)) {
    GTEST_SKIP() << "no refusal here";
  }
  Then([](Screen& d) {
    EXPECT_EQ(d.Caption(), "Blockwright");
    EXPECT_EQ(d.StatusText(), "");
    d.Type(IDC_DATA, kBlock);
    d.Type(IDC_KEY, kK1 + kK2);
    d.Click(IDC_CALCULATE);
    EXPECT_EQ(d.Text(IDC_RESULT), Expected(kBlock, kK1 + kK2, 0, 1, 0));
  });
  EXPECT_EQ(winsys::AfxWinMain(), kStartFailed);
  EXPECT_EQ(screen_->PendingSteps(), 0u);
}

INSTANTIATE_ON_EVERY_BACKEND(Scenario);

// What a platform with a system menu and minimised windows gives the dialog: Windows
// itself, and the in-memory desktop's model of it.
class SystemScenario : public Scenario {};

TEST_P(SystemScenario, AboutOnTheSystemMenuAndCommandsSixteenToThirtyOne) {
  Then([](Screen& d) {
    const std::vector<std::string> menu = d.SystemMenu();
    ASSERT_GE(menu.size(), 4u);  // the platform's items, then ours after a separator
    EXPECT_EQ(menu[menu.size() - 2], "");
    EXPECT_EQ(menu.back(), "&About Ortolan...");
    d.ChooseSystemMenu(IDM_ABOUTBOX);
  });
  Then([](Screen& d) {
    EXPECT_EQ(d.Caption(), "About Blockwright");
    d.PressKey(Key::kEscape);
  });
  // The low four bits are the platform's: any command from 0x10 to 0x1F is the About item.
  const std::pair<winsys::UINT, bool> commands[] = {
      {0x0010, true}, {0x001F, true}, {0x10010, true}, {0x0020, false}, {0x000F, false}};
  for (const auto& [command, opensAbout] : commands) {
    Then([command = command](Screen& d) { d.SendSystemCommand(command); });
    Then([command = command, opensAbout = opensAbout](Screen& d) {
      EXPECT_EQ(d.Caption(), opensAbout ? "About Blockwright" : "Blockwright") << command;
      if (opensAbout) d.PressKey(Key::kEscape);
    });
  }
  Then([](Screen& d) { EXPECT_EQ(d.DialogsCreated(), 1 + 1 + 3); });
  Run();
}

TEST_P(SystemScenario, MinimisedWindowCentresItsIconWhichItAlsoGivesToBeDragged) {
  Then([](Screen& d) {
    EXPECT_TRUE(d.DrawnIcons().empty());  // a window that shows paints no icon
    d.Minimise();
    const std::vector<DrawnIcon> drawn = d.DrawnIcons();
    ASSERT_FALSE(drawn.empty());
    const winsys::CRect client = d.ClientRect();
    const int cx = winsys::GetSystemMetrics(winsys::SM_CXICON);
    const int cy = winsys::GetSystemMetrics(winsys::SM_CYICON);
    EXPECT_EQ(drawn.back().x, (client.Width() - cx + 1) / 2);
    EXPECT_EQ(drawn.back().y, (client.Height() - cy + 1) / 2);
    EXPECT_EQ(drawn.back().icon, winsys::LoadIcon(IDI_MAIN));
    EXPECT_EQ(d.DragIcon(), winsys::LoadIcon(IDI_MAIN));
  });
  Run();
}

#ifdef _WIN32
INSTANTIATE_TEST_SUITE_P(Backends, SystemScenario,
                         testing::Values(BackendKind::kHeadless, BackendKind::kWin32), BackendName);
#else
INSTANTIATE_TEST_SUITE_P(Backends, SystemScenario, testing::Values(BackendKind::kHeadless),
                         BackendName);
#endif

}  // namespace
}  // namespace dialogtest
