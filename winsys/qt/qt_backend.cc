#include "winsys/qt/qt_backend.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCloseEvent>
#include <QDialog>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QGroupBox>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScreen>
#include <QStatusBar>
#include <QTimer>
#include <QValidator>
#include <algorithm>

namespace winsys::qt {
namespace {

QString FromText(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}
std::string ToText(const QString& text) { return text.toUtf8().toStdString(); }
QColor ToColor(COLORREF c) { return QColor(GetRValue(c), GetGValue(c), GetBValue(c)); }
COLORREF ToColorRef(const QColor& c) {
  return RGB(static_cast<unsigned>(c.red()), static_cast<unsigned>(c.green()),
             static_cast<unsigned>(c.blue()));
}

// The dialog font: the desktop's sans-serif font at the template's size and weight.
QFont DialogFont(const FontTemplate& font) {
  QFont f = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
  f.setPointSize(font.points);
  f.setItalic(font.italic);
  if (font.weight >= 700) f.setBold(true);
  return f;
}

// Dialog base units: the average width of the 52 letters, and the font's height.
struct BaseUnits {
  int x, y;
};
BaseUnits UnitsOf(const QFont& font) {
  const QFontMetrics metrics(font);
  const int letters =
      metrics.horizontalAdvance("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
  return {(letters / 26 + 1) / 2, metrics.height()};
}
int ToPixelsX(int units, BaseUnits base) { return (units * base.x + 2) / 4; }
int ToPixelsY(int units, BaseUnits base) { return (units * base.y + 4) / 8; }

// Pixels from the left edge of `c` to the nearest control that starts right of it on the
// same lines (group boxes, which frame others, do not count), or to the client edge.
int RoomToTheRight(const DialogTemplate& dialog, const ControlTemplate& c, BaseUnits base,
                   int clientWidth) {
  int right = clientWidth;
  for (const ControlTemplate& other : dialog.controls) {
    if (&other == &c || other.kind == ControlKind::kGroupBox || other.x < c.x + c.cx) continue;
    if (other.y >= c.y + c.cy || other.y + other.cy <= c.y) continue;
    right = std::min(right, ToPixelsX(other.x, base));
  }
  return right - ToPixelsX(c.x, base);
}

// A read-only edit without a colour of its own is drawn on the dialog's background, as
// static text is.
QPalette ReadOnlyPalette(const QWidget* edit) {
  QPalette palette = QApplication::palette(edit);
  palette.setColor(QPalette::Base, palette.color(QPalette::Window));
  return palette;
}

// What a single-line edit of the window system does with typed and pasted text: a paste
// takes the clipboard's first line only, and under ES_UPPERCASE letters become capitals.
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
    const qsizetype lineBreak =
        input.mid(start, position - start).indexOf(QRegularExpression("[\\r\\n]"));
    if (lineBreak >= 0) {
      input.remove(start + lineBreak, position - start - lineBreak);
      position = static_cast<int>(start + lineBreak);
    }
    if (upper_)
      for (QChar& c : input)
        if (c >= 'a' && c <= 'z') c = QChar(c.unicode() - 'a' + 'A');
    return Acceptable;
  }

 private:
  bool upper_;
  QString shown_;  // the text before the change under validation
};

}  // namespace

struct QtBackend::Window {
  QtBackend* backend = nullptr;
  bool isDialog = false;
  Window* parent = nullptr;
  ControlTemplate control{};
  WindowProc* procedure = nullptr;
  QWidget* widget = nullptr;  // the dialog, or the control
  QWidget* client = nullptr;  // dialogs: the area below the menu bar
  QMenuBar* menuBar = nullptr;
  std::vector<std::pair<UINT, QAction*>> menuActions;
  std::vector<Window*> children;
  bool ended = false;
  bool disabled = false;
  int defId = 0;
  bool dirty = false;
  EditColours shown;
  std::vector<QLabel*> panes;

  HWND handle() { return reinterpret_cast<HWND>(this); }
  QLineEdit* edit() const { return qobject_cast<QLineEdit*>(widget); }
};

namespace {

// The dialog window: Esc and the close box go to the dialog code as its Cancel command and
// its Close system command; only EndModal ends it.
class DialogWidget : public QDialog {
 public:
  DialogWidget(QtBackend::Window* window, QWidget* owner) : QDialog(owner), window_(window) {}

