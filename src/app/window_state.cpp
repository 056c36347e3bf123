#include "src/app/window_state.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMainWindow>
#include <QSaveFile>
#include <QStandardPaths>

namespace dad::app {
namespace {

QString stateFilePath() {
  const QString folder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
  return folder.isEmpty() ? QString() : folder + "/.window-state.json";
}

}  // namespace

void restoreWindowState(QMainWindow& window) {
  QFile file(stateFilePath());
  if (!file.open(QIODevice::ReadOnly)) return;
  const QJsonObject state = QJsonDocument::fromJson(file.readAll()).object();
  const int width = state.value("width").toInt(), height = state.value("height").toInt();
  if (width <= 0 || height <= 0) return;  // a missing or damaged file keeps the default
  window.setGeometry(state.value("x").toInt(), state.value("y").toInt(), width, height);
  if (state.value("maximized").toBool()) window.setWindowState(Qt::WindowMaximized);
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
  QSaveFile file(path);  // written whole or not at all
  if (!file.open(QIODevice::WriteOnly)) return;
  file.write(QJsonDocument(state).toJson());
  file.commit();
}

}  // namespace dad::app
