#include "src/app/desktop_motion.h"

#include <QProcess>

#include "editor/state/canvas/canvas_motion.h"

namespace dad::app {

namespace {

const QStringList kKey = {"org.gnome.desktop.interface", "enable-animations"};

QProcess* startSettingsTool(QObject* parent, const QString& verb) {
  auto* process = new QProcess(parent);
  process->setProgram("gsettings");
  process->setArguments(QStringList{verb} + kKey);
  process->setStandardInputFile(QProcess::nullDevice());
  process->setStandardErrorFile(QProcess::nullDevice());
  return process;
}

}  // namespace

DesktopMotion::DesktopMotion(QObject* parent, std::function<void(bool)> onChange)
    : QObject(parent), onChange_(std::move(onChange)) {
  // The current value once, then every change the monitor prints.
  for (const char* verb : {"get", "monitor"}) {
    QProcess* process = startSettingsTool(this, verb);
    connect(process, &QProcess::readyReadStandardOutput, this, [this, process] { readLines(process); });
    process->start();
  }
}

// The monitor runs until it is told to stop.
DesktopMotion::~DesktopMotion() {
  for (QProcess* process : findChildren<QProcess*>()) {
    process->disconnect(this);
    process->kill();
    process->waitForFinished(500);
  }
}

void DesktopMotion::readLines(QProcess* process) {
  while (process->canReadLine()) {
    const QByteArray line = process->readLine();
    if (const auto reduced = reducedMotionFrom(line.toStdString()); reduced && onChange_) onChange_(*reduced);
  }
}

}  // namespace dad::app
