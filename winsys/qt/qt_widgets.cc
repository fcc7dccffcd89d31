#include "winsys/qt/qt_widgets.h"

#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QFontDatabase>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QShortcut>
#include <QValidator>
#include <algorithm>
#include <optional>
#include <set>

#include "winsys/platform_rules.h"
#include "winsys/qt/qt_x11.h"

namespace winsys::qt {
namespace {

// The single-line edit's rules (platform_rules.h) on typed and pasted text.
class SingleLine : public QValidator {
 public:
  SingleLine(QLineEdit* edit, bool upperCase) : QValidator(edit), upper_(upperCase) {
    connect(edit, &QLineEdit::textChanged, this, [this](const QString& text) { shown_ = text; });
  }

  State validate(QString& input, int& position) const override {
    // The inserted piece ends at the cursor and starts where the shown text stops matching.
    const QString& old = shown_;
    qsizetype start = 0;
    while (start < old.size() && start < input.size() && old[start] == input[start]) ++start;
    start = std::min<qsizetype>(start, position);
    const std::u16string_view inserted(reinterpret_cast<const char16_t*>(input.utf16()) + start,
                                       static_cast<std::size_t>(position - start));
    const auto kept = static_cast<qsizetype>(FirstLineLength(inserted));
    if (kept < position - start) {
      input.remove(start + kept, position - start - kept);
      position = static_cast<int>(start + kept);
    }
    if (upper_)
      for (QChar& c : input) c = QChar(Capital(c.unicode()));
    return Acceptable;
  }

 private:
  bool upper_;
  QString shown_;  // the text before the change under validation
};

// ES_NOHIDESEL: the selection stays, and shows as it does with the focus.
class KeepSelection : public QLineEdit {
 public:
  using QLineEdit::QLineEdit;

