/*
 * Writes user messages for Claude Code and folds the JSON lines it prints into a conversation
 * record. A printed line is parsed once, its `type` picks a fold from a table, and that fold edits
 * the record in place and reports whether anything changed. Tool calls and their results come on
 * different lines and are joined by the call id, so the call has to be in the record before its
 * result is folded. Sending works the other way round: it returns the updated record with the host
 * calls to run, and runs none itself.
 */
#include "editor/agent/claude_stream.h"

#include <algorithm>
#include <utility>

#include <nlohmann/json.hpp>

#include "editor/agent/json_line.h"
#include "editor/agent/tool_input_preview.h"
#include "editor/core/values/js_value.h"

namespace dad {

namespace {

const std::string* streamTextMember(const Json& v, const char* key) {
  const Json* m = jsonMember(v, key);
  return m != nullptr && m->is_string() ? &m->get_ref<const std::string&>() : nullptr;
}

bool memberIs(const Json& v, const char* key, std::string_view text) {
  const std::string* m = streamTextMember(v, key);
  return m != nullptr && *m == text;
}

// The object elements of message.content; empty when the line has none.
std::vector<const Json*> contentBlocks(const Json& line) {
  // The pointers refer into `line`, which has to outlive the returned vector. Elements that are
  // not objects are skipped, so the folds can look up members without checking again.
  std::vector<const Json*> blocks;
  const Json* message = jsonMember(line, "message");
  const Json* content = message != nullptr ? jsonMember(*message, "content") : nullptr;
  if (content == nullptr || !content->is_array()) return blocks;
  for (const Json& block : *content) {
    if (block.is_object()) blocks.push_back(&block);
  }
  return blocks;
}

// A missing id matches nothing, so two texts without an id stay two items.
bool isAssistantWithId(const ConversationItem& item, const std::optional<std::string>& id) {
  const auto* assistant = std::get_if<AssistantItem>(&item);
  return assistant != nullptr && id && assistant->id == id;
}

// Only the last item is compared. Text for "m1" followed by more text for "m1" leaves one item
// holding the later text, but with a tool call in between the second text becomes an item of its
// own.
bool applyTextBlock(Conversation& conv, const std::optional<std::string>& messageId, const std::string& text) {
  if (!conv.items.empty() && isAssistantWithId(conv.items.back(), messageId)) {
    conv.items.back() = AssistantItem{messageId, text};
  } else {
    conv.items.emplace_back(AssistantItem{messageId, text});
  }
  return true;
}

// The call is added as Running because its outcome comes later, in a tool_result block that names
// this id. Without an id or a name nothing is added.
bool applyToolUseBlock(Conversation& conv, const Json& block) {
  const std::string* id = streamTextMember(block, "id");
  const std::string* name = streamTextMember(block, "name");
  if (id == nullptr || name == nullptr) return false;
  conv.items.emplace_back(ToolItem{ToolCall{*id, *name, toolInputPreview(jsonMember(block, "input")),
                                            ToolStatus::Running, std::nullopt}});
  return true;
}

bool applyAssistant(Conversation& conv, const Json& line) {
  const Json* message = jsonMember(line, "message");
  const std::string* idText = message != nullptr ? streamTextMember(*message, "id") : nullptr;
  const std::optional<std::string> messageId = idText != nullptr ? std::optional(*idText) : std::nullopt;
  bool changed = false;
  for (const Json* block : contentBlocks(line)) {
    const std::string* text = streamTextMember(*block, "text");
    if (memberIs(*block, "type", "text") && text != nullptr) {
      // `|=` evaluates its right side even when `changed` is already true, so later blocks are
      // still applied; `||` would skip them.
      changed |= applyTextBlock(conv, messageId, *text);
    } else if (memberIs(*block, "type", "tool_use")) {
      changed |= applyToolUseBlock(conv, *block);
    }
  }
  return changed;
}

bool applyToolResults(Conversation& conv, const Json& line) {
  bool changed = false;
  for (const Json* block : contentBlocks(line)) {
    const std::string* callId = streamTextMember(*block, "tool_use_id");
    if (!memberIs(*block, "type", "tool_result") || callId == nullptr) continue;
    const Json* isError = jsonMember(*block, "is_error");
    // Only the JSON boolean true marks an error. A missing member, false or the text "true" all
    // count as Ok.
    const ToolStatus status = isError != nullptr && *isError == true ? ToolStatus::Error : ToolStatus::Ok;
    for (ConversationItem& item : conv.items) {
      auto* tool = std::get_if<ToolItem>(&item);
      // Only a call that is still Running takes a result, so a second result for the same id
      // neither changes the status nor reports a change.
      if (tool == nullptr || tool->call.id != *callId || tool->call.status != ToolStatus::Running) continue;
      tool->call.status = status;
      noteItemEdit(conv, item);
      changed = true;
    }
  }
  return changed;
}

bool applyResult(Conversation& conv, const Json& line) {
  // The old flag is the first half of the answer: a result line that ends a running turn is a
  // change even when it has no cost.
  bool changed = std::exchange(conv.running, false);
  const Json* cost = jsonMember(line, "total_cost_usd");
  if (cost != nullptr && cost->is_number()) {
    const double value = cost->get<double>();
    // Compared before the store. A repeated result with the same cost, once the turn has ended,
    // therefore reports no change.
    changed |= conv.costUsd != value;
    conv.costUsd = value;
  }
  return changed;
}

bool applySystem(Conversation& conv, const Json& line) {
  const std::string* model = streamTextMember(line, "model");
  // An init line that repeats the known model is no change either.
  if (!memberIs(line, "subtype", "init") || model == nullptr || conv.model == *model) return false;
  conv.model = *model;
  return true;
}

using LineFold = bool (*)(Conversation&, const Json&);

struct LineKind {
  std::string_view type;
  LineFold fold;
};

constexpr LineKind kLineKinds[] = {
    {"assistant", applyAssistant},
    {"user", applyToolResults},
    {"result", applyResult},
    {"system", applySystem},
};

}  // namespace

std::string claudeImageLine(std::string_view text, std::span<const ImageAttachment> attachments) {
  Json content = Json::array();
  // `first` must not be asked for more than the span holds, hence the minimum: two attachments
  // give two blocks, six give four. The text block follows the images.
  for (const ImageAttachment& a : attachments.first(std::min(attachments.size(), kMaxAttachments))) {
    Json source = Json::object();
    source["type"] = "base64";
    source["media_type"] = a.mediaType;
    source["data"] = attachmentBase64(a);
    Json block = Json::object();
    block["type"] = "image";
    block["source"] = std::move(source);
    content.push_back(std::move(block));
  }
  Json textBlock = Json::object();
  textBlock["type"] = "text";
  textBlock["text"] = std::string(text);
  content.push_back(std::move(textBlock));
  Json message = Json::object();
  message["role"] = "user";
  message["content"] = std::move(content);
  Json line = Json::object();
  line["type"] = "user";
  line["message"] = std::move(message);
  return jsonLine(line);
}

ClaudeSendStep claudeUserMessage(Conversation conv, const ClaudeMessage& message) {
  ClaudeSendStep step{addUserItem(std::move(conv), message.text, message.attachments), {}};
  // The start call has to come before the send call in the list. Marking the record started keeps
  // the next message from starting the program again.
  if (!step.conv.started) {
    // The conversation id is passed twice because it also serves as the document id.
    step.calls.push_back(agentStartCall(
        {message.conversationId, message.conversationId, "claude", message.model, message.cliPathOverride}));
    step.conv = markStarted(std::move(step.conv));
  }
  step.calls.push_back(message.attachments.empty()
                           ? agentSendCall(message.conversationId, message.text)
                           : agentSendRawCall(message.conversationId, claudeImageLine(message.text, message.attachments)));
  return step;
}

ConversationUpdate applyClaudeLine(Conversation conv, std::string_view line) {
  const std::optional<Json> value = parseJsonObjectLine(line);
  const std::string* type = value ? streamTextMember(*value, "type") : nullptr;
  if (type == nullptr) return {std::move(conv), false};
  for (const LineKind& kind : kLineKinds) {
    if (kind.type != *type) continue;
    // The fold runs before the return moves `conv`, since it edits that same object.
    const bool changed = kind.fold(conv, *value);
    return {std::move(conv), changed};
  }
  return {std::move(conv), false};
}

ConversationUpdate applyClaudeEvent(Conversation conv, const AgentEvent& event) {
  if (const auto* line = std::get_if<AgentLineEvent>(&event)) return applyClaudeLine(std::move(conv), line->line);
  if (const auto* error = std::get_if<AgentErrorEvent>(&event)) {
    return {addFailureNotice(std::move(conv), error->message), true};
  }
  // With the other two kinds handled above, this is an exit. The flags are read before `conv` is
  // moved; an exit for a conversation neither running nor started reports no change.
  const bool changed = conv.running || conv.started;
  return {conversationExited(std::move(conv)), changed};
}

}  // namespace dad
