/*
 * Holds the transcript steps: adding a user message sets running, and stopping, exiting or failing
 * clears it. A failure appends its notice and then goes through the exit step. Exit leaves the
 * items, cost, model and record number alone, so the transcript is still there when the program
 * starts again.
 */
#include "editor/agent/conversation.h"

#include <atomic>
#include <utility>

namespace dad {

std::string_view toolStatusName(ToolStatus status) {
  switch (status) {
    case ToolStatus::Running: return "running";
    case ToolStatus::Ok: return "ok";
    case ToolStatus::Error: return "error";
  }
  return "running";
}

std::uint64_t newConversationRecord() {
  // Pre-increment makes the first number 1, and the atomic keeps numbers distinct across threads.
  // A copied Conversation keeps the number it had.
  static std::atomic<std::uint64_t> next{0};
  return ++next;
}

bool Conversation::operator==(const Conversation& other) const {
  return items == other.items && running == other.running && started == other.started && costUsd == other.costUsd &&
         model == other.model && effort == other.effort;
}

void noteItemEdit(Conversation& conv, const ConversationItem& item) {
  // The test is by address, so item must refer into conv.items itself; a copy of the last item
  // would count as an earlier edit.
  if (conv.items.empty() || &item != &conv.items.back()) ++conv.earlierEdits;
}

Conversation emptyConversation() { return {}; }

Conversation markStarted(Conversation conv) {
  conv.started = true;
  return conv;
}

Conversation addUserItem(Conversation conv, std::string text, std::vector<ImageAttachment> attachments) {
  conv.items.emplace_back(UserItem{std::move(text), std::move(attachments)});
  conv.running = true;
  return conv;
}

Conversation stopRunning(Conversation conv) {
  conv.running = false;
  return conv;
}

Conversation conversationExited(Conversation conv) {
  conv.running = false;
  conv.started = false;
  return conv;
}

Conversation addFailureNotice(Conversation conv, std::string text) {
  conv.items.emplace_back(NoticeItem{std::move(text)});
  return conversationExited(std::move(conv));
}

ImageAttachment imageAttachment(std::string mediaType, std::string base64) {
  return {std::move(mediaType), std::make_shared<const std::string>(std::move(base64))};
}

const std::string& attachmentBase64(const ImageAttachment& attachment) {
  // Static, so the reference returned for a null pointer stays valid after the call.
  static const std::string empty;
  return attachment.base64 ? *attachment.base64 : empty;
}

bool ImageAttachment::operator==(const ImageAttachment& other) const {
  // A null pointer and an empty text compare equal here.
  return mediaType == other.mediaType && attachmentBase64(*this) == attachmentBase64(other);
}

std::string attachmentDataUrl(const ImageAttachment& attachment) {
  return "data:" + attachment.mediaType + ";base64," + attachmentBase64(attachment);
}

}  // namespace dad