 protected:
  void focusOutEvent(QFocusEvent* event) override {
    const int start = selectionStart(), length = static_cast<int>(selectedText().size());
    QLineEdit::focusOutEvent(event);
    if (start >= 0 && length > 0) setSelection(start, length);
  }
};

}  // namespace

void CentreOver(QWidget* window, const QWidget* over, const CRect& area) {
  const auto outer = [](const QWidget* w) {
    const QRect r = OuterGeometry(w);
    return CRect{r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
  };
  const CRect placed = CentredOn(outer(window), over ? outer(over) : area, area);
  MoveFrameTo(window, {placed.left, placed.top});
}

void CopyOnCtrlC(QMessageBox* box, const MessageBoxRecord& record) {
  auto* copy = new QShortcut(QKeySequence::Copy, box);
  QObject::connect(copy, &QShortcut::activated, box, [box, record] {
    QApplication::clipboard()->setText(FromText(MessageBoxCopyText(record)));
  });
}

QString FromText(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}
QColor ToColor(COLORREF c) { return QColor(GetRValue(c), GetGValue(c), GetBValue(c)); }

QFont DialogFont(const FontTemplate& font) {
  QFont f = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
  f.setPointSize(font.points);
  f.setItalic(font.italic);
  if (font.weight >= 700) f.setBold(true);
  return f;
}

QPalette DefaultPalette(const QLineEdit* edit) {
  QPalette palette = QApplication::palette(edit);
  if (edit->isReadOnly()) palette.setColor(QPalette::Base, Qt::transparent);
  if (dynamic_cast<const KeepSelection*>(edit) != nullptr) {
    // ES_NOHIDESEL: the selection shows without the focus as it does with it.
    for (const auto role : {QPalette::Highlight, QPalette::HighlightedText})
      palette.setColor(QPalette::Inactive, role, palette.color(QPalette::Active, role));
  }
  return palette;
}

// One picture per size: the colour depths of an icon's images are one PNG here. Given its
// size, a picture is read only when a pixmap of it is wanted.
QIcon IconOf(HICON icon) {
  QIcon qicon;
  std::set<int> sizes;
  for (const IconImage& image : icon->images) {
    if (!sizes.insert(image.size).second) continue;
    qicon.addFile(QString(":/icons/%1-%2.png").arg(FromText(icon->picture)).arg(image.size),
                  QSize(image.size, image.size));
  }
  return qicon;
}

QPushButton* MakePushButton(const ControlTemplate& c, QWidget* parent) {
  auto* button = new QPushButton(FromText(c.text), parent);
  button->setAutoDefault(false);
  return button;
}

QLineEdit* MakeEdit(const Window& w, QWidget* parent) {
  const ControlTemplate& c = w.control;
  auto* edit = (c.style & ES_NOHIDESEL) ? new KeepSelection(FromText(w.text), parent)
                                        : new QLineEdit(FromText(w.text), parent);

  edit->setAlignment(Qt::AlignCenter);
  edit->setReadOnly(c.style & ES_READONLY);
  edit->setFrame(c.style & WS_BORDER);
  edit->setPalette(DefaultPalette(edit));
  edit->setMaxLength(w.limit);
  edit->setValidator(new SingleLine(edit, c.style & ES_UPPERCASE));
  return edit;
}

QWidget* MakeStatic(const ControlTemplate& c, QWidget* parent) {
  if (c.kind == ControlKind::kGroupBox) return new QGroupBox(FromText(c.text), parent);
  auto* label = new QLabel(parent);
  if (c.kind == ControlKind::kIcon) {
    const auto& icons = AfxGetResources().icons;
    if (const auto found = icons.find(c.iconId); found != icons.end())
      label->setPixmap(IconOf(&found->second).pixmap(32, 32));
    return label;
  }
  label->setText(FromText(c.text));
  label->setWordWrap(true);
  label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  return label;
}

namespace {

// A key event as the dialog key it is, if it is one. Alt makes a key the menus' or the
// window manager's, except Alt+F4.
std::optional<DialogKey> DialogKeyOf(const QKeyEvent& key) {
  const Qt::KeyboardModifiers held = key.modifiers() & ~Qt::KeypadModifier;
  HeldKeys keys{(held & Qt::AltModifier) != 0, (held & Qt::ControlModifier) != 0,
                (held & Qt::ShiftModifier) != 0};
  PlainKey plain = PlainKey::kOther;
  switch (key.key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
      plain = PlainKey::kReturn;
      break;
    case Qt::Key_Escape:
      plain = PlainKey::kEscape;
      break;
    case Qt::Key_Tab:
      plain = PlainKey::kTab;
      break;
    case Qt::Key_Backtab:  // Shift+Tab, as Qt names it
      plain = PlainKey::kTab;
      keys.shift = true;
      break;
    case Qt::Key_F1:
      plain = PlainKey::kF1;
      break;
    case Qt::Key_F4:
      plain = PlainKey::kF4;
      break;
    default:
      break;
  }
  return DialogKeyFor(plain, keys);
}

}  // namespace

// The menu bar's keys (MenuKeys) are filtered after this one is installed, so they come
// first: a key that leaves the menu bar never reaches the dialog.
DialogWidget::DialogWidget(WindowSystem& core, Window& window, QWidget* owner)
    : QDialog(owner), core_(core), window_(window) {
  qApp->installEventFilter(this);
}

DialogWidget::~DialogWidget() { qApp->removeEventFilter(this); }

bool DialogWidget::eventFilter(QObject* target, QEvent* event) {
  if (event->type() != QEvent::KeyPress || window_.ended) return false;
  auto* widget = qobject_cast<QWidget*>(target);
  if (widget == nullptr || widget->window() != this) return false;
  const std::optional<DialogKey> key = DialogKeyOf(*static_cast<QKeyEvent*>(event));
  if (!key) return false;
  core_.PressKey(window_, *key);
  return true;
}

void DialogWidget::reject() {
  if (!window_.ended) core_.Command(window_, IDCANCEL, BN_CLICKED);
}

void DialogWidget::closeEvent(QCloseEvent* event) {
  if (window_.ended) {
    event->accept();
    return;
  }
  event->ignore();
  core_.SystemCommand(window_, SC_CLOSE);
}

}  // namespace winsys::qt
