// The menu bar's keyboard model, as the window system the dialog code is written for has
// it: Alt alone or F10 enters the bar, Left and Right move along it, Enter or Space chooses,
// Esc, F10 or any other key leaves it, back to the control that had the focus.
#include <QApplication>
#include <QKeyEvent>
#include <QMenuBar>
#include <QPointer>
#include <QProxyStyle>
#include <algorithm>

#include "winsys/qt/qt_widgets.h"

namespace winsys::qt {
namespace {

// Leaves the menu bar's own Alt handling out, so that the keys below alone decide.
class NoAltNavigation : public QProxyStyle {
 public:
  int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                QStyleHintReturn* returned) const override {
    if (hint == SH_MenuBar_AltKeyNavigation) return 0;
    return QProxyStyle::styleHint(hint, option, widget, returned);
  }
};

// The keyboard's way into the menu bar and out of it.
class MenuKeys : public QObject {
 public:
  MenuKeys(QMenuBar* bar, QWidget* dialog) : QObject(bar), bar_(bar), dialog_(dialog) {
    qApp->installEventFilter(this);
  }
  ~MenuKeys() override { qApp->removeEventFilter(this); }

  bool eventFilter(QObject* target, QEvent* event) override {
    if (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease) return false;
    auto* widget = qobject_cast<QWidget*>(target);
    if (widget == nullptr || widget->window() != dialog_) return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    if (event->type() == QEvent::KeyPress) return Pressed(key);
    if (key->key() == Qt::Key_Alt && altAlone_ && !Active()) Enter();
    altAlone_ = false;
    return false;
  }

 private:
  bool Active() const { return bar_->hasFocus(); }

  bool Pressed(const QKeyEvent* key) {
    altAlone_ = key->key() == Qt::Key_Alt;  // a release of Alt right after it: Alt alone
    if (!Active()) {
      if (key->key() != Qt::Key_F10 || key->modifiers() != Qt::NoModifier) return false;
      Enter();
      return true;
    }
    const QList<QAction*> actions = bar_->actions();
    const auto at = actions.indexOf(bar_->activeAction());
    switch (key->key()) {
      case Qt::Key_Left:
      case Qt::Key_Right: {
        const qsizetype step = key->key() == Qt::Key_Right ? 1 : actions.size() - 1;
        bar_->setActiveAction(actions[(std::max<qsizetype>(at, 0) + step) % actions.size()]);
        return true;
      }
      case Qt::Key_Return:
      case Qt::Key_Enter:
      case Qt::Key_Space: {
        QAction* chosen = bar_->activeAction();
        Leave();
        if (chosen != nullptr) chosen->trigger();
        return true;
      }
      case Qt::Key_Escape:
      case Qt::Key_F10:
        Leave();
        return true;
      case Qt::Key_Alt:
        return false;
      default:
        Leave();
        return false;
    }
  }

  void Enter() {
    if (bar_->actions().isEmpty()) return;
    previous_ = QApplication::focusWidget();
    bar_->setFocus(Qt::MenuBarFocusReason);
    bar_->setActiveAction(bar_->actions().first());
  }

  void Leave() {
    bar_->setActiveAction(nullptr);
    if (previous_) previous_->setFocus(Qt::MenuBarFocusReason);
    previous_ = nullptr;
  }

  QMenuBar* bar_;
  QWidget* dialog_;
  QPointer<QWidget> previous_;
  bool altAlone_ = false;
};

}  // namespace

QMenuBar* MakeMenuBar(QWidget* dialog) {
  auto* bar = new QMenuBar(dialog);
  auto* style = new NoAltNavigation;
  style->setParent(bar);
  bar->setStyle(style);
  new MenuKeys(bar, dialog);
  return bar;
}

}  // namespace winsys::qt
