/*
 * Holds the agent panel's decisions as functions that keep no state: which engine is usable, what
 * the transcript and status line show, and which files and messages are accepted. The engine
 * functions start from the status report; engineStatusOf picks one engine's part, and
 * availability, login and path problems are read from that. Many texts are returned as keys rather
 * than as wording. The transcript functions turn a conversation into rows that refer to its items
 * by index. The remaining helpers clean, cut and format text for display.
 */
#include "editor/state/agent/agent_panel_rules.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>

#include <nlohmann/json.hpp>

#include "editor/agent/model_labels.h"
#include "editor/core/values/js_value.h"

namespace dad {

namespace {

// Claude first, Codex second: engineFacts picks the entry by that position.
constexpr std::array<EngineFacts, 2> kEngineFacts = {{
    {"Claude Code", "npm install -g @anthropic-ai/claude-code", "/usr/local/bin/claude",
     "https://docs.anthropic.com/en/docs/claude-code/setup", "$ claude", "agent.cliPath"},
    {"Codex", "npm install -g @openai/codex", "/usr/local/bin/codex", "https://developers.openai.com/codex/cli",
     "$ codex", "agent.codexPath"},
}};

const std::string* textOf(const Json& v, const char* key) {
  const Json* m = jsonMember(v, key);
  return m != nullptr && m->is_string() ? &m->get_ref<const std::string&>() : nullptr;
}

// A JSON null counts as not set, just like a missing member.
bool isSet(const Json* v) { return v != nullptr && !v->is_null(); }

}  // namespace

std::string_view engineId(AgentEngine engine) { return engine == AgentEngine::Codex ? "codex" : "claude"; }

std::optional<AgentEngine> engineFromId(std::string_view id) {
  if (id == "claude") return AgentEngine::Claude;
  if (id == "codex") return AgentEngine::Codex;
  return std::nullopt;
}

const EngineFacts& engineFacts(AgentEngine engine) { return kEngineFacts[engine == AgentEngine::Codex ? 1 : 0]; }

std::optional<Json> engineStatusOf(const Json& report, AgentEngine engine) {
  if (!report.is_object()) return std::nullopt;
  if (engine == AgentEngine::Codex) {
    const Json* codex = jsonMember(report, "codex");
    return codex != nullptr && codex->is_object() ? std::optional(*codex) : std::nullopt;
  }
  // Without a "claude" object the status is put together from the top-level "cli" and "auth", with
  // null for whichever is missing. Codex has no such fallback.
  if (const Json* claude = jsonMember(report, "claude"); claude != nullptr && claude->is_object()) return *claude;
  Json status = Json::object();
  const Json* cli = jsonMember(report, "cli");
  const Json* auth = jsonMember(report, "auth");
  status["cli"] = cli != nullptr ? *cli : Json(nullptr);
  status["auth"] = auth != nullptr ? *auth : Json(nullptr);
  return status;
}

// The checks go from outside in: no report yet means Checking, then a missing program wins over a
// missing login. A report without the engine's part counts as NoCli.
Availability engineAvailability(const std::optional<Json>& report, AgentEngine engine) {
  if (!report) return Availability::Checking;
  const std::optional<Json> status = engineStatusOf(*report, engine);
  if (!status || !isSet(jsonMember(*status, "cli"))) return Availability::NoCli;
  const Json* auth = jsonMember(*status, "auth");
  const Json* loggedIn = auth != nullptr ? jsonMember(*auth, "loggedIn") : nullptr;
  // Compared with the JSON value true, so a text "true" or a number 1 does not count as logged in.
  return loggedIn != nullptr && *loggedIn == true ? Availability::Ready : Availability::NoLogin;
}

std::optional<Json> engineAuth(const std::optional<Json>& report, AgentEngine engine) {
  if (!report) return std::nullopt;
  const std::optional<Json> status = engineStatusOf(*report, engine);
  const Json* auth = status ? jsonMember(*status, "auth") : nullptr;
  return auth != nullptr && auth->is_object() ? std::optional(*auth) : std::nullopt;
}

std::optional<std::string_view> enginePathProblemKey(const std::optional<Json>& report, AgentEngine engine) {
  static constexpr std::pair<std::string_view, std::string_view> kKeys[] = {
      {"missing", "agent.pathMissing"}, {"folder", "agent.pathFolder"}, {"notProgram", "agent.pathNotProgram"},
      {"tooMuchOutput", "agent.programTooMuchOutput"}};
  if (!report) return std::nullopt;
  const std::optional<Json> status = engineStatusOf(*report, engine);
  const Json* problem = status ? jsonMember(*status, "pathProblem") : nullptr;
  if (problem == nullptr || !problem->is_string()) return std::nullopt;
  for (const auto& [name, key] : kKeys)
    if (*problem == name) return key;
  // A problem name that is not in the table gives no message.
  return std::nullopt;
}

std::string_view claudeModelLabelKey(std::string_view model) {
  if (model == "fable") return "agent.modelFable";
  if (model == "opus") return "agent.modelOpus";
  if (model == "sonnet") return "agent.modelSonnet";
  if (model == "haiku") return "agent.modelHaiku";
  return "agent.modelDefault";
}

// "mcp__dadoderov__quv_describe" becomes "quv_describe". Names with neither prefix pass unchanged.
std::string toolChipName(std::string_view name) {
  for (std::string_view prefix : {"mcp__dadoderov__", "mcp__dadoderov-dev__"})
    if (name.starts_with(prefix)) return std::string(name.substr(prefix.size()));
  return std::string(name);
}

std::string toolChipDetail(const ToolCall& call) {
  // A failed call without an error text falls back to showing its input.
  if (call.status == ToolStatus::Error && call.error && !call.error->empty()) return *call.error;
  return call.input;
}

std::vector<TranscriptRow> transcriptRows(const Conversation& conv) { return transcriptRows(conv, 0, false); }

// Builds the rows from item `from` on, so a caller can redo just the tail. `toolBefore` tells
// whether the skipped items held a tool call; without it the captions could be missing at the end.
std::vector<TranscriptRow> transcriptRows(const Conversation& conv, std::size_t from, bool toolBefore) {
  std::vector<TranscriptRow> rows;
  bool anyTool = toolBefore;
  for (std::size_t i = from; i < conv.items.size(); ++i) {
    const ConversationItem& item = conv.items[i];
    TranscriptRow row;
    // The index counts from the start of the conversation, not from `from`.
    row.item = i;
    if (std::holds_alternative<UserItem>(item)) row.kind = TranscriptRowKind::User;
    if (std::holds_alternative<AssistantItem>(item)) {
      row.kind = TranscriptRowKind::Assistant;
      // While running, the caret goes to a last item that is an assistant message. The waiting row
      // below covers the other case, so at most one row has a caret.
      row.caret = conv.running && i + 1 == conv.items.size();
    }
    if (std::holds_alternative<ToolItem>(item)) {
      row.kind = TranscriptRowKind::Tool;
      anyTool = true;
    }
    if (std::holds_alternative<NoticeItem>(item)) row.kind = TranscriptRowKind::Notice;
    rows.push_back(std::move(row));
  }
  if (conv.running && (conv.items.empty() || !std::holds_alternative<AssistantItem>(conv.items.back()))) {
    TranscriptRow waiting;
    waiting.kind = TranscriptRowKind::Assistant;
    waiting.item = conv.items.size();  // past the items: an empty bubble
    waiting.caret = true;
    rows.push_back(std::move(waiting));
  }
  // The captions wait until the run is over, and they need at least one tool call.
  if (!conv.running && anyTool) {
    for (const char* key : {"agent.captionUndo", "agent.captionProvenance"}) {
      TranscriptRow caption;
      caption.kind = TranscriptRowKind::Caption;
      caption.captionKey = key;
      rows.push_back(std::move(caption));
    }
  }
  return rows;
}

std::string fixedTwo(double value) {
  // Infinity and NaN have no two decimals, so they get their JavaScript number text.
  if (!std::isfinite(value)) return jsNumberToString(value);
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.2f", value);
  // An exact tie goes away from zero, as toFixed has it; printf rounds it to even.
  // A long double holds a double times 100 exactly.
  const long double scaled = std::fabs(static_cast<long double>(value)) * 100.0L;
  // 0.125 scales to exactly 12.5, so it is a tie: printf gives "0.12", and this step writes 13 /
  // 100 as "0.13". The scaled value has lost its sign, which is why the minus is put back by hand.
  if (scaled - std::floor(scaled) == 0.5L) {
    const long double up = (std::floor(scaled) + 1.0L) / 100.0L;
    std::snprintf(buffer, sizeof buffer, "%s%.2Lf", value < 0 ? "-" : "", up);
  }
  return buffer;
}

std::string agentStatusLine(AgentEngine engine, const std::optional<Json>& auth, const Conversation& conv) {
  const Json* loggedIn = auth ? jsonMember(*auth, "loggedIn") : nullptr;
  // Without a confirmed login the line is empty, whatever the conversation holds.
  if (loggedIn == nullptr || *loggedIn != true) return {};
  std::string line;
  if (engine == AgentEngine::Codex) {
    const std::string* method = textOf(*auth, "method");
    line = method != nullptr && *method == "api-key" ? "Codex · API" : "Codex · ChatGPT";
    if (conv.model) line += " · " + *conv.model;
    if (conv.effort) line += " · " + *conv.effort;
    return line;
  }
  const Json* methodValue = jsonMember(*auth, "authMethod");
  // An auth method that is set and is not the subscription one means paying per use. A missing
  // method does not, so no cost appears then.
  const bool paysPerUse = isSet(methodValue) && !(methodValue->is_string() && *methodValue == kClaudeSubscriptionAuth);
  line = "Claude Code";
  // The plan name wins over "API": a plan of "max" gives "Claude Code · Max". The cost below still
  // depends on paysPerUse alone.
  if (const std::string* plan = textOf(*auth, "subscriptionType"); plan != nullptr && !plan->empty()) {
    std::string label = *plan;
    label[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(label[0])));
    line += " · " + label;
  } else if (paysPerUse) {
    line += " · API";
  }
  if (conv.model) line += " · " + modelFamilyLabel(*conv.model);
  if (paysPerUse && conv.costUsd) line += " · $" + fixedTwo(*conv.costUsd);
  return line;
}

