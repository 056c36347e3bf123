#pragma once
// The agent panel half of the settings dialog's agent page: the status line of each
// agent program, and the probe that asks for it 600 ms after the last change of the
// switch or the paths, dropping answers a newer change has overtaken.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "editor/core/values/json.h"
#include "editor/host/host_services.h"
#include "editor/state/scheduler.h"
#include "editor/state/scoped_timer.h"
#include "editor/state/window_text.h"

namespace dad {

inline constexpr double kAgentProbeDelayMs = 600;

struct AgentProbeInput {
  bool enabled = false;
  std::string cliPath;    // as typed: not trimmed
  std::string codexPath;
  bool operator==(const AgentProbeInput&) const = default;
};

// The arguments of `agent_status`: each path only when its setting is not empty.
Json agentStatusArgs(const AgentProbeInput& input);

struct AgentStatusLine {
  std::string text;
  bool up = false;
};

// The line of one engine ("claude" or "codex") from the last report, null before any.
AgentStatusLine agentStatusLine(const Json& report, std::string_view engine, const WindowText& text);

// Asks `agent_status` inside the shell while the switch is on: 600 ms after it starts,
// after the switch turns on and after either path changes, each change restarting the
// wait. An answer is taken only while no newer change, switch-off or end came first; a
// failed call keeps the last report.
class AgentProbe {
 public:
  AgentProbe(Scheduler scheduler, InvokeLater invokeLater, std::function<void()> reported);
  AgentProbe(const AgentProbe&) = delete;
  AgentProbe& operator=(const AgentProbe&) = delete;

  // The settings as they are now; the first call counts as the page opening.
  void update(const AgentProbeInput& input);
  // The last report taken, null before the first.
  const Json& report() const { return report_; }

 private:
  void ask();

  Scheduler scheduler_;
  InvokeLater invokeLater_;
  std::function<void()> reported_;
  std::optional<AgentProbeInput> input_;
  ScopedTimer wait_;
  Json report_;
  // Renewed by every change: an answer asked before it is dropped.
  Lifetime asked_;
};

}  // namespace dad
