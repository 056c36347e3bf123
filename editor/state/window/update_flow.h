#pragma once
// The update dialog's run over the host's updater: it checks when it starts, downloads
// and installs on request, counting the download's progress, and asks for the restart.
// Once closed it shows nothing more; a running download goes on in the host.

#include <functional>
#include <memory>

#include "editor/host/host_services.h"
#include "editor/state/window/update_dialog_rules.h"

namespace dad {

class UpdateFlow {
 public:
  // `shown` receives every phase, the first one (checking) included; `quit` ends the
  // program as Quit does, after the restart has been asked for.
  UpdateFlow(const HostServices& host, std::function<void(const UpdatePhase&)> shown, std::function<void()> quit);
  ~UpdateFlow();
  UpdateFlow(const UpdateFlow&) = delete;
  UpdateFlow& operator=(const UpdateFlow&) = delete;

  void start();
  void install();
  void restart();
  // Later results are dropped.
  void close();

  const UpdatePhase& phase() const;

 private:
  struct State;
  std::shared_ptr<State> state_;
};

}  // namespace dad