  void reject() override {
    if (!window_->ended) window_->backend->Command(window_, IDCANCEL);
  }

 protected:
  // Tab and Shift+Tab: the next tab stop after the focused control in template order, as
  // the window system moves, also from a control that is no tab stop itself.
  bool focusNextPrevChild(bool next) override {
    const auto& all = window_->children;
    const int count = static_cast<int>(all.size());
    int at = count;
    for (int i = 0; i < count; ++i)
      if (all[i]->widget == QApplication::focusWidget()) at = i;
    if (at == count) at = next ? -1 : count;
    for (int step = 1; step <= count; ++step) {
      QWidget* candidate = all[((at + (next ? step : -step)) % count + count) % count]->widget;
      if (candidate->focusPolicy() == Qt::StrongFocus && candidate->isEnabled() &&
          candidate->isVisible()) {
        candidate->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
        return true;
      }
    }
    return false;
  }

  void closeEvent(QCloseEvent* event) override {
    if (window_->ended) {
      event->accept();
      return;
    }
    event->ignore();
    window_->backend->SystemCommand(window_, SC_CLOSE);
  }

 private:
  QtBackend::Window* window_;
};

}  // namespace

QtBackend::QtBackend() : previous_(AfxBackendOrNull()) { AfxSetBackend(this); }

QtBackend::~QtBackend() {
  if (AfxBackendOrNull() == this) AfxSetBackend(previous_);
}

QtBackend::Window* QtBackend::Get(HWND handle) const {
  for (const auto& w : windows_)
    if (w.get() == reinterpret_cast<Window*>(handle)) return w.get();
  return nullptr;
}

QWidget* QtBackend::Widget(HWND window) const {
  Window* w = Get(window);
  return w ? w->widget : nullptr;
}

HWND QtBackend::TopDialog() const { return modal_.empty() ? nullptr : modal_.back()->handle(); }

HWND QtBackend::Control(HWND dialog, int id) const {
  if (Window* d = Get(dialog))
    for (Window* child : d->children)
      if (child->control.id == id) return child->handle();
  return nullptr;
}

int QtBackend::IdOf(const QWidget* widget) const {
  for (const auto& w : windows_)
    if (!w->isDialog && w->widget == widget) return w->control.id;
  return 0;
}

EditColours QtBackend::Colours(HWND edit) const {
  Window* w = Get(edit);
  return w ? w->shown : EditColours{};
}

int QtBackend::DefaultId(HWND dialog) const {
  Window* d = Get(dialog);
  return d ? d->defId : 0;
}

std::vector<std::string> QtBackend::MenuBar(HWND dialog) const {
  std::vector<std::string> items;
  if (Window* d = Get(dialog))
    for (const auto& [id, action] : d->menuActions) items.push_back(ToText(action->text()));
  return items;
}

QAction* QtBackend::MenuAction(HWND dialog, UINT id) const {
  if (Window* d = Get(dialog))
    for (const auto& [actionId, action] : d->menuActions)
      if (actionId == id) return action;
  return nullptr;
}

void QtBackend::Notify(Window* control, UINT code) {
  if (control->parent && control->parent->procedure) {
    control->parent->procedure->WindowProcedure(
        WM_COMMAND, MAKEWPARAM(static_cast<UINT>(control->control.id), code),
        reinterpret_cast<LPARAM>(control->handle()));
  }
}

void QtBackend::Command(Window* dialog, int id) {
  HWND control = GetDlgItem(dialog->handle(), id);
  dialog->procedure->WindowProcedure(WM_COMMAND, MAKEWPARAM(static_cast<UINT>(id), BN_CLICKED),
                                     reinterpret_cast<LPARAM>(control));
}

void QtBackend::SystemCommand(Window* dialog, UINT command) {
  dialog->procedure->WindowProcedure(WM_SYSCOMMAND, command, 0);
}

int QtBackend::GetSystemMetrics(int index) {
  return index == SM_CXICON || index == SM_CYICON ? 32 : 0;
}