// Sorts the offered files into those taken, as indexes into `files`, and a note about the refused.
// The note holds one key, so with several refusals the last one is told; it stays empty when all
// files are taken.
AttachmentIntake takeAttachments(std::size_t pending, const std::vector<AttachmentCandidate>& files, bool running,
                                 std::optional<std::string> currentNote) {
  AttachmentIntake intake;
  // During a run no file is taken, and the note already shown is kept.
  if (running) {
    intake.noteKey = std::move(currentNote);
    return intake;
  }
  for (std::size_t i = 0; i < files.size(); ++i) {
    const AttachmentCandidate& f = files[i];
    if (!f.plainFile) {
      intake.noteKey = "agent.attachNotFile";
    } else if (std::find(attachmentTypes.begin(), attachmentTypes.end(), f.mediaType) == attachmentTypes.end()) {
      intake.noteKey = "agent.attachUnsupported";
    } else if (f.size > kMaxAttachmentBytes) {
      intake.noteKey = "agent.attachTooLarge";
    } else if (pending + intake.taken.size() >= kMaxAttachments) {
      intake.noteKey = "agent.attachLimit";
    } else {
      intake.taken.push_back(i);
    }
  }
  return intake;
}

// Goes by the last dot and ignores case: "a.b.PNG" is a PNG. A name without a dot gets the general
// type at the end.
std::string mediaTypeOfFileName(std::string_view fileName) {
  const std::size_t dot = fileName.rfind('.');
  std::string ext = dot == std::string_view::npos ? std::string() : std::string(fileName.substr(dot + 1));
  std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  if (ext == "png") return "image/png";
  if (ext == "jpg" || ext == "jpeg") return "image/jpeg";
  if (ext == "webp") return "image/webp";
  if (ext == "gif") return "image/gif";
  return "application/octet-stream";
}

