#pragma once
// The agent panel's state, one conversation per document tab: which engine, model and
// effort each tab chose, whether the programs are there and signed in, the programs'
// output folded into each tab's conversation (Claude Code's stream or the Codex
// driver), and the programs started, fed, stopped and killed as tabs come and go.
// Answers come later and in any order; each lands on the tab it was asked for.

#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "editor/agent/codex_driver.h"
#include "editor/agent/conversation.h"
#include "editor/core/lifetime.h"
#include "editor/core/values/app_version.h"
#include "editor/state/agent/agent_backend.h"
#include "editor/state/agent/agent_panel_rules.h"
#include "editor/state/change_signal.h"

namespace dad {

struct AgentPanelInputs {
  bool enabled = false;
  std::string cliPath;    // agent.cliPath, as stored
  std::string codexPath;  // agent.codexPath, as stored
  std::string activeTabId;
  std::vector<std::string> tabIds;
  bool operator==(const AgentPanelInputs&) const = default;
};

class AgentPanelState {
 public:
  AgentPanelState(AgentBackend backend, AgentLog log);
  ~AgentPanelState();
  AgentPanelState(const AgentPanelState&) = delete;
  AgentPanelState& operator=(const AgentPanelState&) = delete;

  // Switching on listens and asks for the status; closed tabs' programs are killed;
  // switching off kills every program and forgets every conversation.
  void setInputs(AgentPanelInputs inputs);
  // The window goes: every started program is killed.
  void windowClosing();

  Availability availability() const { return engineAvailability(status_, engine()); }
  Availability availabilityOf(AgentEngine engine) const { return engineAvailability(status_, engine); }
  AgentEngine engine() const;
  void setEngine(AgentEngine engine);
  // The active tab's conversation holds a message of the user.
  bool engineLocked() const;
  const std::string& model() const;
  void setModel(std::string model);
  const std::string& effort() const;
  void setEffort(std::string effort);
  // Nothing until the driver published a list for the tab.
  const std::vector<CodexModel>* codexModels() const;
  void reset();
  bool checking() const { return checking_; }
  void refreshStatus();
  const std::optional<Json>& status() const { return status_; }
  std::optional<Json> auth() const { return engineAuth(status_, AgentEngine::Claude); }
  std::optional<Json> codexAuth() const { return engineAuth(status_, AgentEngine::Codex); }
  // What the last report found wrong with the engine's path, while that path is still set.
  std::optional<std::string_view> pathProblemKey(AgentEngine engine) const;
  // The active tab's; an empty one when it has none.
  const Conversation& conversation() const;
  const Conversation* conversationOf(const std::string& tabId) const;
  // Any tab's conversation runs.
  bool running() const;
  void send(const std::string& text, std::vector<ImageAttachment> attachments = {});
  void stop();

  const AgentPanelInputs& inputs() const { return inputs_; }
  ChangeSignal& changed() { return changed_; }

 private:
  struct Overrides {
    std::optional<std::string> cli;
    std::optional<std::string> codex;
  };
  Overrides overrides() const;
  const std::string& active() const { return inputs_.activeTabId; }
  AgentEngine engineOf(const std::string& id) const;
  void call(const HostCall& c, AgentReply reply);
  void start(const std::string& id, AgentEngine engine, std::optional<std::string> model, AgentReply reply);
  void killQuietly(const std::string& id);
  void apply(CodexEffects effects);
  void runInOrder(std::string id, std::vector<HostCall> calls, std::size_t from);
  void storeConversation(const std::string& id, Conversation conv);
  void forget(const std::string& id);
  void subscribe();
  void unsubscribe();
  void onLine(const std::string& id, const std::string& line);
  void onExit(const std::string& id);
  void onError(const std::string& id, const std::string& message);
  void eagerStart();
  void changedNow();

  AgentBackend backend_;
  AgentLog log_;
  AgentPanelInputs inputs_;
  std::optional<Json> status_;
  Overrides probed_;  // the paths the report was made for
  bool checking_ = false;
  std::map<std::string, Conversation> conversations_;
  std::map<std::string, AgentEngine> engines_;
  std::map<std::string, std::string> models_;
  std::map<std::string, std::string> efforts_;
  std::map<std::string, std::vector<CodexModel>> codexModels_;
  std::set<std::string> eagerInFlight_;
  std::set<std::string> eagerFailed_;  // not tried again until the status is asked again
  CodexDriver driver_{std::string(kAppVersion)};
  std::function<void()> unsubscribe_;
  ChangeSignal changed_;
  // Late answers find the state gone through this.
  Lifetime lifetime_;
  bool notifying_ = false;
};

}  // namespace dad