HWND QtBackend::CreateDialogWindow(const DialogTemplate& dialog, HWND owner,
                                   WindowProc* procedure) {
  auto made = std::make_unique<Window>();
  Window* d = made.get();
  d->backend = this;
  d->isDialog = true;
  d->procedure = procedure;
  Window* ownerWindow = Get(owner);
  auto* widget = new DialogWidget(d, ownerWindow ? ownerWindow->widget : nullptr);
  d->widget = widget;
  widget->setWindowTitle(FromText(dialog.caption));
  const QFont font = DialogFont(dialog.font);
  widget->setFont(font);
  const BaseUnits base = UnitsOf(font);
  const int width = ToPixelsX(dialog.cx, base), height = ToPixelsY(dialog.cy, base);

  int menuHeight = 0;
  if (dialog.menuId != 0) {
    const auto& menus = AfxGetResources().menus;
    if (const auto found = menus.find(dialog.menuId); found != menus.end()) {
      d->menuBar = new QMenuBar(widget);
      for (const auto& item : found->second.items) {
        QAction* action = d->menuBar->addAction(FromText(item.text));
        const UINT id = item.id;
        QObject::connect(action, &QAction::triggered, widget, [d, id] {
          d->procedure->WindowProcedure(WM_COMMAND, MAKEWPARAM(id, 0), 0);
        });
        d->menuActions.emplace_back(id, action);
      }
      menuHeight = d->menuBar->sizeHint().height();
      d->menuBar->setGeometry(0, 0, width, menuHeight);
    }
  }
  d->client = new QWidget(widget);
  d->client->setGeometry(0, menuHeight, width, height);
  widget->setFixedSize(width, menuHeight + height);
  if (dialog.style & DS_CENTER) {
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    widget->move(area.center() - QPoint(width / 2, (menuHeight + height) / 2));
  }
  windows_.push_back(std::move(made));
  ++dialogsCreated_;

  QButtonGroup* group = nullptr;
  QWidget* previousTabStop = nullptr;
  for (const ControlTemplate& c : dialog.controls) {
    auto child = std::make_unique<Window>();
    Window* w = child.get();
    w->backend = this;
    w->parent = d;
    w->control = c;
    QWidget* control = nullptr;
    switch (c.kind) {
      case ControlKind::kPushButton: {
        auto* button = new QPushButton(FromText(c.text), d->client);
        button->setAutoDefault(true);
        QObject::connect(button, &QPushButton::clicked, button,
                         [this, w] { Notify(w, BN_CLICKED); });
        control = button;
        break;
      }
      case ControlKind::kRadioButton: {
        auto* radio = new QRadioButton(FromText(c.text), d->client);
        radio->setAutoExclusive(false);
        if ((c.style & WS_GROUP) || group == nullptr) {
          group = new QButtonGroup(widget);
          group->setExclusive(true);
        }
        group->addButton(radio);
        QObject::connect(radio, &QRadioButton::clicked, radio,
                         [this, w] { Notify(w, BN_CLICKED); });
        control = radio;
        break;
      }
      case ControlKind::kGroupBox: {
        auto* frame = new QGroupBox(FromText(c.text), d->client);
        frame->setAttribute(Qt::WA_TransparentForMouseEvents);
        control = frame;
        break;
      }
      case ControlKind::kLabel: {
        // A label too narrow for its text wraps it rather than cut it off.
        auto* label = new QLabel(FromText(c.text), d->client);
        label->setWordWrap(true);
        label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        control = label;
        break;
      }
      case ControlKind::kIcon: {
        auto* label = new QLabel(d->client);
        const auto& icons = AfxGetResources().icons;
        if (const auto found = icons.find(c.iconId); found != icons.end()) {
          QIcon icon;
          for (const IconImage& image : found->second.images)
            icon.addFile(FromText(found->second.picture) + QString("-%1.png").arg(image.size));
          label->setPixmap(icon.pixmap(32, 32));
        }
        control = label;
        break;
      }
      case ControlKind::kEdit: {
        auto* edit = new QLineEdit(d->client);
        edit->setAlignment(Qt::AlignCenter);
        edit->setReadOnly(c.style & ES_READONLY);
        edit->setFrame(c.style & WS_BORDER);
        if (edit->isReadOnly()) edit->setPalette(ReadOnlyPalette(edit));
        edit->setMaxLength(30000);
        edit->setValidator(new SingleLine(edit, c.style & ES_UPPERCASE));
        QObject::connect(edit, &QLineEdit::textEdited, edit, [this, w] { Notify(w, EN_CHANGE); });
        control = edit;
        break;
      }
      case ControlKind::kStatusBar:
        break;
    }
    if (group != nullptr && c.kind != ControlKind::kRadioButton) group = nullptr;
    w->widget = control;
    int controlWidth = ToPixelsX(c.cx, base);
    int controlHeight = ToPixelsY(c.cy, base);
    if (auto* label = qobject_cast<QLabel*>(control); label && label->wordWrap()) {
      // This font may be wider than the one the template was laid out for: a label takes
      // the room its text needs up to the next control on its right, then wraps.
      const int room = RoomToTheRight(dialog, c, base, width);
      controlWidth = std::max(controlWidth, std::min(label->sizeHint().width(), room));
      controlHeight = std::max(controlHeight, label->heightForWidth(controlWidth));
    }
    control->setGeometry(ToPixelsX(c.x, base), ToPixelsY(c.y, base), controlWidth, controlHeight);
    control->setEnabled((c.style & WS_DISABLED) == 0);
    if (c.kind == ControlKind::kGroupBox) control->lower();  // frames stay behind
    if (c.style & WS_TABSTOP) {
      control->setFocusPolicy(Qt::StrongFocus);
      if (previousTabStop) QWidget::setTabOrder(previousTabStop, control);
      previousTabStop = control;
    } else {
      control->setFocusPolicy(c.kind == ControlKind::kRadioButton ? Qt::ClickFocus : Qt::NoFocus);
    }
    d->children.push_back(w);
    windows_.push_back(std::move(child));
  }
  return d->handle();
}

