#include "src/app/desktop_motion.h"

#include <sys/prctl.h>
#include <unistd.h>

#include <csignal>

#include <QProcess>

#include "editor/state/canvas/canvas_motion.h"

namespace dad::app {

namespace {

const QStringList kKey = {"org.gnome.desktop.interface", "enable-animations"};

// The tool prints "true", "false" or the key and the value: a longer line is not its.
constexpr qint64 kLineLimit = 4096;

QProcess* startSettingsTool(QObject* parent, const QString& verb) {
  auto* process = new QProcess(parent);
  process->setProgram("gsettings");
  process->setArguments(QStringList{verb} + kKey);
  process->setStandardInputFile(QProcess::nullDevice());
  process->setStandardErrorFile(QProcess::nullDevice());
  // The monitor runs for the whole session: it dies with the program, also one killed
  // outright, rather than outlive it.
  process->setChildProcessModifier([parent = ::getpid()] {
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (::getppid() != parent) ::_exit(127);
  });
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
    const QByteArray line = process->readLine(kLineLimit);
    if (const auto reduced = reducedMotionFrom(line.toStdString()); reduced && onChange_) onChange_(*reduced);
  }
  // What is not a line of the tool's is not followed: the tool is stopped.
  if (process->bytesAvailable() > kLineLimit) {
    process->disconnect(this);
    process->kill();
  }
}

}  // namespace dad::app
