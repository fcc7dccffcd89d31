// What the in-memory desktop alone can show: geometry in pixels, the system menu and its
// command ids, the About box's position, the minimised window, the coloured edit control's
// brushes, and the dialog after a failed status-bar set-up.
#include <cstdlib>
#include <vector>

#include "dialog_fixture.h"
#include "ui/edit_color.h"
#include "ui/ortolan_dlg.h"
#include "winsys/gdi.h"

namespace dialogtest {
namespace {

// What only the in-memory desktop shows exactly: pixel geometry, the system menu, the status
// bar's pane layout and the window icons.
TEST_F(DialogTest, FreshStartGeometryAndResources) {
  Then([this](Desktop& d) {
    const auto& controls = ProgramResources().dialogs.at(IDD_MAIN_DIALOG).controls;
    const std::vector<int> ids = d.ControlIds();
    ASSERT_EQ(ids.size(), 22u);
    for (std::size_t i = 0; i < controls.size(); ++i) EXPECT_EQ(ids[i], controls[i].id);
    // Dialog units: a quarter of the 10-point font's 7-pixel average width, an eighth of its
    // 16-pixel height.
    EXPECT_EQ(d.DialogClient(), (winsys::CRect{0, 0, 684, 468}));
    EXPECT_EQ(d.ControlRect(IDC_DATA), (winsys::CRect{116, 180, 620, 208}));
    EXPECT_EQ(d.ControlRect(IDC_CLEAR), (winsys::CRect{438, 396, 525, 424}));
    const auto rect = d.DialogRect();  // centred on the work area
    EXPECT_EQ(rect.left + rect.Width() / 2, Desktop::kWorkArea.Width() / 2);
    for (int id : {IDC_DATA, IDC_KEY}) EXPECT_GE(screen_.Shown(id).paints, 1) << id;

    const auto panes = d.StatusPanes();
    ASSERT_EQ(panes.size(), 2u);
    EXPECT_EQ(panes[0].id, IDS_INDICATOR);
    EXPECT_EQ(panes[0].width, d.DialogClient().Width());
    EXPECT_EQ(panes[1].text, "");
    EXPECT_EQ(d.StatusBarRect().bottom, d.DialogClient().bottom);
    EXPECT_EQ(d.StatusBarRect().Width(), d.DialogClient().Width());
    EXPECT_EQ(d.SystemMenu(),
              (std::vector<std::string>{"&Move", "&Close", "", "&About Ortolan..."}));
    EXPECT_EQ(d.WindowIcon(true), winsys::LoadIcon(IDI_MAIN));
    EXPECT_EQ(d.WindowIcon(false), winsys::LoadIcon(IDI_MAIN));
  });
  Run();
  EXPECT_TRUE(desk_.CommonControlsReady());
}

TEST_F(DialogTest, AboutIsCentredOverTheMainDialogWhichTakesNoInput) {
  winsys::CRect main;
  Then([&main](Desktop& d) {
    main = d.DialogRect();
    d.ChooseMenu(ID_ABOUT);
  });
  Then([this, &main](Desktop& d) {
    const auto about = d.DialogRect();
    EXPECT_LE(std::abs((about.left + about.right) - (main.left + main.right)), 1);
    EXPECT_LE(std::abs((about.top + about.bottom) - (main.top + main.bottom)), 1);
    const int refused = screen_.RefusedActions();
    screen_.Click(IDC_CLEAR);  // not on the About box: refused
    screen_.Type(IDC_DATA, "12");
    d.Click(IDC_CLEAR);  // and ignored by the desktop itself
    d.Type(IDC_DATA, "12");
    EXPECT_EQ(screen_.RefusedActions(), refused + 2);
    d.PressKey(Key::kEscape);
  });
  Then([](Desktop& d) { EXPECT_EQ(d.Text(IDC_DATA), ""); });
  Run();
}

// Where a window manager frames a window only once it shows, the frame is not known when the
// dialog is centred: both dialogs are centred again when it is, each on its reference.
TEST_F(DialogTest, FramesLearntAtTheShowAreCentredOnceMore) {
  desk_.FrameWhenShown({3, 24, 3, 3});
  winsys::CRect main;
  Then([&main](Desktop& d) {
    main = d.DialogRect();
    EXPECT_LE(std::abs((main.left + main.right) - Desktop::kWorkArea.Width()), 1);
    EXPECT_LE(std::abs((main.top + main.bottom) - Desktop::kWorkArea.Height()), 1);
    d.ChooseMenu(ID_ABOUT);
  });
  Then([&main](Desktop& d) {
    const auto about = d.DialogRect();
    EXPECT_LE(std::abs((about.left + about.right) - (main.left + main.right)), 1);
    EXPECT_LE(std::abs((about.top + about.bottom) - (main.top + main.bottom)), 1);
    d.PressKey(Key::kEscape);
  });
  Run();
}

// Centred on its reference, then moved only as far as the work area asks.
TEST(CentredOn, KeepsTheWindowInsideTheWorkArea) {
  const winsys::CRect area{0, 0, 1000, 800};
  struct Case {
    winsys::CRect over, expected;
  } const cases[] = {
      {{100, 100, 500, 400}, {200, 200, 400, 300}},    // inside: centred
      {{900, 100, 1300, 400}, {800, 200, 1000, 300}},  // past the right edge
      {{100, 700, 500, 1000}, {200, 700, 400, 800}},   // past the bottom
      {{-400, -300, 0, 0}, {0, 0, 200, 100}},          // past the top left
      {{0, 0, 1000, 800}, {400, 350, 600, 450}},       // the work area itself
  };
  for (const Case& c : cases)
    EXPECT_EQ(winsys::CentredOn({0, 0, 200, 100}, c.over, area), c.expected) << c.over.left;
}

TEST_F(DialogTest, SystemCommandsSixteenToThirtyOneOpenAbout) {
  struct Case {
    winsys::UINT command;
    bool opensAbout;
  } const cases[] = {
      {0x0010, true},  {0x001F, true},  {0x10010, true},
      {0x0020, false}, {0x000F, false}, {winsys::SC_MOVE, false},
  };
  for (const auto& c : cases) {
    HeadlessScreen screen;
    screen.Then([&c](Screen& d) { d.SendSystemCommand(c.command); });
    screen.Then([&c](Screen& d) {
      EXPECT_EQ(d.Caption(), c.opensAbout ? "About Blockwright" : "Blockwright") << c.command;
      d.PressKey(Key::kEscape);
    });
    screen.Then([](Screen& d) { d.PressKey(Key::kEscape); });
    COrtolanDlg dialog;
    dialog.DoModal();
    EXPECT_EQ(screen.DialogsCreated(), c.opensAbout ? 2 : 1) << c.command;
  }
}

TEST_F(DialogTest, NoAboutItemWhenItsStringIsEmptyOrThereIsNoSystemMenu) {
  resources_.strings[IDS_ABOUTBOX] = "";
  Then([](Desktop& d) {
    EXPECT_EQ(d.SystemMenu(), (std::vector<std::string>{"&Move", "&Close"}));
    d.ChooseMenu(ID_ABOUT);  // the menu bar still has it
  });
  Then([](Desktop& d) { EXPECT_EQ(d.Caption(), "About Blockwright"); });
  Run();

  HeadlessScreen bare;
  bare.desk().SetSystemMenuAvailable(false);
  bare.Then([](Screen& d) { EXPECT_TRUE(d.SystemMenu().empty()); });
  COrtolanDlg dialog;
  dialog.DoModal();
}

TEST_F(DialogTest, MinimisedWindowCentresItsIconTruncatingTowardZero) {
  struct Case {
    int width, height;
    int x, y;
  } const cases[] = {{33, 32, 1, 0}, {34, 34, 1, 1}, {20, 20, -5, -5}, {36, 37, 2, 3}};
  for (const auto& c : cases) {
    HeadlessScreen screen;
    Desktop& desk = screen.desk();
    desk.SetIconicClientSize(c.width, c.height);
    screen.Then([](Screen& d) { d.Minimise(); });
    COrtolanDlg dialog;
    dialog.DoModal();
    ASSERT_EQ(screen.DrawnIcons().size(), 1u) << c.width;
    EXPECT_EQ(screen.DrawnIcons()[0].x, c.x) << c.width;
    EXPECT_EQ(screen.DrawnIcons()[0].y, c.y) << c.width;
    EXPECT_EQ(screen.DrawnIcons()[0].icon, winsys::LoadIcon(IDI_MAIN));
    EXPECT_EQ(desk.IconBackgroundErasures(), 1);
  }
  HeadlessScreen screen;  // not minimised: the dialog paints as usual, no icon
  screen.Then([&screen](Screen&) { screen.desk().SetIconic(false); });
  COrtolanDlg dialog;
  dialog.DoModal();
  EXPECT_TRUE(screen.DrawnIcons().empty());
}

TEST_F(DialogTest, EditColorHoldsAtMostOneBrushAndReleasesIt) {
  const int before = desk_.LiveBrushes();
  {
    COrtolanDlg dialog;
    Then([before](Desktop& d) {
      EXPECT_EQ(d.LiveBrushes(), before);  // no check yet: no brush
      d.Type(IDC_DATA, "12");              // two checks, two SetBkColor calls
      EXPECT_EQ(d.LiveBrushes(), before + 1);
      d.Type(IDC_KEY, "1");
      EXPECT_EQ(d.LiveBrushes(), before + 2);
      // A brush that cannot be made: the field falls back to the default colours.
      d.FailNextBrush();
      d.Type(IDC_DATA, "3");
      EXPECT_EQ(d.LiveBrushes(), before + 1);
      EXPECT_TRUE(d.Shown(IDC_DATA).defaultColours);
      d.Type(IDC_DATA, "4");
      EXPECT_FALSE(d.Shown(IDC_DATA).defaultColours);
    });
    dialog.DoModal();
    EXPECT_EQ(desk_.LiveBrushes(), before + 2);  // the window is gone, the objects not
  }
  EXPECT_EQ(desk_.LiveBrushes(), before);
  { ui::CEditColor never; }  // one that never held a brush deletes nothing
  EXPECT_EQ(desk_.LiveBrushes(), before);
}

// After a failed status-bar set-up the dialog is shown all the same, without the steps
// that follow it, and every handler still works.
void UseTheDialogAfterAFailedSetUp(Desktop& d) {
  EXPECT_TRUE(d.StatusPanes().empty());
  EXPECT_TRUE(d.Enabled(IDC_RESULT));  // never disabled
  EXPECT_FALSE(d.Checked(IDC_DOUBLE));
  d.Type(IDC_DATA, kBlock);
  d.Type(IDC_KEY, kK1 + kK2);
  EXPECT_EQ(d.Text(IDC_KEY_ERROR), "");
  d.Click(IDC_CALCULATE);
  EXPECT_EQ(d.Text(IDC_RESULT), Expected(kBlock, kK1 + kK2, 0, 1, 0));
  d.Click(IDC_SINGLE);
  d.Click(IDC_CLEAR);
  EXPECT_EQ(d.Text(IDC_DATA), "");
  EXPECT_FALSE(d.Enabled(IDC_RESULT));
  d.ChooseMenu(ID_ABOUT);
}

TEST_F(DialogTest, FailedStatusBarCreation) {
  desk_.FailStatusBarCreation(true);
  Then(UseTheDialogAfterAFailedSetUp);
  Then([](Desktop& d) { EXPECT_EQ(d.Caption(), "About Blockwright"); });
  EXPECT_EQ(winsys::AfxWinMain(), kStartFailed);
  // The next run starts whole, and ends with 0.
  desk_.FailStatusBarCreation(false);
  EXPECT_EQ(winsys::AfxWinMain(), 0);
}

TEST_F(DialogTest, MissingIndicatorString) {
  resources_.strings.erase(IDS_INDICATOR);
  Then(UseTheDialogAfterAFailedSetUp);
  Then([](Desktop& d) { EXPECT_EQ(d.Caption(), "About Blockwright"); });
  EXPECT_EQ(winsys::AfxWinMain(), kStartFailed);
}

}  // namespace
}  // namespace dialogtest
