// The main dialog as a person uses it: the fresh window, typing and the live checks,
// Calculate and its message boxes, Clear, the radio buttons, and the keys that end a run.
#include <map>
#include <vector>

#include "dialog_fixture.h"
#include "ui/ortolan_dlg.h"

namespace dialogtest {
namespace {

using winsys::RGB;

constexpr winsys::COLORREF kRed = RGB(255, 0, 0), kBlack = RGB(0, 0, 0),
                           kWhite = RGB(255, 255, 255);

TEST_F(DialogTest, FreshStart) {
  Then([](Desktop& d) {
    EXPECT_EQ(d.Caption(), "Blockwright");
    // Every control of the template, in template (tab) order, as built.
    const auto& controls = ProgramResources().dialogs.at(IDD_MAIN_DIALOG).controls;
    const std::vector<int> ids = d.ControlIds();
    ASSERT_EQ(ids.size(), 22u);
    for (std::size_t i = 0; i < controls.size(); ++i) EXPECT_EQ(ids[i], controls[i].id);
    // Dialog units: a quarter of the 10-point font's 7-pixel average width, an eighth of its
    // 16-pixel height.
    EXPECT_EQ(d.DialogClient(), (winsys::CRect{0, 0, 684, 468}));
    EXPECT_EQ(d.ControlRect(IDC_DATA), (winsys::CRect{116, 180, 620, 208}));
    EXPECT_EQ(d.ControlRect(IDC_CLEAR), (winsys::CRect{438, 396, 525, 424}));
    // Centred on the work area.
    const auto rect = d.DialogRect();
    EXPECT_EQ(rect.left + rect.Width() / 2, Desktop::kWorkArea.Width() / 2);

    for (int id : {IDC_DATA, IDC_KEY, IDC_RESULT, IDC_DATA_ERROR, IDC_KEY_ERROR})
      EXPECT_EQ(d.Text(id), "") << id;
    EXPECT_FALSE(d.Enabled(IDC_RESULT));
    const std::map<int, bool> checked = {{IDC_SINGLE, false}, {IDC_DOUBLE, true},
                                         {IDC_TRIPLE, false}, {IDC_ECB, true},
                                         {IDC_CBC, false},    {IDC_ENCRYPT, true},
                                         {IDC_DECRYPT, false}};
    for (auto [id, on] : checked) EXPECT_EQ(d.Checked(id), on) << id;
    EXPECT_EQ(d.Text(IDC_CALCULATE), "Caclulate");
    EXPECT_EQ(d.Text(IDC_ECB), "EBC");
    EXPECT_EQ(d.Limit(IDC_DATA), 48);
    EXPECT_EQ(d.Limit(IDC_KEY), 48);
    EXPECT_EQ(d.FocusId(), IDC_CLEAR);

    // No check has run: the fields are painted in the system's colours.
    for (int id : {IDC_DATA, IDC_KEY}) {
      EXPECT_GE(d.Shown(id).paints, 1) << id;
      EXPECT_TRUE(d.Shown(id).defaultColours) << id;
    }
    // The maker's notice across the whole status bar, at the bottom of the client area.
    const auto panes = d.StatusPanes();
    ASSERT_EQ(panes.size(), 2u);
    EXPECT_EQ(panes[0].id, IDS_INDICATOR);
    EXPECT_EQ(panes[0].text, kMakerNotice);
    EXPECT_EQ(panes[0].width, d.DialogClient().Width());
    EXPECT_EQ(panes[1].text, "");
    EXPECT_EQ(d.StatusBarRect().bottom, d.DialogClient().bottom);
    EXPECT_EQ(d.StatusBarRect().Width(), d.DialogClient().Width());

    EXPECT_EQ(d.MenuBar(), std::vector<std::string>{"About"});
    EXPECT_EQ(d.SystemMenu(),
              (std::vector<std::string>{"&Move", "&Close", "", "&About Ortolan..."}));
    EXPECT_EQ(d.WindowIcon(true), winsys::LoadIcon(IDI_MAIN));
    EXPECT_EQ(d.WindowIcon(false), winsys::LoadIcon(IDI_MAIN));
    // The selections start at Double, ECB, Encrypt: a 32-digit key over two blocks.
    d.Type(IDC_DATA, kBlock + kBlock);
    d.Type(IDC_KEY, kK1 + kK2);
    d.Click(IDC_CALCULATE);
    EXPECT_TRUE(d.Boxes().empty());
    EXPECT_EQ(d.Text(IDC_RESULT), Expected(kBlock + kBlock, kK1 + kK2, 0, 1, 0));
  });
  EXPECT_EQ(Run(), winsys::FALSE);
  EXPECT_TRUE(desk_.CommonControlsReady());
}

TEST_F(DialogTest, TypingCapitalsAndTheLimit) {
  Then([](Desktop& d) {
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

TEST_F(DialogTest, LiveChecksAfterEveryChange) {
  Then([](Desktop& d) {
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

TEST_F(DialogTest, KeyJudgedAgainWhenTheKeyLengthIsClicked) {
  Then([](Desktop& d) {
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

TEST_F(DialogTest, CalculateShowsItsMessagesThenTheResult) {
  Then([](Desktop& d) {
    d.Type(IDC_DATA, kBlock);
    d.Type(IDC_KEY, kK1 + kK2 + kK3);  // red under Double: Calculate runs all the same
    EXPECT_EQ(d.Shown(IDC_KEY).text, kRed);
    d.Click(IDC_CALCULATE);
  });
  Then([](Desktop& d) {  // the truncation warning, while the Result field is untouched
    const auto* box = d.OpenBox();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->text, "Only left 32 symbols will be taken.\t");
    EXPECT_EQ(box->caption, "Blockwright Message");
    EXPECT_EQ(box->type, winsys::MB_OK | winsys::MB_ICONWARNING);
    EXPECT_EQ(box->ownerCaption, "Blockwright");
    EXPECT_EQ(d.Text(IDC_RESULT), "");
    EXPECT_FALSE(d.Enabled(IDC_RESULT));
    d.Click(IDC_CLEAR);  // the dialog takes no input while the box is open
    EXPECT_EQ(d.Text(IDC_DATA), kBlock);
    d.PressKey(Key::kEnter);
  });
  Then([](Desktop& d) {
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

TEST_F(DialogTest, StoppedCommandLeavesADisabledResultAlone) {
  Then([](Desktop& d) {
    d.Type(IDC_DATA, kBlock);
    d.Click(IDC_CALCULATE);  // no key
    ASSERT_EQ(d.Boxes().size(), 1u);
    EXPECT_EQ(d.Boxes()[0].text, "Please properly define field Key.\t");
    EXPECT_FALSE(d.Enabled(IDC_RESULT));
    EXPECT_EQ(d.Text(IDC_RESULT), "");
  });
  Run();
}

TEST_F(DialogTest, MethodAndActionButtonsSetOnlyTheirSelection) {
  Then([](Desktop& d) {
    d.Type(IDC_DATA, kBlock + kBlock);
    d.Type(IDC_KEY, kK1 + kK2);
    struct Case {
      int button;
      int action, method;
    } const cases[] = {
        {IDC_CBC, 0, 1}, {IDC_CBC, 0, 1}, {IDC_DECRYPT, 1, 1},
        {IDC_ECB, 1, 0}, {IDC_ENCRYPT, 0, 0},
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

TEST_F(DialogTest, ClearEmptiesTheWindowAndKeepsTheSelections) {
  CountingDlg dialog;
  Then([&dialog](Desktop& d) {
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

    d.Click(IDC_CLEAR);
    EXPECT_EQ(dialog.changes, (std::vector<int>{IDC_DATA, IDC_KEY}));
    for (int id : {IDC_DATA, IDC_KEY, IDC_DATA_ERROR, IDC_KEY_ERROR, IDC_RESULT})
      EXPECT_EQ(d.Text(id), "") << id;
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

TEST_F(DialogTest, ExitEscCloseBoxAndAltF4EndTheRunAtOnce) {
  const std::vector<std::pair<const char*, Desktop::Step>> ways = {
      {"Exit", [](Desktop& d) { d.Click(winsys::IDCANCEL); }},
      {"Esc", [](Desktop& d) { d.PressKey(Key::kEscape); }},
      {"close box", [](Desktop& d) { d.ClickCloseBox(); }},
      {"Alt+F4", [](Desktop& d) { d.PressKey(Key::kAltF4); }},
      {"system menu Close", [](Desktop& d) { d.ChooseSystemMenu(winsys::SC_CLOSE); }},
  };
  for (const auto& [name, way] : ways) {
    Desktop desk;
    desk.Then([](Desktop& d) { d.Type(IDC_DATA, kBlock); });
    desk.Then(way);
    desk.Then([](Desktop&) { ADD_FAILURE() << "the run went on"; });
    COrtolanDlg dialog;
    EXPECT_EQ(dialog.DoModal(), winsys::IDCANCEL) << name;
    EXPECT_EQ(desk.PendingSteps(), 1u) << name;
    EXPECT_TRUE(desk.Boxes().empty()) << name;
  }
}

TEST_F(DialogTest, EnterPressesCalculateFromFieldsAndRadiosAndTheFocusedButton) {
  Then([](Desktop& d) {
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
    EXPECT_EQ(order, (std::vector<int>{IDC_CALCULATE, IDC_RESULT, IDC_KEY, IDC_DATA,
                                       IDC_DATA_ERROR, IDC_KEY_ERROR, IDC_CLEAR,
                                       winsys::IDCANCEL}));
    d.PressKey(Key::kShiftTab);
    EXPECT_EQ(d.FocusId(), IDC_CLEAR);
    d.PressKey(Key::kTab);
    EXPECT_EQ(d.FocusId(), winsys::IDCANCEL);
    d.PressKey(Key::kEnter);  // a focused push button: Exit
  });
  Then([](Desktop& d) {
    EXPECT_EQ(d.OpenBox()->text, "Only left 16 symbols will be taken.\t");
    d.PressKey(Key::kEnter);
  });
  Then([](Desktop&) { ADD_FAILURE() << "Enter on Exit did not end the run"; });
  EXPECT_EQ(Run(), winsys::FALSE);
}

TEST_F(DialogTest, EnterAtStartPressesTheFocusedClear) {
  Then([](Desktop& d) {
    ASSERT_EQ(d.FocusId(), IDC_CLEAR);
    EXPECT_TRUE(d.Shown(IDC_DATA).defaultColours);
    d.PressKey(Key::kEnter);  // Clear: both fields judged, so painted on their own brush
    EXPECT_FALSE(d.Shown(IDC_DATA).defaultColours);
    EXPECT_FALSE(d.Shown(IDC_KEY).defaultColours);
  });
  Run();
}

}  // namespace
}  // namespace dialogtest
