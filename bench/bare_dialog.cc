// The startup benchmark's counterpart: a bare Qt dialog with the same widgets as the
// program's window (four group boxes, seven radio buttons, five line edits, three labels,
// three push buttons), a menu bar and a status bar, placed at fixed positions, and nothing
// else. Built with the same first-frame probe as the program (first_frame_probe.cc).
#include <QApplication>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QVBoxLayout>

namespace {

// Dialog units of the program's template to pixels, near enough for a counterpart.
QRect At(int x, int y, int width, int height) {
  return QRect(x * 3 / 2, y * 7 / 4, width * 3 / 2, height * 7 / 4);
}

template <class Widget>
Widget* Place(QWidget* parent, const QString& text, QRect where) {
  auto* widget = new Widget(text, parent);
  widget->setGeometry(where);
  return widget;
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QDialog dialog;
  dialog.setWindowTitle("Bare dialog");
  auto* layout = new QVBoxLayout(&dialog);
  layout->setContentsMargins(0, 0, 0, 0);
  auto* menus = new QMenuBar(&dialog);
  menus->addMenu("&Help")->addAction("&About");
  layout->setMenuBar(menus);
  auto* body = new QWidget(&dialog);
  body->setFixedSize(At(0, 0, 391, 234).size());
  layout->addWidget(body);
  auto* status = new QStatusBar(&dialog);
  status->showMessage("Ready");
  layout->addWidget(status);

  Place<QGroupBox>(body, "Mode", At(17, 19, 97, 30));
  Place<QGroupBox>(body, "Encryption Method", At(132, 19, 90, 30));
  Place<QGroupBox>(body, "Key Length", At(240, 19, 126, 30));
  Place<QGroupBox>(body, "Data", At(17, 68, 349, 112));
  Place<QRadioButton>(body, "Encrypt", At(23, 31, 39, 10))->setChecked(true);
  Place<QRadioButton>(body, "Decrypt", At(71, 31, 40, 10));
  Place<QRadioButton>(body, "ECB", At(138, 31, 29, 10));
  Place<QRadioButton>(body, "CBC", At(180, 31, 29, 10));
  Place<QRadioButton>(body, "Single", At(246, 31, 36, 10));
  Place<QRadioButton>(body, "Double", At(288, 31, 38, 10));
  Place<QRadioButton>(body, "Triple", At(330, 31, 33, 10));
  Place<QLabel>(body, "Input Data", At(33, 92, 30, 8));
  Place<QLabel>(body, "Key", At(33, 122, 19, 8));
  Place<QLabel>(body, "Result", At(33, 153, 27, 8));
  for (int y : {90, 107, 120, 137, 150}) Place<QLineEdit>(body, "", At(66, y, 288, 13));
  Place<QPushButton>(body, "Calculate", At(184, 198, 50, 14))->setDefault(true);
  Place<QPushButton>(body, "Clear", At(250, 198, 50, 14));
  Place<QPushButton>(body, "Exit", At(316, 198, 50, 14));
  dialog.show();
  return app.exec();
}
