/*
 * Takes an update from check to restart by sending commands to the host and turning each reply
 * into a phase. Everything mutable sits in one shared State: the flow owns it, and the host
 * callbacks hold weak pointers, so a reply that comes after the flow is destroyed finds no state
 * to touch. The calls are gated by phase: install goes ahead only from Available and restart only
 * from Ready. Every phase change passes through State::show, which does nothing once close has
 * run.
 */
#include "editor/state/window/update_flow.h"

#include <exception>
#include <utility>

#include "editor/core/command_reply.h"
#include "editor/core/update_service.h"

namespace dad {

struct UpdateFlow::State {
  HostServices host;
  std::function<void(const UpdatePhase&)> shown;
  std::function<void()> quit;
  UpdatePhase phase;
  bool open = true;
  std::uint64_t total = 0;
  std::uint64_t received = 0;
  std::function<void()> stopListening;

  void show(UpdatePhase next) {
    if (!open) return;
    phase = std::move(next);
    if (shown) shown(phase);
  }
  void onDownloadEvent(const Json& payload) {
    // A progress event that arrives after the final reply would otherwise put Ready or Failed back
    // to Downloading.
    if (!open || phase.stage != UpdateStage::Downloading) return;
    const std::string event = payload.value("event", "");
    if (event == "Started") {
      // Without a contentLength the total stays 0 and no percentage is shown. With a total of 200,
      // chunks of 30 and 20 bring received to 50, shown as 25.
      total = payload.value("contentLength", std::uint64_t{0});
      received = 0;
    } else if (event == "Progress") {
      received += payload.value("chunkLength", std::uint64_t{0});
      show({UpdateStage::Downloading, {}, {}, downloadPercent(received, total)});
    }
  }
  void stop() {
    if (stopListening) stopListening();
    // Dropping the handle lets both the final reply and close call stop while the unsubscribing
    // runs once.
    stopListening = nullptr;
  }
};

namespace {

constexpr const char* kDownloadEvent = "updater:download";

}  // namespace

UpdateFlow::UpdateFlow(const HostServices& host, std::function<void(const UpdatePhase&)> shown,
                       std::function<void()> quit)
    : state_(std::make_shared<State>()) {
  state_->host = host;
  state_->shown = std::move(shown);
  state_->quit = std::move(quit);
}

UpdateFlow::~UpdateFlow() { close(); }

const UpdatePhase& UpdateFlow::phase() const { return state_->phase; }

void UpdateFlow::start() {
  State& s = *state_;
  s.show({UpdateStage::Checking, {}, {}, {}});
  if (!insideShell(s.host) || !s.host.invokeLater) return s.show({UpdateStage::Unreachable, {}, {}, {}});
  std::weak_ptr<State> weak = state_;
  s.host.invokeLater("plugin:updater|check", Json::object(), [weak](CommandReply reply) {
    auto self = weak.lock();
    if (!self) return;
    if (!reply.ok)
      return self->show({reply.error == kNoUpdateService ? UpdateStage::NoService : UpdateStage::Unreachable, {}, {}, {}});
    if (reply.value.is_null()) return self->show({UpdateStage::UpToDate, {}, {}, {}});
    self->show({UpdateStage::Available, reply.value.value("version", ""), reply.value.value("notes", ""), {}});
  });
}

void UpdateFlow::install() {
  State& s = *state_;
  if (s.phase.stage != UpdateStage::Available || !s.host.invokeLater) return;
  // Leaving Available before the command goes out makes a second install call return at the check
  // above.
  s.show({UpdateStage::Downloading, {}, {}, {}});
  std::weak_ptr<State> weak = state_;
  // Listening starts before the download command, so its first events are not missed.
  if (s.host.listen && !s.stopListening) {
    try {
      s.stopListening = s.host.listen(kDownloadEvent, [weak](const Json& payload) {
        if (auto self = weak.lock()) self->onDownloadEvent(payload);
      });
    } catch (const std::exception&) {
      // Without progress the dialog still says it is downloading.
    }
  }
  s.host.invokeLater("plugin:updater|download_and_install", Json::object(), [weak](CommandReply reply) {
    auto self = weak.lock();
    if (!self) return;
    self->stop();
    self->show({reply.ok ? UpdateStage::Ready : UpdateStage::Failed, {}, {}, {}});
  });
}

void UpdateFlow::restart() {
  State& s = *state_;
  if (s.phase.stage != UpdateStage::Ready || !s.host.invokeLater) return;
  std::weak_ptr<State> weak = state_;
  // The quit goes ahead even when the dialog is gone by the time the host answers.
  s.host.invokeLater("plugin:process|restart", Json::object(), [weak, quit = s.quit](CommandReply reply) {
    // A refused restart keeps the program running. Quit is captured by value, so it needs no
    // living State.
    if (!reply.ok) {
      if (auto self = weak.lock()) self->show({UpdateStage::Failed, {}, {}, {}});
      return;
    }
    if (quit) quit();
  });
}

void UpdateFlow::close() {
  state_->open = false;
  state_->stop();
}

}  // namespace dad
