// x11_snapshot: a picture of one window of the X server as it is on the screen, as a PNG
// file, for the pictures of the tests that drive programs through the X server. The window
// is taken once it has settled: drawn (more than one colour) and the same in two grabs in
// a row, so that a window just shown is not taken before its program has drawn it.
// Usage: x11_snapshot WINDOW FILE.png (WINDOW as xdotool prints it, in decimal or 0x hex)
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QString>
#include <cstdio>

namespace {

bool OfOneColour(const QImage& image) {
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (image.pixel(x, y) != image.pixel(0, 0)) return false;
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: x11_snapshot WINDOW FILE.png\n");
    return 2;
  }
  qputenv("QT_QPA_PLATFORM", "xcb");
  QGuiApplication app(argc, argv);
  bool ok = false;
  const WId window = QString(argv[1]).toULongLong(&ok, 0);
  if (!ok) {
    std::fprintf(stderr, "x11_snapshot: %s is no window\n", argv[1]);
    return 2;
  }
  // Some thousands of grabs are minutes: the ceiling that stops a hang.
  QImage last;
  for (int grab = 0; grab < 5000; ++grab) {
    const QImage image = QGuiApplication::primaryScreen()->grabWindow(window).toImage();
    if (image.isNull()) break;  // the window is gone
    if (image == last && !OfOneColour(image)) {
      if (image.save(argv[2], "PNG")) return 0;
      std::fprintf(stderr, "x11_snapshot: cannot write %s\n", argv[2]);
      return 1;
    }
    last = image;
  }
  std::fprintf(stderr, "x11_snapshot: window %s never settled\n", argv[1]);
  return 1;
}
