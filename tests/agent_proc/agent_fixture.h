#pragma once
// A host with the agent commands, a sink that records the agent events, and the fake
// programs' folder.

#include <stdlib.h>

#include <csignal>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "editor/core/command_reply.h"
#include "src/agent_proc/agent_table.h"
#include "src/batch/batch_table.h"
#include "src/lib/app_state.h"
#include "src/lib/command_table.h"
#include "src/servers/server_table.h"

namespace dad::host::testing {

#ifdef DAD_AGENT_HOME_BASE
// The programs' work folder goes under the build folder, never the user's own data;
// set before any test, so that the editors these tests start inherit it too.
inline const bool dataHomeSet = [] { return ::setenv("XDG_DATA_HOME", DAD_AGENT_HOME_BASE "/data", 1) == 0; }();
#endif

inline std::string fake(const std::string& name) { return std::string(DAD_AGENT_FAKES) + "/" + name; }

inline std::unique_ptr<AppState> makeAgentApp(std::uint16_t mcpPort = 20514, bool batchMode = false) {
  // The editor ignores SIGPIPE from its start; so does this test program.
  std::signal(SIGPIPE, SIG_IGN);
  CommandRows rows = commandTable(joinRows(joinRows(batchCommands(std::nullopt), serverCommands()), agentCommands()));
  auto app = std::make_unique<AppState>(batchMode, generateAppContext(rows), std::move(rows));
  app->mcp.port = mcpPort;
  return app;
}

struct Event {
  std::string name;
  Json payload;
  std::string text() const { return name + " " + payload.dump(); }
};

class EventLog {
 public:
  // The sink holds the record itself: an event already on its way when the log goes
  // (emitEvent calls a copy of the sink) lands there, not in freed memory.
  explicit EventLog(AppState& app) : app_(app), record_(std::make_shared<Record>()) {
    attachEvents(app.events, [record = record_](std::string_view name, Json payload) -> std::optional<std::string> {
      std::lock_guard guard(record->lock);
      if (name == "agent:exit") record->exited.insert(payload.value("conversationId", ""));
      record->events.push_back({std::string(name), std::move(payload)});
      record->wake.notify_all();
      return std::nullopt;
    });
  }
  ~EventLog() { attachEvents(app_.events, {}); }

  std::vector<Event> events() {
    std::lock_guard guard(lock_);
    return events_;
  }
  // Waits for the `agent:exit` of the conversation; the events up to it.
  std::vector<Event> untilExit(const std::string& id, std::chrono::milliseconds limit = std::chrono::seconds(20)) {
    std::unique_lock guard(lock_);
    wake_.wait_for(guard, limit, [&] { return hasExit(id); });
    return events_;
  }
  // Waits until an `agent:line` of the conversation is a JSON-RPC answer with that id.
  std::optional<Json> waitForAnswer(const std::string& conversation, int id,
                                    std::chrono::milliseconds limit = std::chrono::seconds(30)) {
    std::unique_lock guard(lock_);
    std::optional<Json> found;
    wake_.wait_for(guard, limit, [&] {
      for (const auto& e : events_) {
        if (e.name != "agent:line" || e.payload["conversationId"] != conversation) continue;
        Json line = Json::parse(e.payload["line"].get<std::string>(), nullptr, false);
        if (line.is_object() && line.contains("id") && line["id"] == id) found = line;
      }
      return found.has_value();
    });
    return found;
  }
  bool waitFor(std::size_t count, std::chrono::milliseconds limit = std::chrono::seconds(20)) {
    std::unique_lock guard(lock_);
    return wake_.wait_for(guard, limit, [&] { return events_.size() >= count; });
  }

 private:
  // Kept as events arrive: a scan of every event on each wake makes a flood quadratic.
  bool hasExit(const std::string& id) const { return record_->exited.contains(id); }
  struct Record {
    std::mutex lock;
    std::condition_variable wake;
    std::vector<Event> events;
    std::set<std::string> exited;
  };
  AppState& app_;
  std::shared_ptr<Record> record_;
  std::mutex& lock_ = record_->lock;
  std::condition_variable& wake_ = record_->wake;
  std::vector<Event>& events_ = record_->events;
};

// The lines of standard output an `agent:line` carried, in order.
inline std::vector<std::string> linesOf(const std::vector<Event>& events) {
  std::vector<std::string> out;
  for (const auto& e : events)
    if (e.name == "agent:line") out.push_back(e.payload["line"].get<std::string>());
  return out;
}

inline CommandReply call(AppState& app, std::string_view name, const Json& args) {
  return invokeCommandNow(app, name, args);
}

}  // namespace dad::host::testing
