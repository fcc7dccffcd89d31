/*
 * Reads and sets, over Qt's own X11 connection, what Qt does not report or offer about window
 * manager frames. The geometry functions all rest on one margin lookup, which prefers the extents
 * the window manager publishes and falls back to Qt's own figures. Since those extents arrive some
 * time after a window is mapped, the watch lets a caller wait for them and then place the window
 * again. Without an X11 connection the hints and the watch do nothing.
 */
#include "winsys/qt/qt_x11.h"

#include <xcb/xcb.h>

#include <QAbstractNativeEventFilter>
#include <QGuiApplication>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <unordered_map>
#include <utility>

namespace winsys::qt {
namespace {

// Null when Qt runs on another platform, such as Wayland, so callers test it before any request.
xcb_connection_t* Connection() {
  auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
  return x11 != nullptr ? x11->connection() : nullptr;
}

// Waits for a server round trip. The 0 asks the server to create a name it lacks, so XCB_ATOM_NONE
// means the request failed.
xcb_atom_t Atom(xcb_connection_t* connection, const char* name) {
  const auto cookie =
      xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(std::strlen(name)), name);
  xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(connection, cookie, nullptr);
  const xcb_atom_t atom = reply != nullptr ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
  std::free(reply);
  return atom;
}

// The Motif window manager hints (_MOTIF_WM_HINTS), as Motif's MwmUtil.h lays them out.
struct MotifHints {
  std::uint32_t flags, functions, decorations;
  std::int32_t inputMode;
  std::uint32_t status;
};
constexpr std::uint32_t kHintFunctions = 1 << 0, kHintDecorations = 1 << 1;
constexpr std::uint32_t kFunctionMove = 1 << 2, kFunctionClose = 1 << 5;
constexpr std::uint32_t kDecorBorder = 1 << 1, kDecorTitle = 1 << 3, kDecorMenu = 1 << 4;

}  // namespace

QMargins FrameMargins(const QWidget* window) {
  const QRect frame = window->frameGeometry(), client = window->geometry();
  // QRect's right and bottom are inclusive on both rectangles, so the ones cancel and the
  // differences are true widths.
  const QMargins own(client.left() - frame.left(), client.top() - frame.top(),
                     frame.right() - client.right(), frame.bottom() - client.bottom());
  xcb_connection_t* connection = Connection();
  // The created test comes before winId(), which would otherwise create the native window as a
  // side effect of a mere query.
  if (connection == nullptr || !window->testAttribute(Qt::WA_WState_Created)) return own;
  const xcb_atom_t atom = Atom(connection, "_NET_FRAME_EXTENTS");
  if (atom == XCB_ATOM_NONE) return own;
  const auto cookie = xcb_get_property(connection, 0, static_cast<xcb_window_t>(window->winId()),
                                       atom, XCB_ATOM_CARDINAL, 0, 4);
  xcb_get_property_reply_t* reply = xcb_get_property_reply(connection, cookie, nullptr);
  QMargins published = own;
  // The request's length of 4 counts 32-bit units, so a complete answer is 16 bytes; an absent or
  // shorter property leaves Qt's margins in force.
  if (reply != nullptr && reply->format == 32 && xcb_get_property_value_length(reply) == 16) {
    const auto* v = static_cast<const std::uint32_t*>(xcb_get_property_value(reply));
    // left, right, top, bottom
    published = QMargins(static_cast<int>(v[0]), static_cast<int>(v[2]), static_cast<int>(v[1]),
                         static_cast<int>(v[3]));
  }
  std::free(reply);
  return published;
}

QRect OuterGeometry(const QWidget* window) {
  return window->geometry().marginsAdded(FrameMargins(window));
}

// With margins of 4 left and 24 top, a frame wanted at (100, 50) puts the client at (104, 74), its
// size unchanged.
void MoveFrameTo(QWidget* window, QPoint frame) {
  const QMargins m = FrameMargins(window);
  // The client's own place: a frame-inclusive move would go by Qt's frame, which may be stale.
  window->setGeometry(frame.x() + m.left(), frame.y() + m.top(), window->width(), window->height());
}

void FixedSizeHints(QWidget* window) {
  xcb_connection_t* connection = Connection();
  if (connection == nullptr) return;
  const xcb_atom_t atom = Atom(connection, "_MOTIF_WM_HINTS");
  if (atom == XCB_ATOM_NONE) return;
  // Functions come to 4 + 32 = 36, move and close; resizing, minimising and maximising are left
  // out. Both flag bits must be set for the two fields to count.
  const MotifHints hints{kHintFunctions | kHintDecorations, kFunctionMove | kFunctionClose,
                         kDecorBorder | kDecorTitle | kDecorMenu, 0, 0};
  xcb_change_property(connection, XCB_PROP_MODE_REPLACE, static_cast<xcb_window_t>(window->winId()),
                      atom, atom, 32, sizeof hints / 4, &hints);
  // No reply is awaited here, so without the flush the request could sit in xcb's buffer.
  xcb_flush(connection);
}

// Sees every X event before Qt handles it, and answers the first change of a watched
// window's frame extents once Qt has handled it too (it reads them afresh then).
class FrameWatch::Filter final : public QAbstractNativeEventFilter {
 public:
  explicit Filter(xcb_atom_t extents) : extents_(extents) {}

  // Keyed by X window id, so a second call for the same window replaces the first callback. A
  // window destroyed while waiting drops its entry.
  void Add(QWidget* window, std::function<void()> known) {
    const auto id = static_cast<xcb_window_t>(window->winId());
    watched_[id] = {window, std::move(known)};
    QObject::connect(window, &QObject::destroyed, &context_, [this, id] { watched_.erase(id); });
  }

  bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
    if (type != "xcb_generic_event_t") return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    // The top bit marks events sent by another client; masking it lets those match too.
    if ((event->response_type & 0x7F) != XCB_PROPERTY_NOTIFY) return false;
    const auto* change = reinterpret_cast<const xcb_property_notify_event_t*>(event);
    if (change->atom != extents_) return false;
    const auto found = watched_.find(change->window);
    if (found == watched_.end()) return false;
    // Moved out before the erase, which would destroy them; erasing makes the callback run once at
    // most.
    auto [window, known] = std::move(found->second);
    watched_.erase(found);
    // The zero timer defers the callback to the event loop, and having the window as context
    // cancels it if the window dies first.
    if (window) QTimer::singleShot(0, window, std::move(known));
    return false;  // Qt handles it as well
  }

 private:
  struct Watched {
    QPointer<QWidget> window;
    std::function<void()> known;
  };
  xcb_atom_t extents_;
  std::unordered_map<xcb_window_t, Watched> watched_;
  // Declared after watched_, so it is destroyed first and no destroyed signal can reach a map
  // already gone.
  QObject context_;  // of the connections above, which end with the filter
};

FrameWatch::FrameWatch() {
  if (xcb_connection_t* connection = Connection()) {
    filter_ = std::make_unique<Filter>(Atom(connection, "_NET_FRAME_EXTENTS"));
    qApp->installNativeEventFilter(filter_.get());
  }
}

FrameWatch::~FrameWatch() {
  if (filter_ && qApp != nullptr) qApp->removeNativeEventFilter(filter_.get());
}

// Without X11 the callback is dropped, never called, so callers cannot depend on it running.
void FrameWatch::WhenKnown(QWidget* window, std::function<void()> known) {
  if (filter_) filter_->Add(window, std::move(known));
}

}  // namespace winsys::qt