// Drops escape sequences and keeps all other bytes, so a red "hi" written as ESC "[31mhi" ESC
// "[0m" comes out as "hi". A sequence that is never closed swallows the rest of the text.
std::string withoutTerminalCodes(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\x1b') {
      out.push_back(text[i]);
      continue;
    }
    if (i + 1 < text.size() && text[i + 1] == '[') {
      // CSI: parameters and intermediates up to a final byte in @..~
      std::size_t j = i + 2;
      while (j < text.size() && !(text[j] >= '@' && text[j] <= '~')) ++j;
      // Stands on the final byte, which the loop's own step then skips.
      i = j;
    } else if (i + 1 < text.size() && text[i + 1] == ']') {
      // OSC: up to BEL or ESC backslash
      std::size_t j = i + 2;
      while (j < text.size() && text[j] != '\a' && !(text[j] == '\x1b' && j + 1 < text.size() && text[j + 1] == '\\'))
        ++j;
      // ESC backslash is two bytes long, so one more is skipped than for BEL.
      i = j < text.size() && text[j] == '\x1b' ? j + 1 : j;
    } else {
      ++i;  // a two-byte escape
    }
  }
  return out;
}

EnterMeaning enterMeaning(bool shift, bool composing) {
  // Enter belongs to the text being composed here, even with shift held.
  if (composing) return EnterMeaning::Ignore;
  return shift ? EnterMeaning::NewLine : EnterMeaning::Send;
}

std::optional<std::string> sendableText(std::string_view text, bool running) {
  if (running) return std::nullopt;
  // Trimmed before measuring, so surrounding blanks do not count against the limit, which is in
  // bytes rather than characters.
  std::string trimmed = jsTrim(text);
  if (trimmed.empty() || trimmed.size() > kMaxMessageBytes) return std::nullopt;
  return trimmed;
}

// Gives the longest length within `room` that does not cut a UTF-8 character. For "aé", three
// bytes, and room 2, byte 2 is a continuation, so the result is 1 and just "a" fits.
std::size_t fittingBytes(std::string_view text, std::size_t room) {
  if (text.size() <= room) return text.size();
  std::size_t end = room;
  // Back over continuation bytes to the start of the character that would be split.
  while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
  return end;
}

ShownText shownTranscriptText(std::string_view text, bool expanded) {
  if (expanded || text.size() <= kShownItemBytes) return {text, 0};
  const std::size_t end = fittingBytes(text, kShownItemBytes);
  // The second value is the number of bytes left out; it is 0 when the whole text is shown.
  return {text.substr(0, end), text.size() - end};
}

}  // namespace dad
