#pragma once
// What the agent panel's views show and what their input means, without Qt: the
// engines' fixed texts, availability from a status report, the tool chips, the status
// line, which dropped or picked files become attachments, and when Enter sends.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "editor/agent/conversation.h"
#include "editor/core/values/json.h"

namespace dad {

enum class AgentEngine { Claude, Codex };
// "claude", "codex".
std::string_view engineId(AgentEngine engine);
std::optional<AgentEngine> engineFromId(std::string_view id);

struct EngineFacts {
  std::string_view displayName;
  std::string_view installCommand;
  std::string_view pathPlaceholder;
  std::string_view installGuide;  // the install guide's web address
  std::string_view loginCommand;  // as the sign-in screen shows it
  std::string_view pathSetting;   // the settings key of the program's path
};
const EngineFacts& engineFacts(AgentEngine engine);

enum class Availability { Checking, NoCli, NoLogin, Ready };

// The engine's {auth, cli} in a status report: Claude Code's is `claude`, else the
// report's own `cli` and `auth`; Codex's is `codex`. Nothing when missing.
std::optional<Json> engineStatusOf(const Json& report, AgentEngine engine);
// Checking before any report; no program without a status or `cli`; ready when signed in.
Availability engineAvailability(const std::optional<Json>& report, AgentEngine engine);
// The engine's `auth` object, or nothing.
std::optional<Json> engineAuth(const std::optional<Json>& report, AgentEngine engine);
// The string-table key (taking the path) that says what is wrong with the path set for
// the engine's program: missing, a folder, or no program that can run. Nothing when the
// report names no such problem.
std::optional<std::string_view> enginePathProblemKey(const std::optional<Json>& report, AgentEngine engine);

// The Claude Code model row, the program's default first.
inline constexpr std::array<std::string_view, 5> claudeModelChoices = {"", "fable", "opus", "sonnet", "haiku"};
// The string-table key of each choice after the default.
std::string_view claudeModelLabelKey(std::string_view model);

// The value of Claude Code's `authMethod` for a subscription sign-in.
inline constexpr std::string_view kClaudeSubscriptionAuth = "claude.ai";

// ---- the transcript ------------------------------------------------------------------

// The name without the editor's own server prefix.
std::string toolChipName(std::string_view name);
// The failure text of a failed call when there is one, else the input preview.
std::string toolChipDetail(const ToolCall& call);

// A row of the transcript as the views draw it.
enum class TranscriptRowKind { User, Assistant, Tool, Notice, Caption };
struct TranscriptRow {
  TranscriptRowKind kind = TranscriptRowKind::Assistant;
  std::size_t item = 0;  // the conversation item it shows; unused by captions
  bool caret = false;    // an assistant row followed by the running caret
  std::string captionKey;
  bool operator==(const TranscriptRow&) const = default;
};
// The items in order, an empty assistant row with the caret while a turn runs and the
// last item is not the assistant's, and the two captions once a finished transcript
// holds a tool call.
std::vector<TranscriptRow> transcriptRows(const Conversation& conv);
// The same rows from the item at `from` on, for a view that keeps the rows before it;
// `toolBefore` says whether one of those is a tool call.
std::vector<TranscriptRow> transcriptRows(const Conversation& conv, std::size_t from, bool toolBefore);

// ---- the status line -----------------------------------------------------------------

// "" when nothing is shown.
std::string agentStatusLine(AgentEngine engine, const std::optional<Json>& auth, const Conversation& conv);
// JavaScript's toFixed(2) for the costs shown.
std::string fixedTwo(double value);

// ---- attachments ---------------------------------------------------------------------

inline constexpr std::uint64_t kMaxAttachmentBytes = 5'242'880;

struct AttachmentCandidate {
  std::string mediaType;
  std::uint64_t size = 0;
  // A pipe, device or folder named like an image is refused before anything reads it:
  // reading a pipe would wait on whoever writes it.
  bool plainFile = true;
};
struct AttachmentIntake {
  std::vector<std::size_t> taken;       // indexes of the candidates taken, in order
  std::optional<std::string> noteKey;   // the last problem met
};
// Each candidate in turn: no plain file, a type outside attachmentTypes, then a size over the limit,
// then a full list of four refuses it. While a turn runs nothing is taken and the
// note is left as it was (noteKey then holds the current one).
AttachmentIntake takeAttachments(std::size_t pending, const std::vector<AttachmentCandidate>& files, bool running,
                                 std::optional<std::string> currentNote);

// The media type of an image file by its extension; "application/octet-stream" else.
std::string mediaTypeOfFileName(std::string_view fileName);

// The text without terminal escape sequences (colours, cursor moves), for program
// output that reaches the transcript.
std::string withoutTerminalCodes(std::string_view text);

// ---- the input row -------------------------------------------------------------------

enum class EnterMeaning { Send, NewLine, Ignore };
// Shift+Enter breaks the line; Enter sends unless an input method is composing.
EnterMeaning enterMeaning(bool shift, bool composing);
// The most a message may hold, in UTF-8 bytes: a longer one would hold the window in
// laying it out and the program in reading it.
inline constexpr std::size_t kMaxMessageBytes = 32 * 1024;
// The trimmed text, or nothing when a message cannot go (blank, too long, or a turn runs).
std::optional<std::string> sendableText(std::string_view text, bool running);
// How many bytes of `text` fit in `room`, ending on a character boundary.
std::size_t fittingBytes(std::string_view text, std::size_t room);

// ---- the transcript ------------------------------------------------------------------

// How much of one transcript item's text is laid out until the user asks for the rest.
inline constexpr std::size_t kShownItemBytes = 16 * 1024;
struct ShownText {
  std::string_view shown;
  std::size_t hiddenBytes = 0;  // what follows, not shown
};
// The whole text when expanded or short; else its head, cut on a character boundary.
ShownText shownTranscriptText(std::string_view text, bool expanded);

}  // namespace dad
