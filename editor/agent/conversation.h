#pragma once
// One agent conversation as the panel shows it: the transcript and a few flags. Every
// operation takes the record by value and answers the new one, so callers move the
// record through and a panel redraws only when `changed` says so.

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace dad {

struct ImageAttachment {
  std::string mediaType;  // one of attachmentTypes
  // The file's bytes in standard Base64 without line breaks, shared: images run to
  // megabytes and the records holding them are copied at every step.
  std::shared_ptr<const std::string> base64;
  bool operator==(const ImageAttachment& other) const;  // compares the texts
};
ImageAttachment imageAttachment(std::string mediaType, std::string base64);
// The Base64 text; empty when there is none.
const std::string& attachmentBase64(const ImageAttachment& attachment);

// The accepted image types, in the order the file picker lists them.
inline constexpr std::array<std::string_view, 4> attachmentTypes = {"image/png", "image/jpeg",
                                                                    "image/webp", "image/gif"};
// At most this many images go with one message.
inline constexpr std::size_t kMaxAttachments = 4;

enum class ToolStatus { Running, Ok, Error };
// "running", "ok", "error".
std::string_view toolStatusName(ToolStatus status);

struct ToolCall {
  std::string id;
  std::string name;   // as the program reports it
  std::string input;  // preview of the arguments (toolInputPreview)
  ToolStatus status = ToolStatus::Running;
  std::optional<std::string> error;  // Codex's failure text
  bool operator==(const ToolCall&) const = default;
};

struct UserItem {
  std::string text;
  std::vector<ImageAttachment> attachments;  // empty when there were none
  bool operator==(const UserItem&) const = default;
};
struct AssistantItem {
  std::optional<std::string> id;  // the message id, when the program gave one
  std::string text;
  bool operator==(const AssistantItem&) const = default;
};
struct ToolItem {
  ToolCall call;
  bool operator==(const ToolItem&) const = default;
};
// An error or failure shown in the transcript.
struct NoticeItem {
  std::string text;
  bool operator==(const NoticeItem&) const = default;
};

using ConversationItem = std::variant<UserItem, AssistantItem, ToolItem, NoticeItem>;

std::uint64_t newConversationRecord();

struct Conversation {
  std::vector<ConversationItem> items;  // oldest first
  bool running = false;                 // a turn is in progress
  bool started = false;                 // the program has been started for it
  std::optional<double> costUsd;        // the cost last reported
  std::optional<std::string> model;     // the model name to show
  std::optional<std::string> effort;    // the reasoning effort to show (Codex)
  // A view that saw this record before redraws only the items past the last it saw,
  // unless an earlier item changed since: the record is told apart from other tabs'
  // by `record`, and every change to an item before the last counts in `earlierEdits`.
  // Appending or changing the last item needs no count. Neither takes part in ==.
  std::uint64_t record = newConversationRecord();
  std::uint64_t earlierEdits = 0;
  bool operator==(const Conversation& other) const;
};
// Counts a change to `item` of conv's items when it is not the last.
void noteItemEdit(Conversation& conv, const ConversationItem& item);

// A step's new record, and whether it differs from the one given.
struct ConversationUpdate {
  Conversation conv;
  bool changed = false;
};

Conversation emptyConversation();
Conversation markStarted(Conversation conv);
// Appends the user's message and marks a turn running.
Conversation addUserItem(Conversation conv, std::string text, std::vector<ImageAttachment> attachments);
Conversation stopRunning(Conversation conv);
// The program ended: neither running nor started.
Conversation conversationExited(Conversation conv);
// Appends the notice and ends the conversation, so the next message starts it again.
Conversation addFailureNotice(Conversation conv, std::string text);

// "data:{mediaType};base64,{base64}".
std::string attachmentDataUrl(const ImageAttachment& attachment);

}  // namespace dad
