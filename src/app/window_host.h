#pragma once
// The editor's host services inside the window: commands through the module boundary,
// their late answers and the host's events delivered on the GUI thread, Qt's file
// dialogs (opened with open(), never exec()) and clipboard.

#include <memory>

#include <QWidget>

#include "editor/host/host_services.h"
#include "src/app/window_module.h"

namespace dad::app {

struct GuiPost;
struct EventHub;

class WindowHost {
 public:
  // Attaches the event sink; dialogs open over `dialogParent`.
  WindowHost(HostLink link, QWidget* dialogParent);
  // Detaches the sink first: events and answers that arrive later are dropped.
  ~WindowHost();
  WindowHost(const WindowHost&) = delete;
  WindowHost& operator=(const WindowHost&) = delete;

  const HostServices& services() const { return services_; }

 private:
  HostLink link_;
  std::shared_ptr<GuiPost> post_;
  std::shared_ptr<EventHub> hub_;
  HostServices services_;
};

}  // namespace dad::app
