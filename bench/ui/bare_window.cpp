// The anchor of bench/first_frame.sh: the plainest Qt Widgets window, on the same Qt
// and display, so that start-up is compared with what Qt itself costs.
#include <QApplication>
#include <QWidget>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QWidget window;
  window.setWindowTitle("Bare Qt window");
  window.resize(1200, 800);
  window.show();
  return QApplication::exec();
}
