// The Qt widgets of the backend: the dialog window and the controls as the window system
// the dialog code is written for makes them, and the conversions between the two.
#pragma once

#include <QDialog>
#include <QFont>
#include <QIcon>
#include <QPalette>
#include <QString>
#include <string_view>

#include "winsys/window_system.h"

class QLineEdit;
class QMenuBar;
class QMessageBox;
class QPushButton;

namespace winsys::qt {

QString FromText(std::string_view text);
QColor ToColor(COLORREF c);
// The dialog font: the desktop's sans-serif font at the template's size and weight.
QFont DialogFont(const FontTemplate& font);
// An edit's own palette before any colour query; a read-only edit without a colour of its
// own paints no background, so it shows what it stands on (the dialog, a group box), as
// static text does.
QPalette DefaultPalette(const QLineEdit* edit);
QIcon IconOf(HICON icon);

// A push button; what Enter presses and which button shows the default frame are the
// core's, so Qt's own default-button mechanics are off.
QPushButton* MakePushButton(const ControlTemplate& c, QWidget* parent);
// A single-line edit: centred, framed under WS_BORDER, limited to `limit` characters; a
// paste takes the clipboard's first line only, under ES_UPPERCASE letters become capitals,
// and under ES_NOHIDESEL the selection stays shown when the focus goes.
QLineEdit* MakeEdit(const Window& edit, QWidget* parent);
// A control that takes no input: a group box, a label (which wraps a text too long for
// it), an icon.
QWidget* MakeStatic(const ControlTemplate& c, QWidget* parent);

// A menu bar that the keyboard reaches as on the desktop: F10, or Alt pressed and released
// alone, highlights its first item; Left and Right move, Enter or Space chooses, Esc and any
// other key leave it, and only then does Esc reach the dialog.
QMenuBar* MakeMenuBar(QWidget* dialog);

// Centres a shown window over another (null: on the work area), frames as far as known
// included, and keeps it inside the work area.
void CentreOver(QWidget* window, const QWidget* over, const CRect& area);

// Ctrl+C in a message box copies its caption, text and button, laid out as the window
// system the dialog code is written for does.
void CopyOnCtrlC(QMessageBox* box, const MessageBoxRecord& record);

// The dialog window: its dialog keys, on whatever widget of it they are pressed, go to the
// core (WindowSystem::PressKey) before any widget sees them; the close box and a cancel
// request go to the dialog code as its Close system command and its Cancel command; only
// EndModal ends it.
class DialogWidget : public QDialog {
 public:
  DialogWidget(WindowSystem& core, Window& window, QWidget* owner);
  ~DialogWidget() override;
  void reject() override;
  bool eventFilter(QObject* target, QEvent* event) override;

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  WindowSystem& core_;
  Window& window_;
};

}  // namespace winsys::qt
