/*
 * Keeps one agent conversation per tab id and drives the program behind it. Requests go out
 * through call(), while answers and stream events come back through handlers bound to lifetime_.
 * Events for a tab that the Codex driver owns go to driver_, whose effects apply() carries out;
 * lines for other tabs are folded straight into conversations_. Changes end in changedNow(), which
 * tries the eager Codex start before telling listeners. setInputs() with enabled set has to come
 * first: it subscribes to the events and asks for the status that the eager start waits for.
 */
#include "editor/state/agent/agent_panel_state.h"

#include <algorithm>
#include <utility>

#include <nlohmann/json.hpp>

#include "editor/agent/claude_stream.h"
#include "editor/core/values/js_value.h"

namespace dad {

namespace {

// A path of blanks counts as not set: "  /opt/codex " gives "/opt/codex", "   " gives nothing.
std::optional<std::string> trimmedPath(const std::string& path) {
  std::string trimmed = jsTrim(path);
  return trimmed.empty() ? std::nullopt : std::optional(std::move(trimmed));
}

bool holdsUserItem(const Conversation& conv) {
  return std::any_of(conv.items.begin(), conv.items.end(),
                     [](const ConversationItem& item) { return std::holds_alternative<UserItem>(item); });
}

// A static object, so conversation() can hand out a reference that outlives the call when the tab
// has no entry.
const Conversation& emptyOne() {
  static const Conversation empty;
  return empty;
}

}  // namespace

AgentPanelState::AgentPanelState(AgentBackend backend, AgentLog log)
    : backend_(std::move(backend)), log_(std::move(log)) {}

// The lifetime ends before the unsubscribing, so an answer or event arriving during the teardown
// no longer reaches this object.
AgentPanelState::~AgentPanelState() {
  lifetime_.end();
  unsubscribe();
}

AgentPanelState::Overrides AgentPanelState::overrides() const {
  return {trimmedPath(inputs_.cliPath), trimmedPath(inputs_.codexPath)};
}

// A report speaks only for the paths it was asked about. If it was made for "/a/codex" and the
// setting now reads "/b/codex", the two differ and nothing is reported until a new status arrives.
// Both sides are trimmed, so added blanks alone do not hide the problem.
std::optional<std::string_view> AgentPanelState::pathProblemKey(AgentEngine engine) const {
  const bool codex = engine == AgentEngine::Codex;
  if ((codex ? probed_.codex : probed_.cli) != (codex ? overrides().codex : overrides().cli)) return std::nullopt;
  return enginePathProblemKey(status_, engine);
}

// A tab without an entry runs Claude, so forgetting a tab also puts it back on that engine.
AgentEngine AgentPanelState::engineOf(const std::string& id) const {
  const auto it = engines_.find(id);
  return it != engines_.end() ? it->second : AgentEngine::Claude;
}

AgentEngine AgentPanelState::engine() const { return engineOf(active()); }

// Once true, setEngine, setModel and setEffort change nothing for the tab; reset() lifts this by
// forgetting the conversation.
bool AgentPanelState::engineLocked() const { return holdsUserItem(conversation()); }

const Conversation* AgentPanelState::conversationOf(const std::string& tabId) const {
  const auto it = conversations_.find(tabId);
  return it != conversations_.end() ? &it->second : nullptr;
}

const Conversation& AgentPanelState::conversation() const {
  const Conversation* conv = conversationOf(active());
  return conv != nullptr ? *conv : emptyOne();
}

bool AgentPanelState::running() const {
  return std::any_of(conversations_.begin(), conversations_.end(), [](const auto& entry) { return entry.second.running; });
}

const std::string& AgentPanelState::model() const {
  static const std::string none;
  const auto it = models_.find(active());
  return it != models_.end() ? it->second : none;
}

const std::string& AgentPanelState::effort() const {
  static const std::string none;
  const auto it = efforts_.find(active());
  return it != efforts_.end() ? it->second : none;
}

const std::vector<CodexModel>* AgentPanelState::codexModels() const {
  const auto it = codexModels_.find(active());
  return it != codexModels_.end() ? &it->second : nullptr;
}

// ---- native calls ---------------------------------------------------------------------

void AgentPanelState::call(const HostCall& c, AgentReply reply) {
  if (!backend_.call) return reply(CommandReply::failure("no agent backend"));
  backend_.call(c, lifetime_.bind([reply = std::move(reply)](CommandReply answer) {
    if (reply) reply(std::move(answer));
  }));
}

// The tab id is passed twice, and the path override is the one that belongs to the engine being
// started.
void AgentPanelState::start(const std::string& id, AgentEngine engine, std::optional<std::string> model,
                            AgentReply reply) {
  const Overrides paths = overrides();
  call(agentStartCall({id, id, std::string(engineId(engine)), std::move(model),
                       engine == AgentEngine::Codex ? paths.codex : paths.cli}),
       std::move(reply));
}

void AgentPanelState::killQuietly(const std::string& id) {
  call(agentKillCall(id), [](const CommandReply&) {});
}

// The conversation and the model list are stored before the calls go out, so an answer that
// arrives within a call already sees the new state.
void AgentPanelState::apply(CodexEffects effects) {
  if (effects.conversation) conversations_[effects.conversationId] = std::move(*effects.conversation);
  if (effects.models) codexModels_[effects.conversationId] = *effects.models;
  for (const HostCall& c : effects.calls)
    call(c, [this](const CommandReply& r) {
      if (!r.ok && log_) log_("agent: sendRaw failed");
    });
}

void AgentPanelState::storeConversation(const std::string& id, Conversation conv) { conversations_[id] = std::move(conv); }

// Drops what is kept under the id except its mark in eagerInFlight_. That start is still under
// way, and its own answer removes the mark; clearing it here would let a second start begin beside
// the first. The program is not killed here, so callers do that first, while the conversation
// still tells whether it was started.
void AgentPanelState::forget(const std::string& id) {
  driver_.drop(id);
  conversations_.erase(id);
  engines_.erase(id);
  models_.erase(id);
  efforts_.erase(id);
  codexModels_.erase(id);
  eagerFailed_.erase(id);
}

// The eager start comes first, so listeners already see what it changed. It can lead back here
// when its answer arrives at once; the marks in eagerInFlight_ and eagerFailed_ keep that from
// going round without end.
void AgentPanelState::changedNow() {
  eagerStart();
  changed_.notify();
}

// ---- status ---------------------------------------------------------------------------

void AgentPanelState::refreshStatus() {
  checking_ = true;
  Json args = Json::object();
  // These paths travel with the request and become probed_ when the answer comes, because the
  // settings may have changed in between.
  const Overrides paths = overrides();
  if (paths.cli) args["cliPathOverride"] = *paths.cli;
  if (paths.codex) args["codexPathOverride"] = *paths.codex;
  // Only the listeners are told here, to show the checking state; the eager start waits for the
  // answer.
  changed_.notify();
  call({"agent_status", std::move(args)}, [this, paths](CommandReply r) {
    probed_ = paths;
    if (r.ok && r.value.is_object()) {
      status_ = std::move(r.value);
    } else {
      // A failed request still leaves a report, with both parts null, so the panel moves from
      // checking to no program found instead of waiting on.
      status_ = Json{{"auth", nullptr}, {"cli", nullptr}};
    }
    checking_ = false;
    // Cleared before changedNow(), so that a tab whose eager start failed earlier is tried again
    // with this report.
    eagerFailed_.clear();
    changedNow();
  });
}

// ---- inputs and kills -----------------------------------------------------------------

void AgentPanelState::setInputs(AgentPanelInputs next) {
  // The new inputs are in place before anything below runs, since refreshStatus() reads its paths
  // from them.
  const AgentPanelInputs before = std::exchange(inputs_, std::move(next));
  if (inputs_.enabled && !before.enabled) {
    subscribe();
    refreshStatus();
  }
  if (!inputs_.enabled && before.enabled) {
    for (const auto& [id, conv] : conversations_)
      if (conv.started) killQuietly(id);
    // The ids are gathered first because forget() erases from the very maps being walked. Tabs
    // with only an engine chosen are included, as they have no conversation entry.
    std::set<std::string> ids;
    for (const auto& [id, conv] : conversations_) ids.insert(id);
    for (const auto& [id, e] : engines_) ids.insert(id);
    for (const std::string& id : ids) forget(id);
    unsubscribe();
  }
  if (inputs_.enabled) {
    // A tab may be known by a conversation, an engine or just a model. With tabs a and b known and
    // only b still listed, a is killed if it was started and then forgotten, while b is left as it
    // is.
    std::set<std::string> known;
    for (const auto& [id, conv] : conversations_) known.insert(id);
    for (const auto& [id, e] : engines_) known.insert(id);
    for (const auto& [id, m] : models_) known.insert(id);
    for (const std::string& id : known) {
      if (std::find(inputs_.tabIds.begin(), inputs_.tabIds.end(), id) != inputs_.tabIds.end()) continue;
      const Conversation* conv = conversationOf(id);
      if (conv != nullptr && conv->started)
        call(agentKillCall(id), [this](const CommandReply& r) {
          if (!r.ok && log_) log_("agent: kill failed");
        });
      forget(id);
    }
  }
  changedNow();
}

// The conversations stay in place; only their programs are ended.
void AgentPanelState::windowClosing() {
  if (!inputs_.enabled) return;
  for (const auto& [id, conv] : conversations_)
    if (conv.started) killQuietly(id);
}

// ---- engine, model, effort, reset -----------------------------------------------------

void AgentPanelState::setEngine(AgentEngine next) {
  const std::string& id = active();
  if (id.empty() || engineLocked()) return;
  const AgentEngine current = engineOf(id);
  if (next == current) return;
  // An eagerly started Codex program may already run although no message was sent. The driver lets
  // go of the tab first, and the conversation is erased after the started flag has been read, so
  // the program's later exit finds nothing to update.
  if (current == AgentEngine::Codex && driver_.owns(id)) {
    driver_.drop(id);
    const Conversation* conv = conversationOf(id);
    if (conv != nullptr && conv->started) killQuietly(id);
    conversations_.erase(id);
  }
  // Model, effort and model list belong to the engine being left, and the failed mark goes too so
  // that a return to Codex may start eagerly again.
  models_.erase(id);
  efforts_.erase(id);
  codexModels_.erase(id);
  eagerFailed_.erase(id);
  engines_[id] = next;
  changedNow();
}

void AgentPanelState::setModel(std::string model) {
  if (active().empty() || engineLocked()) return;
  models_[active()] = std::move(model);
  // An effort was picked for the model before; without one, send() falls back to the new model's
  // default.
  efforts_.erase(active());
  changedNow();
}

void AgentPanelState::setEffort(std::string effort) {
  if (active().empty() || engineLocked()) return;
  efforts_[active()] = std::move(effort);
  changedNow();
}

void AgentPanelState::reset() {
  const std::string id = active();
  if (id.empty()) return;
  const Conversation* conv = conversationOf(id);
  if (conv != nullptr && conv->started) killQuietly(id);
  forget(id);
  changedNow();
}

// ---- send and stop --------------------------------------------------------------------

void AgentPanelState::send(const std::string& text, std::vector<ImageAttachment> attachments) {
  const std::string trimmed = jsTrim(text);
  const std::string id = active();
  if (trimmed.empty() || id.empty()) return;
  const std::optional<std::string> chosenModel = model().empty() ? std::nullopt : std::optional(model());
  if (engineOf(id) == AgentEngine::Codex) {
    std::optional<std::string> chosenEffort = effort().empty() ? std::nullopt : std::optional(effort());
    // With a model chosen but no effort, the model's own default is sent: if its entry in the list
    // says "medium", the message goes with "medium". Without a published list the effort stays
    // unset.
    if (!chosenEffort && chosenModel) {
      if (const std::vector<CodexModel>* list = codexModels())
        for (const CodexModel& m : *list)
          if (m.id == *chosenModel) chosenEffort = m.defaultReasoningEffort;
    }
    // The phase is read before the driver takes the message, so the choice below rests on the
    // state the message found.
    const std::optional<CodexPhase> phase = driver_.phase(id);
    const bool pastBoot = phase && *phase != CodexPhase::Boot;
    apply(driver_.user(id, trimmed, CodexChoice{chosenModel, chosenEffort}, std::move(attachments)));
    // A start is needed only while the driver has no phase for the tab or is still in Boot. If an
    // eager start is in flight, its answer brings the program up, and a second start here would
    // make two for one tab.
    if (!pastBoot && !eagerInFlight_.contains(id)) {
      start(id, AgentEngine::Codex, std::nullopt, [this, id, chosenModel](CommandReply r) {
        if (!driver_.owns(id)) return;  // forgotten meanwhile
        if (r.ok) {
          apply(driver_.begin(id, id, chosenModel, agentStartFolder(r.value)));
        } else {
          apply(driver_.error(id, withoutTerminalCodes(r.error)));
        }
        changedNow();
      });
    }
    changedNow();
    return;
  }
  const Conversation current = conversationOf(id) != nullptr ? *conversationOf(id) : Conversation{};
  ClaudeSendStep step =
      claudeUserMessage(current, ClaudeMessage{id, trimmed, std::move(attachments), chosenModel, overrides().cli});
  // Stored before the calls run, because runInOrder() takes a missing conversation as a closed tab
  // and would stop after the first answer.
  storeConversation(id, std::move(step.conv));
  runInOrder(id, std::move(step.calls), 0);
  changedNow();
}

// Sends one call and waits for its answer before the next, so a failure ends the chain and leaves
// a notice. With two calls, index 0 goes out, its success sends index 1, and index 2 equals the
// size and ends it.
void AgentPanelState::runInOrder(std::string id, std::vector<HostCall> calls, std::size_t from) {
  if (from >= calls.size()) return;
  // Copied out, since the list itself moves into the answer handler below.
  const HostCall next = calls[from];
  call(next, [this, id = std::move(id), calls = std::move(calls), from](CommandReply r) mutable {
    if (conversationOf(id) == nullptr) return;  // the tab went meanwhile
    if (!r.ok) {
      conversations_[id] = addFailureNotice(conversations_[id], withoutTerminalCodes(r.error));
      changedNow();
      return;
    }
    runInOrder(std::move(id), std::move(calls), from + 1);
  });
}

void AgentPanelState::stop() {
  const std::string id = active();
  if (id.empty()) return;
  if (driver_.owns(id)) {
    apply(driver_.interrupt(id));
  } else {
    call(agentStopCall(id), [this](const CommandReply& r) {
      if (!r.ok && log_) log_("agent: stop failed");
    });
    // The conversation is updated without waiting for the answer, which is used only for logging.
    if (const Conversation* conv = conversationOf(id)) conversations_[id] = stopRunning(*conv);
  }
  changedNow();
}

// ---- the eager Codex start -------------------------------------------------------------

void AgentPanelState::eagerStart() {
  const std::string id = active();
  if (!inputs_.enabled || id.empty() || engineOf(id) != AgentEngine::Codex) return;
  if (availabilityOf(AgentEngine::Codex) != Availability::Ready) return;
  if (const Conversation* conv = conversationOf(id); conv != nullptr && conv->started) return;
  if (const std::optional<CodexPhase> phase = driver_.phase(id); phase && *phase != CodexPhase::Boot) return;
  if (eagerInFlight_.contains(id) || eagerFailed_.contains(id)) return;
  // Marked before the call, so an answer arriving within it finds the mark to remove.
  eagerInFlight_.insert(id);
  start(id, AgentEngine::Codex, std::nullopt, [this, id](CommandReply r) {
    eagerInFlight_.erase(id);
    if (!r.ok) {
      // Without this mark the changedNow() below would start the program again at once, and again
      // after each failure.
      eagerFailed_.insert(id);
      changedNow();
      return;
    }
    // While the program was starting, the tab may have closed, the panel been switched off or the
    // engine changed. The new program then has no tab to serve and is killed.
    const bool open = std::find(inputs_.tabIds.begin(), inputs_.tabIds.end(), id) != inputs_.tabIds.end();
    if (!inputs_.enabled || !open || engineOf(id) != AgentEngine::Codex) {
      killQuietly(id);
    } else {
      apply(driver_.eager(id, id, agentStartFolder(r.value)));
    }
    changedNow();
  });
}

// ---- events ---------------------------------------------------------------------------

void AgentPanelState::subscribe() {
  if (unsubscribe_ || !backend_.subscribe) return;
  AgentBackendHandlers handlers;
  handlers.onLine = lifetime_.bind([this](const std::string& id, const std::string& line) { onLine(id, line); });
  handlers.onExit = lifetime_.bind([this](const std::string& id, std::optional<int>) { onExit(id); });
  handlers.onError =
      lifetime_.bind([this](const std::string& id, const std::string& message) { onError(id, message); });
  unsubscribe_ = backend_.subscribe(std::move(handlers));
  // An empty function in place of a missing one keeps unsubscribe_ set, which is how the check
  // above knows that the handlers are registered.
  if (!unsubscribe_) unsubscribe_ = [] {};
}

void AgentPanelState::unsubscribe() {
  // Emptied before it is called, so a second call does nothing and a later subscribe() can
  // register anew.
  if (auto stop = std::exchange(unsubscribe_, nullptr)) stop();
}

void AgentPanelState::onLine(const std::string& id, const std::string& line) {
  if (driver_.owns(id)) {
    apply(driver_.line(id, line));
    changedNow();
    return;
  }
  // Folded in place: a copy of a long conversation per stream line costs more than the line.
  const auto kept = conversations_.find(id);
  const bool known = kept != conversations_.end();
  ConversationUpdate update = applyClaudeLine(known ? std::move(kept->second) : Conversation{}, line);
  // Put back even when the line changed nothing, since the conversation was moved out above and
  // would otherwise be lost. An unknown tab gets an entry only when the line did change something.
  if (known) kept->second = std::move(update.conv);
  if (!update.changed) return;
  if (!known) conversations_[id] = std::move(update.conv);
  changedNow();
}

// An exit for a tab that is already forgotten, as after a kill, is dropped without telling
// listeners.
void AgentPanelState::onExit(const std::string& id) {
  if (driver_.owns(id)) {
    apply(driver_.exit(id));
  } else if (const Conversation* conv = conversationOf(id)) {
    conversations_[id] = conversationExited(*conv);
  } else {
    return;
  }
  changedNow();
}

// Unlike an exit, an error for an unknown id creates a conversation, so the message has somewhere
// to appear.
void AgentPanelState::onError(const std::string& id, const std::string& message) {
  const std::string text = withoutTerminalCodes(message);
  if (driver_.owns(id)) {
    apply(driver_.error(id, text));
  } else {
    const Conversation* conv = conversationOf(id);
    conversations_[id] = addFailureNotice(conv != nullptr ? *conv : Conversation{}, text);
  }
  changedNow();
}

}  // namespace dad
