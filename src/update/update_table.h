#pragma once
// The updater's and the restart's rows of the command table: "plugin:updater|check",
// "plugin:updater|download_and_install" and "plugin:process|restart". The release a
// check found is kept here for the install, so the window never names what is fetched.
// The download's progress reaches the window as "updater:download" events:
// {"event": "Started", "contentLength": n} (the whole release's; 0 when unknown), then
// {"event": "Progress", "chunkLength": n} per chunk.

#include <functional>

#include "src/lib/command_entry.h"
#include "src/update/updater.h"

namespace dad::update {

inline constexpr const char* kDownloadEvent = "updater:download";

// The client for the host's configuration; tests give their own.
using ClientOf = std::function<UpdaterClient(host::AppState&)>;
UpdaterClient configuredClient(host::AppState& app);

host::CommandRows updaterCommands(ClientOf clientOf = configuredClient);

}  // namespace dad::update
