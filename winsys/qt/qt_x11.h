// What the X11 window manager is told and tells, which Qt leaves partly unsaid: the frame
// it draws around a window, learnt only once the window is mapped, and the functions it
// offers on a fixed-size dialog. On any other platform (Wayland, offscreen) these do nothing.
#pragma once

#include <QMargins>
#include <QPoint>
#include <QRect>
#include <functional>
#include <memory>

class QWidget;

namespace winsys::qt {

// Tells the window manager that `window` is a fixed-size dialog: it may be moved and
// closed, never resized, minimised or maximised, and its frame has a border, a title and a
// window menu. Qt's own hints offer resizing to every window.
void FixedSizeHints(QWidget* window);

// The frame around a top-level window as the window manager publishes it
// (_NET_FRAME_EXTENTS), else as Qt knows it. Qt learns the frame from the window tree, which
// a window manager may rebuild after it has published the extents: until then Qt's own
// frame of a new window is empty.
QMargins FrameMargins(const QWidget* window);
// The window's outer rectangle, frame included, and its move to put the frame's top left at
// `frame`, both by those margins.
QRect OuterGeometry(const QWidget* window);
void MoveFrameTo(QWidget* window, QPoint frame);

// Calls back once, from the event loop, when the window manager first publishes the frame
// of a window (its _NET_FRAME_EXTENTS), which it does when it takes the window on, at its
// first show. A window that never gets a frame (no window manager runs) is never called.
class FrameWatch {
 public:
  FrameWatch();
  ~FrameWatch();
  FrameWatch(const FrameWatch&) = delete;
  FrameWatch& operator=(const FrameWatch&) = delete;

  // Makes the window's native window if it has none yet; `known` runs with the frame
  // already in FrameMargins().
  void WhenKnown(QWidget* window, std::function<void()> known);

 private:
  class Filter;
  std::unique_ptr<Filter> filter_;
};

}  // namespace winsys::qt
