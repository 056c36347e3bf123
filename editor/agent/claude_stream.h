#pragma once
// Claude Code's stream-json conversation: the line the panel writes for a message with
// images, and the fold of each line the program prints into the conversation record.

#include <span>
#include <string>
#include <string_view>

#include "editor/agent/agent_host.h"
#include "editor/agent/conversation.h"

namespace dad {

// {"type":"user","message":{"role":"user","content":[image blocks..., text block]}}
// with the first four attachments. Messages without images go through agent_send.
std::string claudeImageLine(std::string_view text, std::span<const ImageAttachment> attachments);

// Folds one standard-output line: the model from `system` init, assistant text (a later
// text of the same message replaces the earlier one) and tool calls, tool results from
// `user` lines, and the end of the turn with its cost from `result`. Anything else,
// and any line that is not a JSON object, leaves the record unchanged.
ConversationUpdate applyClaudeLine(Conversation conv, std::string_view line);

// A Claude Code conversation's reaction to the host's events: lines are folded, an
// error appends its message as a notice, an exit ends the conversation.
ConversationUpdate applyClaudeEvent(Conversation conv, const AgentEvent& event);

}  // namespace dad
