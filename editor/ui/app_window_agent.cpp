// The frame's agent chat: the panel's state over the host's agent commands (or the
// replaying stand-in that DADODEROV_AGENT_MOCK names), its tab in the dock while
// agent.enabled is on, with a dot while a conversation runs.

#include <cstdio>
#include <cstdlib>

#include <QDesktopServices>
#include <QFileDialog>
#include <QUrl>

#include <nlohmann/json.hpp>

#include "editor/core/command_reply.h"
#include "editor/mcp/bridge_methods.h"
#include "editor/state/agent/agent_panel_state.h"
#include "editor/ui/agent_panel.h"
#include "editor/ui/app_window.h"
#include "editor/ui/dock.h"
#include "editor/ui/side_panel.h"

namespace dad {

namespace {

std::optional<std::string> mockStatusFromEnvironment() {
  const char* name = std::getenv(kAgentMockVariable);
  return name != nullptr && *name != '\0' ? std::optional<std::string>(name) : std::nullopt;
}

void logLine(std::string_view line) { std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data()); }

}  // namespace

void AppWindow::buildAgentPanel() {
  // The stand-in's canned edit goes through the agents' own tools, so it lands as theirs would.
  MockToolCall tools = [this](const std::string& tool, const Json& args) -> Json {
    try {
      return handleBridgeMethod(editing_->bridgeHost(), BridgeServices{}, "callTool", Json{{"name", tool}, {"args", args}});
    } catch (const std::exception& e) {
      return Json{{"content", Json::array({{{"type", "text"}, {"text", e.what()}}})}, {"isError", true}};
    }
  };
  agent_ = std::make_unique<AgentPanelState>(
      selectAgentBackend(args_.host, args_.scheduler, mockStatusFromEnvironment(), logLine, std::move(tools)), logLine);
  AgentPanelHooks hooks;
  hooks.readSetting = [this](std::string_view key) {
    const Json value = args_.settings.get(key);
    return value.is_string() ? value.get<std::string>() : std::string();
  };
  hooks.writeSetting = [this](std::string_view key, const std::string& value) { args_.settings.setSetting(key, value); };
  // Only the two fixed install guides come here; the shell's deep-link command takes no web pages.
  hooks.openLink = [](const std::string& url) {
    if (!QDesktopServices::openUrl(QUrl(QString::fromStdString(url)))) logLine("agent: failed to open url");
  };
  if (insideShell(args_.host))
    hooks.clipboardFileStatus = [this]() -> Json {
      const CommandReply reply = args_.host.invoke("clipboard_file_status", Json::object());
      return reply.ok ? reply.value : Json();
    };
  if (args_.host.dialogs.openFiles)
    hooks.pickFiles = [this](std::function<void(std::vector<std::string>)> answer) {
      args_.host.dialogs.openFiles({{"Images", {"png", "jpg", "jpeg", "webp", "gif"}}}, std::move(answer));
    };
  hooks.scheduler = args_.scheduler;
  agentChanged_ = agent_->changed().connect([this] {
    // Only the dock's dot depends on the chat; the panel follows the state itself.
    if (agent_->running() != agentRunning_) {
      agentRunning_ = agent_->running();
      side_->refresh();
    }
  });
  // The panel is built when its tab first shows, with agent.enabled on.
  side_->dock()->addPanel("agent", "agent.title", DockPanelBuilder([this, hooks = std::move(hooks)]() -> QWidget* {
    agentPanel_ = new AgentPanel(*agent_, [this](std::string_view key, const std::vector<std::string>& a) { return text(key, a); },
                                 hooks, side_->dock()->contentParent());
    return agentPanel_;
  }), [this] {
    const Json on = args_.settings.get("agent.enabled");
    return DockTabStatus{on.is_boolean() && on.get<bool>(), std::nullopt, agent_->running()};
  });
}

void AppWindow::syncAgentInputs() {
  if (!agent_) return;
  AgentPanelInputs inputs;
  const Json on = args_.settings.get("agent.enabled");
  inputs.enabled = on.is_boolean() && on.get<bool>();
  const Json cli = args_.settings.get("agent.cliPath");
  const Json codex = args_.settings.get("agent.codexPath");
  inputs.cliPath = cli.is_string() ? cli.get<std::string>() : std::string();
  inputs.codexPath = codex.is_string() ? codex.get<std::string>() : std::string();
  inputs.activeTabId = tabs_->activeTabId;
  for (const Tab& tab : tabs_->tabs) inputs.tabIds.push_back(tab.id);
  if (inputs != agent_->inputs()) agent_->setInputs(std::move(inputs));
}

}  // namespace dad
