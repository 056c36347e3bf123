/*
 * Turns an agent status report into one line of text per engine, and decides when to ask for a new
 * report. Each settings change goes through update, which cancels the wait and disowns earlier
 * requests before it may start a new wait; when that ends, ask sends the latest input. A
 * successful reply replaces the stored report and then calls the callback, so a listener already
 * reads the new one.
 */
#include "editor/state/files/agent_settings_rules.h"

#include <nlohmann/json.hpp>

#include "editor/core/command_reply.h"

namespace dad {

Json agentStatusArgs(const AgentProbeInput& input) {
  Json args = Json::object();
  if (!input.cliPath.empty()) args["cliPathOverride"] = input.cliPath;
  if (!input.codexPath.empty()) args["codexPathOverride"] = input.codexPath;
  return args;
}

AgentStatusLine agentStatusLine(const Json& report, std::string_view engine, const WindowText& text) {
  const auto member = report.is_object() ? report.find(engine) : report.end();
  // A null report, as before the first reply, ends here with the ellipsis, as does an engine the
  // report lacks.
  if (!report.is_object() || member == report.end() || !member->is_object()) return {"…", false};
  const auto cli = member->find("cli");
  if (cli == member->end() || !cli->is_object()) return {text("settings.agent.cliNotFound", {}), false};
  const auto version = cli->find("version");
  std::string line =
      text("settings.agent.cliDetected", {version != cli->end() && version->is_string() ? version->get<std::string>() : ""});
  const auto auth = member->find("auth");
  if (auth != member->end() && auth->is_object()) {
    const auto in = auth->find("loggedIn");
    // Only a boolean true counts as logged in; a missing or non-boolean value reads as not logged
    // in.
    const bool loggedIn = in != auth->end() && in->is_boolean() && in->get<bool>();
    line += " · " + text(loggedIn ? "settings.agent.cliLoggedIn" : "settings.agent.cliNotLoggedIn", {});
  }
  return {line, true};
}

AgentProbe::AgentProbe(Scheduler scheduler, InvokeLater invokeLater, std::function<void()> reported)
    : scheduler_(std::move(scheduler)), invokeLater_(std::move(invokeLater)), reported_(std::move(reported)) {}

void AgentProbe::update(const AgentProbeInput& input) {
  // Repeating the same input neither restarts a running wait nor drops a pending answer.
  if (input_ && *input_ == input) return;
  const bool first = !input_;
  const bool pathsChanged = input_ && (input_->cliPath != input.cliPath || input_->codexPath != input.codexPath);
  const bool switchedOn = input_ && !input_->enabled && input.enabled;
  input_ = input;
  // Done before the checks below, so switching off also discards a request in flight.
  asked_.renew();
  wait_.stop();
  // With the switch on, path edits at 0 and 400 ms give one request, at 1000 ms. A path edited
  // while it is off asks nothing until it is switched on.
  if (!invokeLater_ || !input.enabled || !(first || pathsChanged || switchedOn)) return;
  wait_.start(scheduler_, kAgentProbeDelayMs, [this] { ask(); });
}

void AgentProbe::ask() {
  invokeLater_("agent_status", agentStatusArgs(*input_), asked_.bind([this](CommandReply reply) {
    if (!reply.ok) return;
    report_ = std::move(reply.value);
    if (reported_) reported_();
  }));
}

}  // namespace dad
