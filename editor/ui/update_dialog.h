#pragma once
// The update dialog: it checks the update service as it opens, then offers the newer
// release with its notes, downloads and installs it, and restarts the program.

#include <functional>

#include "editor/host/host_services.h"
#include "editor/state/window_text.h"

class QWidget;

namespace dad {

struct UpdateDialogProps {
  HostServices host;
  WindowText text;
  bool japanese = false;       // which section of the notes is shown
  std::function<void()> quit;  // ends the program as Quit does, for the restart
};

void openUpdateDialog(QWidget* window, UpdateDialogProps props);

}  // namespace dad
