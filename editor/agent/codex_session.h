#pragma once
// One Codex app-server conversation as a record, and every step of it as a pure
// function: the record and an input in, the new record and the lines to write out.
// The lines carry no line ending; they go out through agent_send_raw.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "editor/agent/conversation.h"

namespace dad {

enum class CodexPhase { Boot, Initializing, ListingModels, Idle, StartingThread, Ready };
// "boot", "initializing", "listingModels", "idle", "startingThread", "ready".
std::string_view codexPhaseName(CodexPhase phase);

// What a request id awaits.
enum class CodexRequestKind { Initialize, ModelList, ThreadStart, TurnStart, Interrupt };

struct CodexModel {
  std::string id;
  std::string displayName;  // the program's, else the id
  std::string description;  // empty when the program gives none
  bool isDefault = false;
  std::optional<std::string> defaultReasoningEffort;
  std::vector<std::string> efforts;
  bool operator==(const CodexModel&) const = default;
};

// A message waiting for the thread.
struct QueuedMessage {
  std::string text;
  std::vector<ImageAttachment> attachments;
  bool operator==(const QueuedMessage&) const = default;
};

struct CodexSession {
  Conversation conv;
  CodexPhase phase = CodexPhase::Boot;
  std::optional<std::string> threadId;
  std::optional<std::string> turnId;
  std::int64_t nextId = 1;  // request ids start at 1 for each program run
  std::map<std::int64_t, CodexRequestKind> pending;
  std::vector<QueuedMessage> queue;
  std::optional<std::string> documentId;
  std::optional<std::string> model;
  std::optional<std::string> effort;
  std::optional<std::string> folder;  // the program's working folder, the thread's too
  bool eager = false;  // started ahead of the first message: list the models first
  std::optional<std::vector<CodexModel>> models;
  bool operator==(const CodexSession&) const = default;
};

struct CodexStep {
  CodexSession session;
  std::vector<std::string> lines;  // in the order they are to be written
};

// The model and effort the user picked for a message; each only when set.
struct CodexChoice {
  std::optional<std::string> model;
  std::optional<std::string> effort;
};

// The first message's start: initialize, then the thread. The model is the given one,
// else the record's.
CodexStep beginCodex(CodexSession s, std::optional<std::string> documentId, std::optional<std::string> model,
                     std::string_view clientVersion);
// A start ahead of any message: initialize, then the model list.
CodexStep beginCodexEager(CodexSession s, std::optional<std::string> documentId, std::string_view clientVersion);
// Adds the user item; starts a turn when the thread is ready, else queues the message
// (and asks for the thread when the session is idle).
CodexStep codexUserMessage(CodexSession s, std::string text, std::optional<CodexChoice> choice,
                           std::vector<ImageAttachment> attachments);
// Stops showing the turn as running; interrupts it once its id is known.
CodexStep codexInterrupt(CodexSession s);
// The program ended: back to boot, keeping the transcript, the document and the models.
CodexSession codexExited(CodexSession s);
// The program failed, or could not start: a notice, and the queue is dropped.
CodexSession codexFailed(CodexSession s, std::string text);
// One line of the program's output: requests are answered, notifications and responses
// folded; anything else is ignored.
CodexStep applyCodexLine(CodexSession s, std::string_view line);

}  // namespace dad
