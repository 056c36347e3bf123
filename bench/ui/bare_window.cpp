// The anchor of bench/first_frame.sh and bench/memory.sh: the plainest Qt Widgets window,
// on the same Qt and display, so that start-up and memory are compared with what Qt
// itself costs. With --text it shows one line of text, the part of that cost any window
// with text pays: fontconfig, a font engine, shaping.
#include <QApplication>
#include <QLabel>
#include <QVBoxLayout>
#include <QWidget>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  const bool text = QApplication::arguments().contains("--text");
  QWidget window;
  window.setWindowTitle(text ? "Bare Qt window with text" : "Bare Qt window");
  window.resize(1200, 800);
  if (text) (new QVBoxLayout(&window))->addWidget(new QLabel("Untitled 64 x 64, 100%", &window));
  window.show();
  return QApplication::exec();
}
