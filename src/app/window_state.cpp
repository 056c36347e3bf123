#include "src/app/window_state.h"

#include <string_view>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMainWindow>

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
  const QByteArray text = QJsonDocument(state).toJson();
  // A failed write keeps the old state file; the window opens with it next time.
  dad::host::writeFile(QFile::encodeName(path).toStdString(),
                       std::string_view(text.constData(), static_cast<std::size_t>(text.size())));
}

}  // namespace dad::app
