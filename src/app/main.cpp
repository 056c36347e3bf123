#include <QApplication>
#include <QMainWindow>

#include "editor/core/heap_tuning.h"

int main(int argc, char** argv) {
  dad::keepFreedMemory();
  QApplication app(argc, argv);
  QMainWindow window;
  window.setObjectName("main");
  window.setWindowTitle("Dad Oderov - Pixel Editor");
  window.resize(1280, 800);
  window.show();
  return app.exec();
}
