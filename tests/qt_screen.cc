// The Screen of real Qt widgets on Qt's offscreen platform: the person types, clicks and
// presses keys through QTest, as input events to the widgets, and reads what they show
// and what the window system's core holds.
//
// The person acts when the program waits: each time a dialog or a message box shows, and
// again after each step while the same window is still open, one turn runs from the event
// loop.
#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QEvent>
#include <QFontInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QTest>
#include <QTimer>
#include <cstdlib>
#include <functional>

#include "screen.h"
#include "winsys/qt/qt_backend.h"

namespace dialogtest {

namespace {

using winsys::Window;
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

// Starts a turn of the person whenever a dialog or a message box shows.
class ShowWatcher : public QObject {
 public:
  explicit ShowWatcher(std::function<void()> shown) : shown_(std::move(shown)) {}
  bool eventFilter(QObject* target, QEvent* event) override {
    if (event->type() == QEvent::Show && target->isWidgetType() &&
        static_cast<QWidget*>(target)->isWindow() && qobject_cast<QDialog*>(target))
      shown_();
    return false;
  }

 private:
  std::function<void()> shown_;
};

class QtScreen final : public Screen {
 public:
  QtScreen() : watcher_([this] { ScheduleTurn(); }) {
    WatchTheWindowSystem();
    QApplication::instance()->installEventFilter(&watcher_);
  }
  ~QtScreen() override { QApplication::instance()->removeEventFilter(&watcher_); }

  const char* Name() const override { return "qt"; }
  bool HasSystemMenu() const override { return false; }

  std::string Caption() override {
    QWidget* dialog = Dialog();
    return dialog ? dialog->windowTitle().toStdString() : "";
  }
  winsys::CRect DialogRect() override {
    Window* dialog = Core().TopDialog();
    return dialog ? Core().GetWindowRect(dialog->handle()) : winsys::CRect{};
  }
  std::string Text(int id) override {
    Window* control = Record(id);
    return control ? control->text : "";
  }
  bool Enabled(int id) override {
    Window* control = Record(id);
    return control && control->enabled;
  }
  bool Checked(int id) override {
    Window* control = Record(id);
    return control && control->checked;
  }
  int Limit(int id) override {
    auto* edit = qobject_cast<QLineEdit*>(Widget(id));
    return edit ? edit->maxLength() : 0;
  }
  bool CanUndo(int id) override {
    auto* edit = qobject_cast<QLineEdit*>(Widget(id));
    return edit && edit->isUndoAvailable();
  }
  // What Qt itself has focused, by the control id of its record.
  int FocusId() override {
    Activate();  // as the person sees it: the top window active again after one above closed
    Window* dialog = Core().TopDialog();
    const Window* focused =
        dialog ? winsys::ControlWithNative(*dialog, QApplication::focusWidget()) : nullptr;
    return focused ? focused->control.id : 0;
  }
  // The button Qt draws with the default frame.
  int FramedId() override {
    Window* dialog = Core().TopDialog();
    for (const Window* child : dialog ? dialog->children : std::vector<Window*>{})
      if (auto* button = qobject_cast<QPushButton*>(static_cast<QWidget*>(child->native));
          button && button->isDefault())
        return child->control.id;
    return 0;
  }
  Appearance ShownAs(int id) override {
    Window* control = Record(id);
    auto* edit = qobject_cast<QLineEdit*>(Widget(id));
    if (control == nullptr || edit == nullptr) return {};
    // What the edit shows, through its palette.
    const QColor text = edit->palette().color(QPalette::Text);
    const QColor base = edit->palette().color(QPalette::Base);
    auto ref = [](const QColor& c) {
      return winsys::RGB(static_cast<unsigned>(c.red()), static_cast<unsigned>(c.green()),
                         static_cast<unsigned>(c.blue()));
    };
    return {control->shown.defaultColours, ref(text), ref(base), ref(base)};
  }
  std::vector<std::string> MenuBar() override {
    QWidget* dialog = Dialog();
    auto* bar = dialog ? dialog->findChild<QMenuBar*>() : nullptr;
    std::vector<std::string> items;
    if (bar != nullptr)
      for (QAction* action : bar->actions()) items.push_back(action->text().toStdString());
    return items;
  }
  std::string StatusText() override {
    QWidget* dialog = Dialog();
    auto* bar = dialog ? dialog->findChild<QStatusBar*>() : nullptr;
    auto* pane = bar ? bar->findChild<QLabel*>() : nullptr;
    return pane ? pane->text().toStdString() : "";
  }
  std::vector<Label> Labels() override {
    std::vector<Label> labels;
    if (Window* dialog = Core().TopDialog())
      for (const Window* w : dialog->children)
        if (auto* label = qobject_cast<QLabel*>(static_cast<QWidget*>(w->native));
            label && w->Is(winsys::ControlKind::kLabel) && !label->text().isEmpty())
          labels.push_back({label->text().toStdString(),
                            label->fontMetrics().horizontalAdvance(label->text()),
                            label->contentsRect().width()});
    return labels;
  }
  std::string FontFace() override {
    QWidget* dialog = Dialog();
    return dialog ? QFontInfo(dialog->font()).family().toStdString() : "";
  }
  bool RefuseNext(Refusal) override { return false; }  // Qt makes every widget it is asked for
  bool SavePicture(const std::string& path) override {
    QWidget* top = QApplication::activeModalWidget();
    if (top == nullptr) return false;
    Settle();
    return top->grab().save(QString::fromStdString(path), "PNG");
  }
  // Qt on Linux has no system menu and draws no minimised window.
  std::vector<std::string> SystemMenu() override { return {}; }
  winsys::CRect ClientRect() override { return {}; }
  winsys::HICON DragIcon() override { return nullptr; }