void QtBackend::DestroyWindow(HWND window) {
  Window* d = Get(window);
  if (d == nullptr) return;
  std::erase(modal_, d);
  QWidget* widget = d->widget;
  for (Window* child : d->children)
    std::erase_if(windows_, [child](const auto& w) { return w.get() == child; });
  std::erase_if(windows_, [d](const auto& w) { return w.get() == d; });
  delete widget;
}

HWND QtBackend::GetDlgItem(HWND dialog, int id) {
  if (Window* d = Get(dialog))
    for (Window* child : d->children)
      if (child->control.id == id && child->control.kind != ControlKind::kStatusBar)
        return child->handle();
  return nullptr;
}

std::string QtBackend::GetWindowText(HWND window) {
  Window* w = Get(window);
  if (w == nullptr) return "";
  if (w->isDialog) return ToText(w->widget->windowTitle());
  if (QLineEdit* edit = w->edit()) return ToText(edit->text());
  if (auto* button = qobject_cast<QAbstractButton*>(w->widget)) return ToText(button->text());
  if (auto* label = qobject_cast<QLabel*>(w->widget)) return ToText(label->text());
  return "";
}

void QtBackend::SetWindowText(HWND window, std::string_view text) {
  Window* w = Get(window);
  if (w == nullptr) return;
  if (w->isDialog) {
    w->widget->setWindowTitle(FromText(text));
  } else if (QLineEdit* edit = w->edit()) {
    edit->setText(FromText(text));
    Notify(w, EN_CHANGE);  // as the window system does, changed or not
  } else if (auto* button = qobject_cast<QAbstractButton*>(w->widget)) {
    button->setText(FromText(text));
  } else if (auto* label = qobject_cast<QLabel*>(w->widget)) {
    label->setText(FromText(text));
  }
}

// A disabled dialog is one that a modal run above it blocks; Qt blocks its input by itself,
// and disabling the widget would disable the dialogs it owns as well, so for dialogs the
// state is only kept.
void QtBackend::EnableWindow(HWND window, bool enable) {
  Window* w = Get(window);
  if (w == nullptr) return;
  if (w->isDialog) {
    w->disabled = !enable;
  } else {
    w->widget->setEnabled(enable);
  }
}

bool QtBackend::IsWindowEnabled(HWND window) {
  Window* w = Get(window);
  return w != nullptr && (w->isDialog ? !w->disabled : w->widget->isEnabled());
}

void QtBackend::SetCheck(HWND button, bool checked) {
  Window* w = Get(button);
  if (w == nullptr) return;
  if (auto* b = qobject_cast<QAbstractButton*>(w->widget)) {
    const QSignalBlocker quiet(b);
    b->setChecked(checked);
  }
}

bool QtBackend::GetCheck(HWND button) {
  Window* w = Get(button);
  auto* b = w ? qobject_cast<QAbstractButton*>(w->widget) : nullptr;
  return b != nullptr && b->isChecked();
}

