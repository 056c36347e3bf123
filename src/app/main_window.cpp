#include <QApplication>
#include <QMainWindow>
#include <QSocketNotifier>

#include "src/app/window_module.h"
#include "src/app/window_state.h"

extern "C" __attribute__((visibility("default"))) int dad_run_main_window(const DadWindowLaunch* launch) {
  QApplication qt(*launch->argc, launch->argv);
  QApplication::setApplicationName(launch->identifier);
  QMainWindow window;  // hidden until the shell is ready
  window.setObjectName(launch->windowLabel);
  window.setWindowTitle("Dad Oderov - Pixel Editor");
  window.resize(1280, 800);
  dad::app::restoreWindowState(window);
  QObject::connect(&qt, &QCoreApplication::aboutToQuit, [&] {
    dad::app::saveWindowState(window);
    launch->onExit(launch->host);
  });
  if (launch->quitFd >= 0) {
    auto* quit = new QSocketNotifier(launch->quitFd, QSocketNotifier::Read, &qt);
    QObject::connect(quit, &QSocketNotifier::activated, &qt, &QCoreApplication::quit);
  }
  // Ready: show the window, give it the keyboard focus, then let the host go on.
  window.show();
  window.raise();
  window.activateWindow();
  launch->onReady(launch->host);
  return QApplication::exec();
}
