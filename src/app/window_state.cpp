#include "src/app/window_state.h"

#include <string_view>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMainWindow>
#include <QScreen>

#include "editor/state/window/window_geometry.h"

#include "src/lib/app_data_folder.h"
#include "src/lib/file_writer.h"

namespace dad::app {
namespace {

QString stateFilePath() {
  const auto folder = dad::host::appDataFolder(QCoreApplication::applicationName().toStdString());
  return folder.empty() ? QString() : QFile::decodeName(folder.c_str()) + "/.window-state.json";
}

}  // namespace

void restoreWindowState(QMainWindow& window) {
  QRect saved = window.geometry();  // the default size unless a state was kept
  bool kept = false, maximized = false;
  QFile file(stateFilePath());
  if (file.open(QIODevice::ReadOnly)) {
    const QJsonObject state = QJsonDocument::fromJson(file.readAll()).object();
    const int width = state.value("width").toInt(), height = state.value("height").toInt();
    // A missing or damaged file keeps the default.
    if (width > 0 && height > 0) {
      saved = QRect(state.value("x").toInt(), state.value("y").toInt(), width, height);
      maximized = state.value("maximized").toBool();
      kept = true;
    }
  }
  // The screen it opens on: the one under the saved middle, else the main one.
  const QScreen* screen = QGuiApplication::screenAt(saved.center());
  if (!screen) screen = QGuiApplication::primaryScreen();
  if (screen) {
    const QRect free = screen->availableGeometry();
    const WindowRect fit = windowRectOnScreen({saved.x(), saved.y(), saved.width(), saved.height()},
                                              {free.x(), free.y(), free.width(), free.height()});
    saved = QRect(fit.x, fit.y, fit.width, fit.height);
  }
  if (kept) window.setGeometry(saved);
  else window.resize(saved.size());  // the window system places a new window
  if (maximized) window.setWindowState(Qt::WindowMaximized);
}

void saveWindowState(const QMainWindow& window) {
  const QString path = stateFilePath();
  if (path.isEmpty() || !QDir().mkpath(QFileInfo(path).path())) return;
  const QRect g = window.normalGeometry();
  const QJsonObject state{{"x", g.x()},
                          {"y", g.y()},
                          {"width", g.width()},
                          {"height", g.height()},
                          {"maximized", window.isMaximized()}};
  const QByteArray text = QJsonDocument(state).toJson();
  // A failed write keeps the old state file; the window opens with it next time.
  dad::host::writeFile(QFile::encodeName(path).toStdString(),
                       std::string_view(text.constData(), static_cast<std::size_t>(text.size())));
}

}  // namespace dad::app