void QtBackend::LimitText(HWND edit, int characters) {
  Window* w = Get(edit);
  if (QLineEdit* e = w ? w->edit() : nullptr) e->setMaxLength(characters > 0 ? characters : 30000);
}

void QtBackend::SetFocus(HWND window) {
  Window* w = Get(window);
  if (w == nullptr) return;
  if (!w->isDialog) {
    w->widget->setFocus();
    return;
  }
  for (Window* child : w->children) {
    if ((child->control.style & WS_TABSTOP) && child->widget->isEnabled()) {
      child->widget->setFocus();
      return;
    }
  }
}

void QtBackend::SetDefID(HWND dialog, int id) {
  Window* d = Get(dialog);
  if (d == nullptr) return;
  d->defId = id;
  for (Window* child : d->children)
    if (auto* button = qobject_cast<QPushButton*>(child->widget))
      button->setDefault(child->control.id == id);
}

void QtBackend::Invalidate(HWND window, bool) {
  Window* w = Get(window);
  if (w == nullptr) return;
  w->dirty = true;
  ScheduleRepaint();
}

void QtBackend::ScheduleRepaint() {
  if (repaintPending_) return;
  repaintPending_ = true;
  QTimer::singleShot(0, [this] { RepaintNow(); });
}

// Every edit control marked for repainting asks its parent for its colours, and shows the
// answer through its palette; no brush means the desktop's own colours.
void QtBackend::RepaintNow() {
  repaintPending_ = false;
  for (const auto& w : windows_) {
    Window* window = w.get();
    if (!window->dirty) continue;
    window->dirty = false;
    QLineEdit* edit = window->edit();
    if (edit == nullptr || window->parent == nullptr) continue;
    DeviceContext dc;
    const UINT query = edit->isReadOnly() ? WM_CTLCOLORSTATIC : WM_CTLCOLOREDIT;
    const auto* brush = reinterpret_cast<HBRUSH>(window->parent->procedure->WindowProcedure(
        query, reinterpret_cast<WPARAM>(&dc), reinterpret_cast<LPARAM>(window->handle())));
    ++window->shown.paints;
    if (brush == nullptr) {
      edit->setPalette(edit->isReadOnly() ? ReadOnlyPalette(edit) : QApplication::palette(edit));
      window->shown = {true, ToColorRef(edit->palette().color(QPalette::Text)),
                       ToColorRef(edit->palette().color(QPalette::Base)), window->shown.paints};
      continue;
    }
    QPalette palette = edit->palette();
    palette.setColor(QPalette::Text, ToColor(dc.textColor));
    palette.setColor(QPalette::Base, ToColor(brush->color));
    edit->setPalette(palette);
    window->shown = {false, dc.textColor, brush->color, window->shown.paints};
  }
}

CRect QtBackend::GetClientRect(HWND window) {
  Window* w = Get(window);
  if (w == nullptr) return {};
  const QWidget* area = w->isDialog ? w->client : w->widget;
  return {0, 0, area->width(), area->height()};
}

