#include "src/app/main_window.h"

#include <QApplication>
#include <QMainWindow>

#include "src/app/window_state.h"
#include "src/lib/lifecycle.h"

namespace dad::app {
namespace {

// The shell is ready: show the window and give it the keyboard focus.
void setupHook(QMainWindow& window, host::AppState& app) {
  window.show();
  window.raise();
  window.activateWindow();
  host::startServers(app);
}

}  // namespace

int runMainWindow(int& argc, char** argv, host::AppState& app) {
  QApplication qt(argc, argv);
  QApplication::setApplicationName(QString::fromStdString(app.config.identifier));
  QMainWindow window;  // hidden until the set-up hook shows it
  window.setObjectName(QString::fromStdString(app.config.windowLabel));
  window.setWindowTitle("Dad Oderov - Pixel Editor");
  window.resize(1280, 800);
  restoreWindowState(window);
  QObject::connect(&qt, &QCoreApplication::aboutToQuit, [&] {
    saveWindowState(window);
    host::onExit(app);
  });
  setupHook(window, app);
  return QApplication::exec();
}

}  // namespace dad::app
