// What the Qt backend gives a Linux desktop beyond the scenarios that run on both
// backends: accessible roles and names for screen readers, the menu bar by keyboard, the
// About box's default button, centred windows, the error lines, and Ctrl+C in a message
// box. On Qt's offscreen platform, through real input events.
#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QGroupBox>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <map>

#include "dialog_fixture.h"

namespace dialogtest {
namespace {

using winsys::Window;

// The scenarios' fixture, on real widgets only.
using QtDesktop = Scenario;

Window& TopDialog() { return *winsys::AfxWindowSystem().TopDialog(); }
QWidget* WidgetOf(const Window& w) { return static_cast<QWidget*>(w.native); }
QWidget* WidgetOf(int id) { return WidgetOf(*winsys::AfxWindowSystem().Control(TopDialog(), id)); }
QPoint Centre(const QWidget* w) { return w->frameGeometry().center(); }
bool Near(QPoint a, QPoint b) {
  return std::abs(a.x() - b.x()) <= 2 && std::abs(a.y() - b.y()) <= 2;
}

QAccessible::Role RoleFor(winsys::ControlKind kind) {
  switch (kind) {
    case winsys::ControlKind::kPushButton:
      return QAccessible::Button;
    case winsys::ControlKind::kRadioButton:
      return QAccessible::RadioButton;
    case winsys::ControlKind::kGroupBox:
      return QAccessible::Grouping;
    case winsys::ControlKind::kEdit:
      return QAccessible::EditableText;
    case winsys::ControlKind::kIcon:
      return QAccessible::Graphic;
    default:
      return QAccessible::StaticText;
  }
}

// Every control of the top dialog: the role of its kind, a name, and for a radio button
// its checked state and its group box as its parent.
void ExpectAccessible(const std::map<int, std::string>& names) {
  for (const Window* w : TopDialog().children) {
    if (w->Is(winsys::ControlKind::kStatusBar)) continue;
    QAccessibleInterface* control = QAccessible::queryAccessibleInterface(WidgetOf(*w));
    ASSERT_NE(control, nullptr) << w->text;
    const std::string name = control->text(QAccessible::Name).toStdString();
    EXPECT_EQ(control->role(), RoleFor(w->control.kind)) << name;
    EXPECT_FALSE(name.empty()) << "control " << w->control.id << " has no name";
    if (const auto found = names.find(w->control.id); found != names.end()) {
      EXPECT_EQ(name, found->second) << w->control.id;
    }
    if (w->Is(winsys::ControlKind::kRadioButton)) {
      EXPECT_EQ(control->state().checked, w->checked) << name;
      EXPECT_EQ(control->parent()->role(), QAccessible::Grouping) << name;
    }
  }
}

TEST_P(QtDesktop, EveryControlHasARoleAndAName) {
  Then([](Screen& d) {
    ExpectAccessible({{IDC_DATA, "Input Data"},
                      {IDC_KEY, "Key"},
                      {IDC_RESULT, "Result"},
                      {IDC_DATA_ERROR, "Input Data error"},
                      {IDC_KEY_ERROR, "Key error"},
                      {IDC_ECB, "EBC"},
                      {IDC_CALCULATE, "Caclulate"}});
    auto* triple = QAccessible::queryAccessibleInterface(WidgetOf(IDC_TRIPLE));
    EXPECT_EQ(triple->parent()->text(QAccessible::Name), "Key Length");
    d.Click(IDC_TRIPLE);
    EXPECT_TRUE(triple->state().checked);
    d.ChooseMenu(ID_ABOUT);
  });
  Then([](Screen& d) {
    ExpectAccessible({});
    d.PressKey(Key::kEnter);
  });
  EXPECT_EQ(Run(), winsys::FALSE);
}

// The pictures that ui/ names by their logical names are found in the resources: the
// window's icon at its sizes, and the About box's icon.
TEST_P(QtDesktop, TheIconsAreFoundByTheirNames) {
  Then([](Screen& d) {
    const QIcon icon = WidgetOf(TopDialog())->windowIcon();
    for (int size : {16, 32, 48}) EXPECT_FALSE(icon.pixmap(size, size).isNull()) << size;
    d.ChooseMenu(ID_ABOUT);
  });
  Then([](Screen& d) {
    int drawn = 0;
    for (const Window* w : TopDialog().children) {
      const auto* label = qobject_cast<const QLabel*>(WidgetOf(*w));
      if (w->Is(winsys::ControlKind::kIcon) && label != nullptr && !label->pixmap().isNull())
        ++drawn;
    }
    EXPECT_EQ(drawn, 1);
    d.PressKey(Key::kEnter);
  });
  EXPECT_EQ(Run(), winsys::FALSE);
}

TEST_P(QtDesktop, MenuBarByKeyboardAndEscOnlyThen) {
  Then([](Screen&) {
    auto* bar = WidgetOf(TopDialog())->findChild<QMenuBar*>();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F10);
    EXPECT_TRUE(bar->hasFocus());
    ASSERT_NE(bar->activeAction(), nullptr);
    EXPECT_EQ(bar->activeAction()->text(), "About");
    QTest::keyClick(bar, Qt::Key_Escape);  // leaves the menu bar, not the dialog
    EXPECT_EQ(bar->activeAction(), nullptr);
    EXPECT_EQ(QApplication::focusWidget(), WidgetOf(IDC_CLEAR));
    // Alt alone, then Enter on its first item: About.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Alt);
    EXPECT_TRUE(bar->hasFocus());
    QTest::keyClick(bar, Qt::Key_Return);
  });
  Then([](Screen& d) {
    EXPECT_EQ(d.Caption(), "About Blockwright");
    d.PressKey(Key::kEscape);
  });
  Then([](Screen& d) {
    EXPECT_EQ(d.Caption(), "Blockwright");  // still running after both Esc presses
    d.PressKey(Key::kEscape);
  });
  Then([](Screen&) { ADD_FAILURE() << "Esc did not end the dialog"; });
  EXPECT_EQ(Run(), winsys::FALSE);
  EXPECT_EQ(screen_->PendingSteps(), 1u);
}

TEST_P(QtDesktop, DefaultButtonsAndCentredWindows) {
  Then([](Screen& d) {
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_TRUE(Near(Centre(WidgetOf(TopDialog())), area.center()));
    // A focused push button is Qt's default while it has the focus (Clear at start); from a
    // field, Enter presses the dialog's own default.
    d.Click(IDC_DATA);
    EXPECT_TRUE(static_cast<QPushButton*>(WidgetOf(IDC_CALCULATE))->isDefault());
    d.ChooseMenu(ID_ABOUT);
  });
  Then([](Screen& d) {
    Window& about = TopDialog();
    EXPECT_TRUE(Near(Centre(WidgetOf(about)), Centre(WidgetOf(*about.owner))));
    EXPECT_TRUE(static_cast<QPushButton*>(WidgetOf(winsys::IDOK))->isDefault());
    d.PressKey(Key::kEnter);
  });
  Then([](Screen& d) { d.Click(IDC_CALCULATE); });  // no data: a warning box
  Then([](Screen& d) {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(Near(Centre(box), Centre(WidgetOf(TopDialog()))));
    QApplication::clipboard()->clear();
    QTest::keySequence(box, QKeySequence::Copy);
    const std::string copied = QApplication::clipboard()->text().toStdString();
    EXPECT_NE(copied.find("Blockwright Message"), std::string::npos) << copied;
    EXPECT_NE(copied.find("Please properly define field Data."), std::string::npos) << copied;
    d.AnswerBox();
  });
  EXPECT_EQ(Run(), winsys::FALSE);
}

TEST_P(QtDesktop, ErrorLinesShowWhatTheyStandOnAndTheDataLineKeepsItsSelection) {
  Then([](Screen& d) {
    d.Type(IDC_DATA, "12");
    d.Type(IDC_KEY, "12");
    for (int id : {IDC_DATA_ERROR, IDC_KEY_ERROR}) {
      auto* line = static_cast<QLineEdit*>(WidgetOf(id));
      EXPECT_EQ(line->palette().color(QPalette::Base).alpha(), 0) << id;
      line->setFocus();
      line->selectAll();
      ASSERT_TRUE(line->hasSelectedText()) << id;
      WidgetOf(IDC_CLEAR)->setFocus();
    }
    EXPECT_TRUE(static_cast<QLineEdit*>(WidgetOf(IDC_DATA_ERROR))->hasSelectedText());
    EXPECT_FALSE(static_cast<QLineEdit*>(WidgetOf(IDC_KEY_ERROR))->hasSelectedText());
  });
  EXPECT_EQ(Run(), winsys::FALSE);
}

INSTANTIATE_TEST_SUITE_P(Real, QtDesktop, testing::Values(BackendKind::kQt), BackendName);

}  // namespace
}  // namespace dialogtest
