/*
 * Turns conversation items into short strings that tests can compare, and loads recorded fixtures
 * as lines. A conversation goes item by item through the same visitor, so its list keeps the order
 * of the items.
 */
#include "transcript.h"

#include <filesystem>
#include <fstream>
#include <stdexcept>

namespace dad::test {

namespace {

// std::visit picks the overload by the item's type. There is no catch-all, so an item kind without
// a matching overload stops the build.
struct Describe {
  std::string operator()(const UserItem& u) const {
    std::string out = "user: " + u.text;
    if (!u.attachments.empty()) out += " [" + std::to_string(u.attachments.size()) + " images]";
    return out;
  }
  std::string operator()(const AssistantItem& a) const {
    return "assistant" + (a.id ? "(" + *a.id + ")" : std::string()) + ": " + a.text;
  }
  std::string operator()(const ToolItem& t) const {
    std::string out = "tool(" + t.call.id + ") " + t.call.name + " " + std::string(toolStatusName(t.call.status));
    if (!t.call.input.empty()) out += " " + t.call.input;
    if (t.call.error) out += " !" + *t.call.error;
    return out;
  }
  std::string operator()(const NoticeItem& n) const { return "notice: " + n.text; }
};

}  // namespace

std::string describeItem(const ConversationItem& item) { return std::visit(Describe{}, item); }

std::vector<std::string> describeItems(const Conversation& conv) {
  std::vector<std::string> out;
  for (const ConversationItem& item : conv.items) out.push_back(describeItem(item));
  return out;
}

std::vector<std::string> fixtureLines(const std::string& name) {
  std::ifstream in(std::filesystem::path(DAD_AGENT_FIXTURES) / name, std::ios::binary);
  // Without this check an unopened stream would give an empty list, just like an empty fixture.
  if (!in) throw std::runtime_error("missing fixture " + name);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

}  // namespace dad::test
