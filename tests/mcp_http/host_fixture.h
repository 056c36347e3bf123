#pragma once
// A host state for the forwarding and server tests, with a fake editor: a sink that
// records each `mcp:request` and, when asked to, answers it through `mcp_respond` from
// a thread of its own, as the GUI thread would.

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "editor/core/command_reply.h"
#include "src/batch/batch_table.h"
#include "src/lib/app_state.h"
#include "src/lib/command_table.h"
#include "src/servers/server_table.h"

namespace dad::host::testing {

inline std::unique_ptr<AppState> makeApp() {
  CommandRows rows = commandTable(joinRows(batchCommands(std::nullopt), serverCommands()));
  return std::make_unique<AppState>(false, generateAppContext(rows), std::move(rows));
}

// Answers an event's payload; nullopt leaves the request unanswered.
using FakeTool = std::function<std::optional<Json>(const Json& event)>;

class FakeApp {
 public:
  explicit FakeApp(AppState& app, FakeTool tool = {}) : app_(app), tool_(std::move(tool)) {
    attachEvents(app.events, [this](std::string_view name, Json payload) -> std::optional<std::string> {
      std::lock_guard guard(lock_);
      if (failure_) return failure_;
      events_.push_back({std::string(name), payload});
      queue_.push_back(std::move(payload));
      wake_.notify_all();
      return std::nullopt;
    });
    thread_ = std::thread([this] { answerLoop(); });
  }
  ~FakeApp() {
    attachEvents(app_.events, {});
    {
      std::lock_guard guard(lock_);
      stopping_ = true;
      wake_.notify_all();
    }
    thread_.join();
  }

  void failEmission(std::string why) {
    std::lock_guard guard(lock_);
    failure_ = std::move(why);
  }

  struct Event {
    std::string name;
    Json payload;
  };
  std::vector<Event> events() {
    std::lock_guard guard(lock_);
    return events_;
  }

  // Waits until `count` events have arrived.
  bool waitForEvents(std::size_t count, std::chrono::milliseconds limit = std::chrono::seconds(10)) {
    std::unique_lock guard(lock_);
    return wake_.wait_for(guard, limit, [&] { return events_.size() >= count; });
  }

  // What the GUI thread does with an answer: the command, through the table.
  void respond(const Json& id, Json response) {
    invokeCommandNow(app_, "mcp_respond", Json{{"id", id}, {"response", std::move(response)}});
  }

 private:
  void answerLoop() {
    for (;;) {
      Json event;
      {
        std::unique_lock guard(lock_);
        wake_.wait(guard, [&] { return stopping_ || !queue_.empty(); });
        if (stopping_) return;
        event = std::move(queue_.front());
        queue_.pop_front();
      }
      if (!tool_) continue;
      if (auto answer = tool_(event)) respond(event["id"], std::move(*answer));
    }
  }

  AppState& app_;
  FakeTool tool_;
  std::mutex lock_;
  std::condition_variable wake_;
  std::deque<Json> queue_;
  std::vector<Event> events_;
  std::optional<std::string> failure_;
  bool stopping_ = false;
  std::thread thread_;
};

// A stand-in for the tool dispatcher: echoes the call, answers "unknown tool" for a
// name it does not know, stays silent for "quv_silent".
inline std::optional<Json> echoTools(const Json& event) {
  const Json& params = event["params"];
  if (event["method"] == "listTools") return Json{{"ok", true}, {"result", Json::array({{{"name", "quv_echo"}}})}};
  const std::string name = params.value("name", "");
  if (name == "quv_silent") return std::nullopt;
  if (name == "quv_echo")
    return Json{{"ok", true},
                {"result", {{"content", Json::array({{{"type", "text"}, {"text", params["args"].dump()}}})},
                            {"zeta", 1},
                            {"alpha", {{"y", 2}, {"x", 1}}}}}};
  if (name == "quv_malformed") return Json{{"ok", "true"}};
  return Json{{"ok", false}, {"error", "unknown tool: " + name}};
}

}  // namespace dad::host::testing
