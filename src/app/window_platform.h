#pragma once
// The window's side of the platform commands: the system clipboard and the desktop's
// registered handlers, attached to the host for as long as the window lives.

#include <QString>

#include "src/app/window_module.h"
#include "src/lib/platform_commands.h"

namespace dad::app {

// Opens a file or URL with the handler registered for its type or scheme.
inline constexpr const char* kDesktopOpener = "xdg-open";

// The target goes to `opener` as its one argument, started directly: no shell parses
// it and Qt's URL handling never rewrites it.
host::PlatformHooks qtPlatformHooks(const QString& opener = kDesktopOpener);

// Attaches the hooks while it lives; the host answers as without a window afterwards.
class PlatformAttachment {
 public:
  explicit PlatformAttachment(const HostLink& link);
  ~PlatformAttachment();
  PlatformAttachment(const PlatformAttachment&) = delete;
  PlatformAttachment& operator=(const PlatformAttachment&) = delete;

 private:
  std::function<void(host::PlatformHooks)> attach_;
};

}  // namespace dad::app
