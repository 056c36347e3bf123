#pragma once
// Claude Code's stream-json conversation: the line the panel writes for a message with
// images, and the fold of each line the program prints into the conversation record.

#include <span>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "editor/agent/agent_host.h"
#include "editor/agent/conversation.h"

namespace dad {

// {"type":"user","message":{"role":"user","content":[image blocks..., text block]}}
// with the first four attachments. Messages without images go through agent_send.
std::string claudeImageLine(std::string_view text, std::span<const ImageAttachment> attachments);

// One message from the panel to Claude Code.
struct ClaudeMessage {
  std::string conversationId;  // the tab's id, which is also the document id
  std::string text;
  std::vector<ImageAttachment> attachments;
  std::optional<std::string> model;  // none: the program's default
  std::optional<std::string> cliPathOverride;
};

struct ClaudeSendStep {
  Conversation conv;
  std::vector<HostCall> calls;
};

// Adds the user item; starts the program first when the conversation is not started
// (marking it started), then sends the text, or the image line when there are
// attachments. The calls run in order, each once the previous one has answered; at the
// first failure the rest are dropped and the failure's text goes to addFailureNotice,
// so the next message starts the program again.
ClaudeSendStep claudeUserMessage(Conversation conv, const ClaudeMessage& message);

// Folds one standard-output line: the model from `system` init, assistant text (a later
// text of the same message replaces the earlier one) and tool calls, tool results from
// `user` lines, and the end of the turn with its cost from `result`. Anything else,
// and any line that is not a JSON object, leaves the record unchanged.
ConversationUpdate applyClaudeLine(Conversation conv, std::string_view line);

// A Claude Code conversation's reaction to the host's events: lines are folded, an
// error appends its message as a notice, an exit ends the conversation.
ConversationUpdate applyClaudeEvent(Conversation conv, const AgentEvent& event);

}  // namespace dad
