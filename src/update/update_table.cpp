/*
 * Builds the command rows through which the window checks for a release, installs it and asks for
 * a restart. A check stores what it found in state shared with the install row, so an install
 * works only after a check has found something. The restart rows only set or clear a flag.
 */
#include "src/update/update_table.h"

#include <memory>
#include <mutex>

#include "editor/core/command_reply.h"
#include "src/lib/app_state.h"
#include "src/update/restart.h"

namespace dad::update {
namespace {

// The mutex guards both fields below and is not held during the network work.
struct UpdaterState {
  std::mutex lock;
  std::optional<ReleaseManifest> offered;  // the last check's release
  bool installing = false;
};

Json releaseJson(const ReleaseManifest& release) {
  Json j = Json::object();
  j["version"] = release.version;
  j["notes"] = release.notes;
  return j;
}

CommandReply check(UpdaterState& state, const UpdaterClient& client) {
  // Asked before the lock is taken, so a slow answer blocks no other command. A failed check
  // leaves the earlier offer standing, while one that finds nothing clears it.
  auto found = checkForUpdate(client);
  if (!found) return CommandReply::failure(found.error());
  std::lock_guard guard(state.lock);
  state.offered = *found;
  return CommandReply::success(*found ? releaseJson(**found) : Json());
}

CommandReply install(UpdaterState& state, host::AppState& app, const UpdaterClient& client) {
  std::optional<ReleaseManifest> release;
  {
    // Testing and setting the flag under one lock lets a single install through at a time. The
    // release is copied out, so a check that finishes during the download cannot change what is
    // being installed.
    std::lock_guard guard(state.lock);
    if (state.installing) return CommandReply::failure("an update is already being installed");
    if (!state.offered) return CommandReply::failure("no update has been found");
    release = state.offered;
    state.installing = true;
  }
  DownloadEvents events;
  // The result of sending an event is dropped: progress that cannot be shown does not stop the
  // download.
  events.started = [&app](std::uint64_t total) {
    (void)host::emitEvent(app.events, kDownloadEvent, Json{{"event", "Started"}, {"contentLength", total}});
  };
  events.progress = [&app](std::size_t chunk) {
    (void)host::emitEvent(app.events, kDownloadEvent, Json{{"event", "Progress"}, {"chunkLength", chunk}});
  };
  auto installed = downloadAndInstall(client, *release, events);
  std::lock_guard guard(state.lock);
  // Cleared on success and failure alike. After a failure the offer remains and the install can be
  // tried again without a new check; after a success it is dropped.
  state.installing = false;
  if (!installed) return CommandReply::failure(installed.error());
  state.offered.reset();
  return CommandReply::success();
}

}  // namespace

UpdaterClient configuredClient(host::AppState& app) {
  UpdaterClient client;
  const config::UpdaterSettings& settings = app.config.generated.config->updater;
  // Only the first endpoint is used, and the list must not be empty.
  client.endpoint = std::string(settings.endpoints.front());
  client.publicKey = std::string(settings.pubkey);
  client.runningVersion = app.config.version;
  // Empty unless rememberProgram ran earlier.
  client.program = programFile();
  return client;
}

host::CommandRows updaterCommands(ClientOf clientOf) {
  // Both updater rows hold this pointer, so the state lives as long as either of them. The client
  // is built anew for each call.
  auto state = std::make_shared<UpdaterState>();
  host::CommandRows rows;
  rows.push_back({"plugin:updater|check", host::Runs::Task, {},
                  [state, clientOf](host::AppState& app, const host::CallArgs&) {
                    return check(*state, clientOf(app));
                  }});
  rows.push_back({"plugin:updater|download_and_install", host::Runs::Task, {},
                  [state, clientOf](host::AppState& app, const host::CallArgs&) {
                    return install(*state, app, clientOf(app));
                  }});
  rows.push_back({"plugin:process|restart", host::Runs::Inline, {}, [](host::AppState&, const host::CallArgs&) {
                    requestRestart();
                    return CommandReply::success();
                  }});
  rows.push_back({"plugin:process|cancel_restart", host::Runs::Inline, {},
                  [](host::AppState&, const host::CallArgs&) {
                    cancelRestart();
                    return CommandReply::success();
                  }});
  return rows;
}

}  // namespace dad::update
