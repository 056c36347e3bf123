#pragma once
// The desktop's reduced-motion preference on Linux: GNOME's animation switch, read at
// start and followed while the window lives. Without the settings tool or its key the
// preference reads as off.

#include <functional>

#include <QObject>

class QProcess;

namespace dad::app {

class DesktopMotion : public QObject {
 public:
  DesktopMotion(QObject* parent, std::function<void(bool reduced)> onChange);
  ~DesktopMotion() override;

 private:
  void readLines(QProcess* process);

  std::function<void(bool)> onChange_;
};

}  // namespace dad::app
