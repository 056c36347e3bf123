#pragma once
// Test helpers: a conversation item as one short line of text, and the recorded
// transcripts under fixtures/.

#include <string>
#include <vector>

#include "editor/agent/conversation.h"

namespace dad::test {

// "user: hi [2 images]", "assistant(msg_1): Hello", "assistant: text" (no id),
// "tool(call_1) quv_describe ok {...}" with " !message" for an error text,
// "notice: text".
std::string describeItem(const ConversationItem& item);
std::vector<std::string> describeItems(const Conversation& conv);

// The fixture's lines, empty ones included, without their endings.
std::vector<std::string> fixtureLines(const std::string& name);

}  // namespace dad::test