CRect QtBackend::GetWindowRect(HWND window) {
  Window* w = Get(window);
  if (w == nullptr) return {};
  const QRect r = w->widget->frameGeometry();
  return {r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
}

void QtBackend::MoveWindow(HWND window, const CRect& rect) {
  if (Window* w = Get(window)) w->widget->move(rect.left, rect.top);
}

CRect QtBackend::GetWorkArea() {
  const QRect r = QGuiApplication::primaryScreen()->availableGeometry();
  return {r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
}

bool QtBackend::IsIconic(HWND window) {
  Window* w = Get(window);
  return w != nullptr && w->widget->isMinimized();
}

void QtBackend::SetIcon(HWND window, bool, HICON icon) {
  Window* w = Get(window);
  if (w == nullptr || icon == nullptr) return;
  QIcon qicon;
  for (const IconImage& image : icon->images)
    qicon.addFile(FromText(icon->picture) + QString("-%1.png").arg(image.size));
  w->widget->setWindowIcon(qicon);
}

int QtBackend::RunModal(HWND dialog) {
  Window* d = Get(dialog);
  if (d == nullptr) return -1;
  modal_.push_back(d);
  ScheduleTurn();
  const int code = static_cast<QDialog*>(d->widget)->exec();
  std::erase(modal_, d);
  return code;
}

void QtBackend::EndModal(HWND dialog, int code) {
  Window* d = Get(dialog);
  if (d == nullptr) return;
  d->ended = true;
  static_cast<QDialog*>(d->widget)->done(code);
}

int QtBackend::MessageBox(HWND owner, std::string_view text, std::string_view caption, UINT type) {
  Window* o = Get(owner);
  const QMessageBox::Icon icon = (type & 0xF0) == MB_ICONERROR     ? QMessageBox::Critical
                                 : (type & 0xF0) == MB_ICONWARNING ? QMessageBox::Warning
                                                                   : QMessageBox::NoIcon;
  QMessageBox box(icon, FromText(caption), FromText(text), QMessageBox::Ok,
                  o ? o->widget : nullptr);
  boxes_.push_back({o ? ToText(o->widget->windowTitle()) : "", std::string(text),
                    std::string(caption), type, 0, &box});
  const std::size_t index = boxes_.size() - 1;
  ++openBoxes_;
  ScheduleTurn();
  box.exec();
  --openBoxes_;
  boxes_[index].answer = IDOK;  // OK is the only button; Esc and the close box give it too
  boxes_[index].box = nullptr;
  return IDOK;
}

HWND QtBackend::CreateStatusBar(HWND parent, std::uint32_t, UINT id) {
  Window* p = Get(parent);
  if (p == nullptr) return nullptr;
  auto made = std::make_unique<Window>();
  Window* bar = made.get();
  bar->backend = this;
  bar->parent = p;
  bar->control = {static_cast<int>(id), ControlKind::kStatusBar, "", 0, 0, 0, 0, 0};
  auto* widget = new QStatusBar(p->client);
  widget->setSizeGripEnabled(false);
  bar->widget = widget;
  const int height = widget->sizeHint().height();
  widget->setGeometry(0, p->client->height() - height, p->client->width(), height);
  p->children.push_back(bar);
  windows_.push_back(std::move(made));
  return bar->handle();
}

void QtBackend::SetStatusPanes(HWND bar, const std::vector<StatusPane>& panes) {
  Window* w = Get(bar);
  if (w == nullptr) return;
  auto* status = static_cast<QStatusBar*>(w->widget);
  while (w->panes.size() < panes.size()) {
    auto* label = new QLabel(status);
    status->addWidget(label);
    w->panes.push_back(label);
  }
  for (std::size_t i = 0; i < panes.size(); ++i) {
    w->panes[i]->setText(FromText(panes[i].text));
    w->panes[i]->setFixedWidth(std::max(panes[i].width, 0));
    w->panes[i]->setVisible(panes[i].width > 0);
  }
}

void QtBackend::RepositionBars(HWND parent) {
  Window* p = Get(parent);
  if (p == nullptr) return;
  for (Window* child : p->children) {
    if (child->control.kind != ControlKind::kStatusBar) continue;
    const int height = child->widget->sizeHint().height();
    child->widget->setGeometry(0, p->client->height() - height, p->client->width(), height);
  }
}

HDC QtBackend::BeginPaint(HWND) {
  paintContext_ = DeviceContext{};
  return &paintContext_;
}

// The person's turns: one from the event loop of the innermost modal run or message box,
// and the next once that one has been handled, as long as it is still open.
void QtBackend::ScheduleTurn() {
  if (!person_) return;
  QTimer::singleShot(0, [this] { Turn(); });
}

void QtBackend::Turn() {
  const Window* dialog = modal_.empty() ? nullptr : modal_.back();
  const bool box = openBoxes_ > 0;
  const std::size_t boxIndex = boxes_.size() - 1;
  RepaintNow();
  const bool acted = person_();
  if (!acted) {  // the person closes the top window
    if (box && boxes_[boxIndex].box) {
      boxes_[boxIndex].box->done(QMessageBox::Ok);
    } else if (dialog && !dialog->ended) {
      dialog->widget->close();
      if (!dialog->ended) static_cast<QDialog*>(dialog->widget)->done(-1);
    }
    return;
  }
  // A box or dialog that the step closed has not returned from its loop yet: look at
  // whether it still shows.
  const bool stillOpen =
      box ? boxes_[boxIndex].box != nullptr && boxes_[boxIndex].box->isVisible()
          : (dialog && !dialog->ended && !modal_.empty() && modal_.back() == dialog);
  if (stillOpen) ScheduleTurn();
}

}  // namespace winsys::qt
