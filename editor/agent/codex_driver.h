#pragma once
// The Codex conversations of the panel, one session per conversation id. Each
// operation runs one pure step and answers its effects as values: the raw lines to
// send (agent_send_raw calls, in order), the conversation to show and the model list
// when it changed. A failed agent_send_raw is the caller's to log ("agent: sendRaw
// failed"); it is not retried.

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "editor/agent/agent_host.h"
#include "editor/agent/codex_session.h"
#include "editor/core/values/app_version.h"

namespace dad {

struct CodexEffects {
  std::string conversationId;
  std::vector<HostCall> calls;
  std::optional<Conversation> conversation;       // nothing when there is no session
  std::optional<std::vector<CodexModel>> models;  // only when the list changed
};

class CodexDriver {
 public:
  explicit CodexDriver(std::string clientVersion = std::string(kAppVersion));

  bool owns(const std::string& id) const;
  std::optional<CodexPhase> phase(const std::string& id) const;
  // Nothing when there is no session.
  const CodexSession* session(const std::string& id) const;

  // These three create the session when it is missing. The folder is where the
  // program was started.
  CodexEffects begin(const std::string& id, std::optional<std::string> documentId,
                     std::optional<std::string> model = std::nullopt, std::optional<std::string> folder = std::nullopt);
  CodexEffects eager(const std::string& id, std::optional<std::string> documentId,
                     std::optional<std::string> folder = std::nullopt);
  CodexEffects user(const std::string& id, std::string text, std::optional<CodexChoice> choice,
                    std::vector<ImageAttachment> attachments);

  // These act only on an existing session; without one the effects are empty.
  CodexEffects interrupt(const std::string& id);
  CodexEffects exit(const std::string& id);
  CodexEffects error(const std::string& id, std::string text);
  // Whether a session took the line is `effects.conversation.has_value()`.
  CodexEffects line(const std::string& id, std::string_view line);

  // Forgets the session; writes nothing.
  void drop(const std::string& id);

 private:
  // Runs one step on the stored session (created when missing) and stores its result.
  template <class Step>
  CodexEffects run(const std::string& id, Step step);

  std::string clientVersion_;
  std::map<std::string, CodexSession, std::less<>> sessions_;
};

}  // namespace dad
