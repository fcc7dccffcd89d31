// The Screen of real Qt widgets on Qt's offscreen platform: the person types, clicks and
// presses keys through QTest, as input events to the widgets, and reads what they show.
// As on the in-memory desktop, an action on anything but the top window, or on a control
// that is disabled (or read-only, for typing), is refused and counted.
#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QTest>
#include <cstdlib>
#include <deque>

#include "screen.h"
#include "winsys/qt/qt_backend.h"

namespace dialogtest {

std::unique_ptr<Screen> MakeHeadlessScreen();

namespace {

using winsys::qt::QtBackend;

QApplication& Application() {
  static int argc = 1;
  static char name[] = "blockwright-test";
  static char* argv[] = {name, nullptr};
  if (std::getenv("QT_QPA_PLATFORM") == nullptr) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  static QApplication* application = new QApplication(argc, argv);
  return *application;
}

QString FromText(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

class QtScreen final : public Screen {
 public:
  QtScreen() {
    Application();
    backend_.SetPerson([this] {
      if (steps_.empty()) return false;
      Step step = std::move(steps_.front());
      steps_.pop_front();
      Activate();
      step(*this);
      return true;
    });
  }

  void Then(Step step) override { steps_.push_back(std::move(step)); }
  std::size_t PendingSteps() const override { return steps_.size(); }
  const char* Name() const override { return "qt"; }
  bool HasSystemMenu() const override { return false; }

  std::string Caption() override {
    QWidget* dialog = Dialog();
    return dialog ? dialog->windowTitle().toStdString() : "";
  }
  winsys::CRect DialogRect() override {
    return Dialog() ? backend_.GetWindowRect(backend_.TopDialog()) : winsys::CRect{};
  }
  std::string Text(int id) override {
    const winsys::HWND control = Handle(id);
    return control ? backend_.GetWindowText(control) : "";
  }
  bool Enabled(int id) override {
    const winsys::HWND control = Handle(id);
    return control && backend_.IsWindowEnabled(control);
  }
  bool Checked(int id) override {
    const winsys::HWND control = Handle(id);
    return control && backend_.GetCheck(control);
  }
  int Limit(int id) override {
    auto* edit = qobject_cast<QLineEdit*>(Widget(id));
    return edit ? edit->maxLength() : 0;
  }
  int FocusId() override { return backend_.IdOf(QApplication::focusWidget()); }
  int DefaultId() override { return Dialog() ? backend_.DefaultId(backend_.TopDialog()) : 0; }
  Appearance Shown(int id) override {
    const winsys::qt::EditColours colours = backend_.Colours(Handle(id));
    return {colours.paints, colours.defaultColours, colours.text, colours.background,
            colours.background};
  }
  std::vector<std::string> MenuBar() override {
    return Dialog() ? backend_.MenuBar(backend_.TopDialog()) : std::vector<std::string>{};
  }
  std::string StatusText() override {
    QWidget* dialog = Dialog();
    auto* bar = dialog ? dialog->findChild<QStatusBar*>() : nullptr;
    auto* pane = bar ? bar->findChild<QLabel*>() : nullptr;
    return pane ? pane->text().toStdString() : "";
  }
  const MessageBoxRecord* OpenBox() override {
    records_ = Boxes();
    for (auto it = records_.rbegin(); it != records_.rend(); ++it)
      if (it->answer == 0) return &*it;
    return nullptr;
  }
  std::vector<MessageBoxRecord> Boxes() override {
    std::vector<MessageBoxRecord> records;
    for (const auto& box : backend_.Boxes())
      records.push_back({box.ownerCaption, box.text, box.caption, box.type, box.answer});
    return records;
  }
  int DialogsCreated() override { return backend_.DialogsCreated(); }
  int RefusedActions() override { return refused_; }

  void Type(int id, std::string_view characters) override {
    Activate();
    QLineEdit* edit = EditTarget(id);
    if (edit == nullptr) return;
    for (QChar c : FromText(characters)) {
      QTest::keyClicks(edit, QString(c));
      Settle();
    }
  }
  void Paste(int id, std::string_view text) override {
    Activate();
    QLineEdit* edit = EditTarget(id);
    if (edit == nullptr) return;
    QApplication::clipboard()->setText(FromText(text));
    QTest::keySequence(edit, QKeySequence::Paste);
    Settle();
  }
  void Backspace(int id, int count) override {
    Activate();
    QLineEdit* edit = EditTarget(id);
    if (edit == nullptr) return;
    QTest::keyClick(edit, Qt::Key_End);
    for (int i = 0; i < count; ++i) {
      QTest::keyClick(edit, Qt::Key_Backspace);
      Settle();
    }
  }
  void SelectAllAndDelete(int id) override {
    Activate();
    QLineEdit* edit = EditTarget(id);
    if (edit == nullptr) return;
    QTest::keySequence(edit, QKeySequence::SelectAll);
    QTest::keyClick(edit, Qt::Key_Delete);
    Settle();
  }
  void Click(int id) override {
    Activate();
    QWidget* target = Target(id);
    if (target == nullptr) return;
    // A radio button is clicked on its indicator, anything else in its middle.
    const QPoint at = qobject_cast<QRadioButton*>(target) ? QPoint(6, target->height() / 2)
                                                          : target->rect().center();
    QTest::mouseClick(target, Qt::LeftButton, {}, at);
    Settle();
  }
  void PressKey(Key key) override {
    Activate();
    QWidget* top = QApplication::activeModalWidget();
    if (top == nullptr) {
      ++refused_;
      return;
    }
    if (key == Key::kAltF4) {  // the window manager's part: a close request
      top->close();
      Settle();
      return;
    }
    QWidget* focus = QApplication::focusWidget();
    QWidget* target = focus && focus->window() == top ? focus : top;
    switch (key) {
      case Key::kEnter:
        QTest::keyClick(target, Qt::Key_Return);
        break;
      case Key::kEscape:
        QTest::keyClick(target, Qt::Key_Escape);
        break;
      case Key::kTab:
        QTest::keyClick(target, Qt::Key_Tab);
        break;
      case Key::kShiftTab:
        QTest::keyClick(target, Qt::Key_Backtab, Qt::ShiftModifier);
        break;
      case Key::kF1:
        QTest::keyClick(target, Qt::Key_F1);
        break;
      case Key::kAltF4:
        break;
    }
    Settle();
  }
  void ClickCloseBox() override {
    Activate();
    if (QWidget* top = QApplication::activeModalWidget()) top->close();
    Settle();
  }
  void ChooseMenu(winsys::UINT id) override {
    Activate();
    QWidget* dialog = Dialog();
    auto* bar = dialog && !BoxOpen() ? dialog->findChild<QMenuBar*>() : nullptr;
    if (bar == nullptr) {
      ++refused_;
      return;
    }
    QAction* action = backend_.MenuAction(backend_.TopDialog(), id);
    if (action == nullptr) {
      ++refused_;
      return;
    }
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(action).center());
    Settle();
  }
  void ChooseSystemMenu(winsys::UINT) override { ++refused_; }  // there is none
  bool SavePicture(const std::string& path) override {
    QWidget* top = QApplication::activeModalWidget();
    if (top == nullptr) return false;
    Settle();
    return top->grab().save(QString::fromStdString(path), "PNG");
  }
  void AnswerBox() override {
    Activate();
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (box == nullptr) {
      ++refused_;
      return;
    }
    QTest::mouseClick(box->button(QMessageBox::Ok), Qt::LeftButton);
    Settle();
  }

 private:
  // A window manager activates the window that shows on top, also when the one above it
  // closes; the offscreen platform has none, so the person's every action starts by it.
  static void Activate() {
    QWidget* top = QApplication::activeModalWidget();
    if (top != nullptr && !top->isActiveWindow()) QApplication::setActiveWindow(top);
  }
  bool BoxOpen() { return qobject_cast<QMessageBox*>(QApplication::activeModalWidget()); }
  QWidget* Dialog() { return backend_.Widget(backend_.TopDialog()); }
  winsys::HWND Handle(int id) {
    const winsys::HWND dialog = backend_.TopDialog();
    return dialog ? backend_.Control(dialog, id) : nullptr;
  }
  QWidget* Widget(int id) { return backend_.Widget(Handle(id)); }

  // A control of the top dialog that takes the person's input; null (and a refusal)
  // for anything else.
  QWidget* Target(int id) {
    QWidget* widget = Widget(id);
    if (widget == nullptr || BoxOpen() || !widget->isEnabled() ||
        QApplication::activeModalWidget() != Dialog()) {
      ++refused_;
      return nullptr;
    }
    return widget;
  }
  QLineEdit* EditTarget(int id) {
    auto* edit = qobject_cast<QLineEdit*>(Target(id));
    if (edit == nullptr) return nullptr;
    QTest::mouseClick(edit, Qt::LeftButton, {}, edit->rect().center());
    QTest::keyClick(edit, Qt::Key_End);
    if (edit->isReadOnly()) {
      ++refused_;
      return nullptr;
    }
    return edit;
  }
  // The repaints that follow a message, before the person looks again.
  void Settle() { backend_.RepaintNow(); }

  QtBackend backend_;
  std::deque<Step> steps_;
  std::vector<MessageBoxRecord> records_;
  int refused_ = 0;
};

}  // namespace

std::unique_ptr<Screen> MakeScreen(BackendKind kind) {
  if (kind == BackendKind::kHeadless) return MakeHeadlessScreen();
  return std::make_unique<QtScreen>();
}

}  // namespace dialogtest
