#include "winsys/qt/qt_backend.h"

#include <QApplication>
#include <QButtonGroup>
#include <QClipboard>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QStatusBar>
#include <QTimer>
#include <algorithm>

#include "winsys/qt/qt_widgets.h"
#include "winsys/qt/qt_x11.h"

namespace winsys::qt {

// The parts of a dialog's window besides its top-level widget.
struct QtBackend::NativeDialog {
  Window* dialog;
  QWidget* client = nullptr;  // the area below the menu bar
  QMenuBar* menuBar = nullptr;
  QButtonGroup* group = nullptr;  // the radio group being built
};

namespace {

template <class T>
T* As(const Window& window) {
  return qobject_cast<T*>(static_cast<QWidget*>(window.native));
}

}  // namespace

QtBackend::QtBackend() : context_(std::make_unique<QObject>()) {
  QObject::connect(qApp, &QApplication::focusChanged, context_.get(),
                   [this](QWidget*, QWidget* now) {
                     if (Window* dialog = core_.TopDialog())
                       if (Window* child = ControlWithNative(*dialog, now))
                         core_.FocusChanged(*child);
                   });
}

QtBackend::~QtBackend() = default;

QWidget* QtBackend::Widget(HWND window) {
  const Window* w = AfxWindowSystem().Find(window);
  return w ? static_cast<QWidget*>(w->native) : nullptr;
}

// Dialog base units: the average width of the 52 letters, and the font's height.
BaseUnits QtBackend::DialogBaseUnits(const FontTemplate& font) {
  const QFontMetrics metrics(DialogFont(font));
  return BaseUnitsOf(metrics.horizontalAdvance(kBaseUnitLetters), metrics.height());
}

int QtBackend::TextWidth(const Window& control, std::string_view text) {
  const auto* widget = static_cast<const QWidget*>(control.native);
  return widget ? QFontMetrics(widget->font()).horizontalAdvance(FromText(text)) : 0;
}

CRect QtBackend::WorkArea() {
  const QRect r = QGuiApplication::primaryScreen()->availableGeometry();
  return {r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
}

void QtBackend::MakeMenuBar(Window& dialog, NativeDialog& native, int width) {
  if (dialog.menuBar.empty()) return;
  native.menuBar = qt::MakeMenuBar(static_cast<QWidget*>(dialog.native));
  for (const MenuItem& item : dialog.menuBar) {
    QAction* action = native.menuBar->addAction(FromText(item.text));
    action->setData(item.id);
    const UINT id = item.id;
    QObject::connect(action, &QAction::triggered, native.menuBar,
                     [this, &dialog, id] { core_.Command(dialog, id); });
  }
  native.menuBar->setGeometry(0, 0, width, native.menuBar->sizeHint().height());
}

QWidget* QtBackend::MakeControl(Window& w, QWidget* parent, NativeDialog& native) {
  const ControlTemplate& c = w.control;
  QAbstractButton* button = nullptr;
  switch (c.kind) {
    case ControlKind::kPushButton:
      button = MakePushButton(c, parent);
      break;
    case ControlKind::kRadioButton:
      button = new QRadioButton(FromText(c.text), parent);
      if ((c.style & WS_GROUP) || native.group == nullptr) native.group = new QButtonGroup(parent);
      native.group->addButton(button);
      break;
    case ControlKind::kEdit: {
      QLineEdit* edit = MakeEdit(w, parent);
      QObject::connect(edit, &QLineEdit::textEdited, edit, [this, &w](const QString& text) {
        core_.Typed(w, text.toUtf8().toStdString());
      });
      return edit;
    }
    case ControlKind::kStatusBar:
      return nullptr;  // made by CreateNativeStatusBar, never from a template
    default:
      return MakeStatic(c, parent);
  }
  QObject::connect(button, &QAbstractButton::clicked, button, [this, &w] { core_.Clicked(w); });
  return button;
}

namespace {

// Names for screen readers where a control has no text of its own (AccessibleName); a
// field's label is its buddy, which its mnemonic focuses.
void NameControls(const Window& dialog) {
  for (const Window* w : dialog.children) {
    auto* widget = static_cast<QWidget*>(w->native);
    if (widget == nullptr) continue;
    if (const std::string name = AccessibleName(dialog, *w); !name.empty())
      widget->setAccessibleName(FromText(name));
    if (const Window* label = w->Is(ControlKind::kEdit) ? LabelBefore(dialog, *w) : nullptr)
      static_cast<QLabel*>(label->native)->setBuddy(widget);
  }
}

// A control where its record puts it: a control in a group box is that box's child widget,
// placed within it.
void PlaceControl(const Window& dialog, const Window& w) {
  const CRect r = RectInFrame(dialog, w);
  static_cast<QWidget*>(w.native)->setGeometry(r.left, r.top, r.Width(), r.Height());
}

// Geometry, state and focus policy of a new dialog's controls; the tab stops in template
// order.
void PlaceControls(const Window& dialog) {
  QWidget* previousTabStop = nullptr;
  for (const Window* w : dialog.children) {
    auto* control = static_cast<QWidget*>(w->native);
    if (control == nullptr) continue;
    PlaceControl(dialog, *w);
    control->setEnabled(w->enabled);
    if (w->Is(ControlKind::kGroupBox)) control->lower();  // frames stay behind
    if (w->control.style & WS_TABSTOP) {
      control->setFocusPolicy(Qt::StrongFocus);
      if (previousTabStop) QWidget::setTabOrder(previousTabStop, control);
      previousTabStop = control;
    } else {
      control->setFocusPolicy(w->Is(ControlKind::kRadioButton) ? Qt::ClickFocus : Qt::NoFocus);
    }
  }
}

}  // namespace

bool QtBackend::CreateNative(Window& dialog, const DialogTemplate& from) {
  dialogs_.push_back(std::make_unique<NativeDialog>(NativeDialog{&dialog}));
  NativeDialog& native = *dialogs_.back();
  auto* widget =
      new DialogWidget(core_, dialog, Widget(dialog.owner ? dialog.owner->handle() : nullptr));
  dialog.native = widget;
  widget->setWindowTitle(FromText(dialog.text));
  widget->setFont(DialogFont(from.font));
  const int width = dialog.client.Width(), height = dialog.client.Height();
  MakeMenuBar(dialog, native, width);
  const int menuHeight = native.menuBar ? native.menuBar->height() : 0;
  native.client = new QWidget(widget);
  native.client->setGeometry(0, menuHeight, width, height);
  widget->setFixedSize(width, menuHeight + height);
  dialog.rect = {0, 0, width, menuHeight + height};

  // The group boxes first, so that the controls they frame become their children (which is
  // how a screen reader finds a radio button's group).
  for (Window* w : dialog.children)
    if (w->Is(ControlKind::kGroupBox)) w->native = MakeStatic(w->control, native.client);
  for (Window* w : dialog.children) {
    if (w->Is(ControlKind::kGroupBox)) continue;
    const Window* box = FrameAround(dialog, *w);
    w->native = MakeControl(*w, box ? static_cast<QWidget*>(box->native) : native.client, native);
    if (!w->Is(ControlKind::kRadioButton)) native.group = nullptr;
  }
  PlaceControls(dialog);
  NameControls(dialog);
  return true;
}

void QtBackend::DestroyNative(Window& dialog) {
  std::erase_if(dialogs_, [&dialog](const auto& n) { return n->dialog == &dialog; });
  delete static_cast<QWidget*>(dialog.native);
}

bool QtBackend::CreateNativeStatusBar(Window& bar) {
  auto it = std::find_if(dialogs_.begin(), dialogs_.end(),
                         [&bar](const auto& n) { return n->dialog == bar.parent; });
  if (it == dialogs_.end()) return false;
  auto* widget = new QStatusBar((*it)->client);
  widget->setSizeGripEnabled(false);
  bar.native = widget;
  bar.rect = {0, 0, 0, widget->sizeHint().height()};
  return true;
}

void QtBackend::Show(Window& w, Aspect aspect) {
  switch (aspect) {
    case Aspect::kText:
      return ShowText(w);
    case Aspect::kEnabled:
      return ShowEnabled(w);
    case Aspect::kCheck:
      return ShowCheck(w);
    case Aspect::kLimit:
      return ShowLimit(w);
    case Aspect::kFocus:  // as Tab moves it: an edit's text selected
      return static_cast<QWidget*>(w.native)->setFocus(Qt::TabFocusReason);
    case Aspect::kDefaultButton:
      return;  // shown by the frame that follows
    case Aspect::kDefaultFrame:
      return ShowDefaultFrame(w);
    case Aspect::kColours:
      return ShowColours(w);
    case Aspect::kPlace:
      return ShowPlace(w);
    case Aspect::kIcon:
      return ShowIcon(w);
    case Aspect::kPanes:
      return ShowStatusPanes(w);
    case Aspect::kSystemMenu:
      return;  // none on this platform
  }
}

void QtBackend::ShowText(Window& w) {
  const QString text = FromText(w.text);
  if (w.isDialog) {
    static_cast<QWidget*>(w.native)->setWindowTitle(text);
  } else if (auto* edit = As<QLineEdit>(w)) {
    // The X selection that a field's text gave (a triple click, a selection by keys) would
    // be served on after the text is gone, a key among it, also one that was typed over
    // since: whenever the program owns it and the field had text, it goes with the text.
    QClipboard* clipboard = QApplication::clipboard();
    if (clipboard->supportsSelection() && clipboard->ownsSelection() && !edit->text().isEmpty())
      clipboard->clear(QClipboard::Selection);
    edit->setText(text);
  } else if (auto* button = As<QAbstractButton>(w)) {
    button->setText(text);
  } else if (auto* label = As<QLabel>(w)) {
    label->setText(text);
  }
}

// A disabled dialog is one that a modal run above it blocks; Qt blocks its input by itself,
// and disabling the widget would disable the dialogs it owns as well.
void QtBackend::ShowEnabled(Window& w) {
  if (!w.isDialog) static_cast<QWidget*>(w.native)->setEnabled(w.enabled);
}

void QtBackend::ShowCheck(Window& w) {
  if (auto* button = As<QAbstractButton>(w)) {
    const QSignalBlocker quiet(button);
    button->setChecked(w.checked);
  }
}

void QtBackend::ShowLimit(Window& w) {
  if (auto* edit = As<QLineEdit>(w)) edit->setMaxLength(w.limit);
}

void QtBackend::ShowDefaultFrame(Window& dialog) {
  const int id = core_.EnterId(dialog);
  for (Window* child : dialog.children)
    if (auto* button = As<QPushButton>(*child)) button->setDefault(child->control.id == id);
}

// The colour query's answer through the edit's palette; no brush means the desktop's own.
void QtBackend::ShowColours(Window& w) {
  auto* edit = As<QLineEdit>(w);
  if (edit == nullptr) return;
  QPalette palette = DefaultPalette(edit);
  if (!w.shown.defaultColours) {
    palette.setColor(QPalette::Text, ToColor(w.shown.text));
    palette.setColor(QPalette::Base, ToColor(w.shown.brush));
  }
  edit->setPalette(palette);
}

void QtBackend::ShowPlace(Window& w) {
  auto* widget = static_cast<QWidget*>(w.native);
  if (w.isDialog) {
    MoveFrameTo(widget, {w.rect.left, w.rect.top});  // a window's frame goes there
  } else if (w.parent != nullptr) {
    PlaceControl(*w.parent, w);
  }
}

void QtBackend::ShowIcon(Window& dialog) {
  if (HICON icon = dialog.icons[1] ? dialog.icons[1] : dialog.icons[0])
    static_cast<QWidget*>(dialog.native)->setWindowIcon(IconOf(icon));
}

void QtBackend::ShowStatusPanes(Window& bar) {
  auto* status = static_cast<QStatusBar*>(bar.native);
  QList<QLabel*> labels = status->findChildren<QLabel*>(Qt::FindDirectChildrenOnly);
  while (labels.size() < static_cast<qsizetype>(bar.panes.size())) {
    labels.push_back(new QLabel(status));
    status->addWidget(labels.back());
  }
  for (std::size_t i = 0; i < bar.panes.size(); ++i) {
    labels[i]->setText(FromText(bar.panes[i].text));
    labels[i]->setFixedWidth(std::max(bar.panes[i].width, 0));
    labels[i]->setVisible(bar.panes[i].width > 0);
  }
}

bool QtBackend::IsIconic(const Window& dialog) {
  return static_cast<QWidget*>(dialog.native)->isMinimized();
}

CRect QtBackend::WindowRect(const Window& dialog) {
  const QRect r = OuterGeometry(static_cast<QWidget*>(dialog.native));
  return {r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
}

void QtBackend::ScheduleRepaint() {
  if (repaintPending_) return;
  repaintPending_ = true;
  QTimer::singleShot(0, context_.get(), [this] {
    repaintPending_ = false;
    core_.Repaint();
  });
}

void QtBackend::RunModal(Window& dialog) {
  auto* widget = static_cast<QDialog*>(dialog.native);
  FixedSizeHints(widget);
  frames_.WhenKnown(widget, [this, &dialog] { core_.FrameKnown(dialog); });
  widget->exec();
}

void QtBackend::EndModal(Window& dialog) {
  static_cast<QDialog*>(dialog.native)->done(dialog.endCode);
}

int QtBackend::RunMessageBox(const MessageBoxRecord& box, Window* owner) {
  const QMessageBox::Icon icon = (box.type & MB_ICONMASK) == MB_ICONERROR ? QMessageBox::Critical
                                 : (box.type & MB_ICONMASK) == MB_ICONWARNING ? QMessageBox::Warning
                                                                              : QMessageBox::NoIcon;
  auto* ownerWidget = owner ? static_cast<QWidget*>(owner->native) : nullptr;
  QMessageBox shown(icon, FromText(box.caption), FromText(box.text), QMessageBox::Ok, ownerWidget);
  CopyOnCtrlC(&shown, box);
  shown.setWindowModality(Qt::ApplicationModal);
  FixedSizeHints(&shown);
  // Shown first, at its final size, then centred over its owner; once more when its frame
  // is known, as a dialog is.
  const auto centre = [this, &shown, ownerWidget] { CentreOver(&shown, ownerWidget, WorkArea()); };
  frames_.WhenKnown(&shown, centre);
  shown.show();
  centre();
  shown.exec();
  return IDOK;  // OK is the only button; Esc and the close box give it too
}

}  // namespace winsys::qt
