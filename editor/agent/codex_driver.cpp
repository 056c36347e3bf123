/*
 * Keeps one Codex session per conversation id and applies the session steps to it. Each operation
 * passes through one template that moves the stored session into a step, stores what comes back
 * and turns the step's lines into raw send calls in the same order. Operations that only make
 * sense for a running conversation check ownership first, because the template creates a session
 * that is missing.
 */
#include "editor/agent/codex_driver.h"

#include <utility>

namespace dad {

CodexDriver::CodexDriver(std::string clientVersion) : clientVersion_(std::move(clientVersion)) {}

bool CodexDriver::owns(const std::string& id) const { return sessions_.contains(id); }

std::optional<CodexPhase> CodexDriver::phase(const std::string& id) const {
  const CodexSession* s = session(id);
  return s != nullptr ? std::optional(s->phase) : std::nullopt;
}

// The map keeps its elements in place, so the pointer stays valid until this id is dropped, but
// later steps change the session behind it.
const CodexSession* CodexDriver::session(const std::string& id) const {
  const auto it = sessions_.find(id);
  return it != sessions_.end() ? &it->second : nullptr;
}

template <class Step>
CodexEffects CodexDriver::run(const std::string& id, Step step) {
  CodexSession& stored = sessions_[id];
  // Copied before the step, which moves the stored session away and leaves nothing to compare
  // with.
  const std::optional<std::vector<CodexModel>> modelsBefore = stored.models;
  CodexStep next = step(std::move(stored));
  stored = std::move(next.session);
  CodexEffects effects{id, {}, stored.conv, std::nullopt};
  // Only a list that is present and different is reported. When a step clears the list, `models`
  // stays empty, which reads the same as no change.
  if (stored.models && stored.models != modelsBefore) effects.models = stored.models;
  for (const std::string& l : next.lines) effects.calls.push_back(agentSendRawCall(id, l));
  return effects;
}

CodexEffects CodexDriver::begin(const std::string& id, std::optional<std::string> documentId,
                                std::optional<std::string> model, std::optional<std::string> folder) {
  return run(id, [&](CodexSession s) {
    // Overwrites the stored folder even when none is given, so a folder from an earlier start is
    // not kept.
    s.folder = std::move(folder);
    return beginCodex(std::move(s), std::move(documentId), std::move(model), clientVersion_);
  });
}

CodexEffects CodexDriver::eager(const std::string& id, std::optional<std::string> documentId,
                                std::optional<std::string> folder) {
  return run(id, [&](CodexSession s) {
    s.folder = std::move(folder);
    return beginCodexEager(std::move(s), std::move(documentId), clientVersion_);
  });
}

CodexEffects CodexDriver::user(const std::string& id, std::string text, std::optional<CodexChoice> choice,
                               std::vector<ImageAttachment> attachments) {
  return run(id, [&](CodexSession s) {
    return codexUserMessage(std::move(s), std::move(text), std::move(choice), std::move(attachments));
  });
}

CodexEffects CodexDriver::interrupt(const std::string& id) {
  // Without this check `run` would create a session for an unknown id, and `owns` would then
  // answer true for it.
  if (!owns(id)) return {id, {}, std::nullopt, std::nullopt};
  return run(id, [](CodexSession s) { return codexInterrupt(std::move(s)); });
}

CodexEffects CodexDriver::exit(const std::string& id) {
  if (!owns(id)) return {id, {}, std::nullopt, std::nullopt};
  return run(id, [](CodexSession s) { return CodexStep{codexExited(std::move(s)), {}}; });
}

CodexEffects CodexDriver::error(const std::string& id, std::string text) {
  if (!owns(id)) return {id, {}, std::nullopt, std::nullopt};
  return run(id, [&](CodexSession s) { return CodexStep{codexFailed(std::move(s), std::move(text)), {}}; });
}

CodexEffects CodexDriver::line(const std::string& id, std::string_view text) {
  if (!owns(id)) return {id, {}, std::nullopt, std::nullopt};
  return run(id, [&](CodexSession s) { return applyCodexLine(std::move(s), text); });
}

void CodexDriver::drop(const std::string& id) { sessions_.erase(id); }

}  // namespace dad