 protected:
  void ClickInto(Window& w) override {
    Activate();
    QWidget* edit = Widget(w);
    QTest::mouseClick(edit, Qt::LeftButton, {}, edit->rect().center());
    QTest::keyClick(edit, Qt::Key_End);
  }
  void TypeInto(Window& w, std::string_view characters) override {
    for (QChar c : FromText(characters)) {
      // Any character, as a keyboard layout would give it: the text of a key event.
      QTest::sendKeyEvent(QTest::Click, Widget(w), Qt::Key_unknown, QString(c), Qt::NoModifier);
      Settle();
    }
  }
  void PasteInto(Window& w, std::string_view text) override {
    QApplication::clipboard()->setText(FromText(text));
    QTest::keySequence(Widget(w), QKeySequence::Paste);
    Settle();
  }
  void BackspaceIn(Window& w, int count) override {
    for (int i = 0; i < count; ++i) {
      QTest::keyClick(Widget(w), Qt::Key_Backspace);
      Settle();
    }
  }
  void DeleteAllOf(Window& w) override {
    QTest::keySequence(Widget(w), QKeySequence::SelectAll);
    QTest::keyClick(Widget(w), Qt::Key_Delete);
    Settle();
  }
  void ClickOn(Window& w) override {
    Activate();
    QWidget* target = Widget(w);
    // A radio button is clicked on its indicator, anything else in its middle.
    const QPoint at = qobject_cast<QRadioButton*>(target) ? QPoint(6, target->height() / 2)
                                                          : target->rect().center();
    QTest::mouseClick(target, Qt::LeftButton, {}, at);
    Settle();
  }
  void KeyDown(Key key) override {
    Activate();
    QWidget* top = QApplication::activeModalWidget();
    if (top == nullptr) return;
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
      case Key::kAltF4:  // as a keyboard gives it where no window manager takes it
        QTest::keyClick(target, Qt::Key_F4, Qt::AltModifier);
        break;
    }
    Settle();
  }
  void CloseBoxOfTop() override {
    Activate();
    if (QWidget* top = QApplication::activeModalWidget()) top->close();
    Settle();
  }
  void MenuItem(winsys::UINT id) override {
    Activate();
    auto* bar = Dialog() ? Dialog()->findChild<QMenuBar*>() : nullptr;
    for (QAction* item : bar ? bar->actions() : QList<QAction*>{})
      if (item->data().toUInt() == id) {
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(item).center());
        Settle();
        return;
      }
  }
  // Never asked: without a system menu the person's rules refuse these first.
  void SystemMenuItem(winsys::UINT) override {}
  void FrameCommand(winsys::UINT) override {}
  void Iconify() override {}
  void ClickOk() override {
    Activate();
    if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
      QTest::mouseClick(box->button(QMessageBox::Ok), Qt::LeftButton);
      Settle();
    }
  }

 private:
  // A window manager activates the window that shows on top, also when the one above it
  // closes; the offscreen platform has none, so the person's every action starts by it.
  static void Activate() {
    QWidget* top = QApplication::activeModalWidget();
    if (top != nullptr && !top->isActiveWindow()) QApplication::setActiveWindow(top);
  }
  QWidget* Dialog() {
    Window* dialog = Core().TopDialog();
    return dialog ? static_cast<QWidget*>(dialog->native) : nullptr;
  }
  QWidget* Widget(int id) {
    Window* control = Record(id);
    return control ? Widget(*control) : nullptr;
  }
  static QWidget* Widget(const Window& w) { return static_cast<QWidget*>(w.native); }

  // The person's turns: one from the event loop of the window that waits, and the next
  // once that one has been handled, as long as the same window still shows.
  void ScheduleTurn() {
    QTimer::singleShot(0, &watcher_, [this] { Turn(); });  // ends with this screen
  }
  void Turn() {
    QWidget* top = QApplication::activeModalWidget();
    if (top == nullptr || !Current()) return;
    Settle();
    const bool stepping = PendingSteps() > 0;
    Activate();
    TakeTurn();
    // A box or dialog that the step closed has not returned from its loop yet: look at
    // whether it still shows.
    if (stepping && top->isVisible() && QApplication::activeModalWidget() == top) ScheduleTurn();
  }

  // The repaints that follow a message, before the person looks again.
  void Settle() { Core().Repaint(); }

  bool application_ = (Application(), true);  // before the backend, which needs it
  QtBackend backend_;
  ShowWatcher watcher_;
};

}  // namespace

[[maybe_unused]] const bool kRegistered =
    RegisterScreen(BackendKind::kQt, [] { return std::unique_ptr<Screen>(new QtScreen); });

}  // namespace dialogtest
