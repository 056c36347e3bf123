/*
 * Starts an agent program for a conversation id, keeps it in the shared state under that id, and
 * queues lines to its standard input. A start claims the id, checks its inputs, launches the
 * program, registers the entry and only then begins reading standard output. The send and stop
 * calls look the entry up under the state's lock. Whoever takes the entry out of the state,
 * agentKill or the output reader, is the one that reports the exit.
 */
#include "src/agent_proc/agent_conversations.h"

#include <atomic>
#include <filesystem>

#include "src/agent_proc/agent_streams.h"
#include "src/agent_proc/conversation_args.h"
#include "src/lib/app_data_folder.h"
#include "src/lib/app_state.h"
#include "src/lib/private_folder.h"
#include "src/lib/task_context.h"
#include "src/mcp_http/mcp_endpoint.h"

namespace dad::host {
namespace {

// Atomic because starts of different ids may reach it at the same time without holding a lock.
std::atomic<std::uint64_t> nextSerial{1};

// Holds the id from the running check to the insertion, so two overlapping starts of
// one id cannot both pass.
class StartClaim {
 public:
  StartClaim(AgentProcState& state, std::string id) : state_(state), id_(std::move(id)) {}
  // Takes the state's lock, so a claim must not end inside a block that already holds it. It runs
  // on every return from the start, which frees the id after a failure.
  ~StartClaim() {
    std::lock_guard guard(state_.lock);
    state_.starting.erase(id_);
  }
  StartClaim(const StartClaim&) = delete;
  StartClaim& operator=(const StartClaim&) = delete;

 private:
  AgentProcState& state_;
  std::string id_;
};

std::unique_ptr<StartClaim> claimStart(AgentProcState& state, const std::string& id) {
  std::lock_guard guard(state.lock);
  // An id that is already running is never put into `starting`. A failed insertion means another
  // start holds the id, and returning without a claim leaves that start's mark in place.
  if (state.conversations.count(id) || !state.starting.insert(id).second) return nullptr;
  return std::make_unique<StartClaim>(state, id);
}

Result<> queue(AppState& app, const std::string& id, std::string line) {
  // Held across lookup and send, so the conversation cannot be taken out and its queue closed in
  // between.
  std::lock_guard guard(app.agents.lock);
  auto it = app.agents.conversations.find(id);
  if (it == app.agents.conversations.end()) return fail("conversation is not running");
  if (!sendLine(*it->second->stdin_lines, std::move(line))) return fail("agent stdin closed");
  return {};
}

}  // namespace

std::filesystem::path agentWorkFolder(std::string_view identifier) {
  const std::filesystem::path data = appDataFolder(identifier);
  // Appending to an empty path would give the relative folder "agent", so the empty path is passed
  // on for the caller to refuse.
  return data.empty() ? data : data / "agent";
}

std::shared_ptr<AgentConversation> takeConversation(AgentProcState& state, const std::string& id,
                                                    std::optional<std::uint64_t> serial) {
  std::lock_guard guard(state.lock);
  auto it = state.conversations.find(id);
  // If an id was killed and started again, the entry may carry serial 2 while the first start's
  // reader still asks for 1; that reader gets nothing and the new program is left alone.
  if (it == state.conversations.end() || (serial && it->second->serial != *serial)) return nullptr;
  // Moved out rather than just erased, so the entry's destructor runs with the caller, after the
  // lock is released.
  auto entry = std::move(it->second);
  state.conversations.erase(it);
  return entry;
}

Result<std::filesystem::path> spawnAgentConversation(AppState& app, const AgentStartArgs& args, const CliSearch& search) {
  if (args.model && !isValidModelName(*args.model)) return fail("invalid model name");
  auto claim = claimStart(app.agents, args.conversationId);
  if (!claim) return fail("conversation already running");
  // The engine name is also the program name looked up below.
  const std::string engine = args.engine.value_or("claude");
  if (engine != "claude" && engine != "codex") return fail("unknown engine: " + engine);
  auto program = resolveAgentCli(engine, args.cliPathOverride, search);
  if (!program) return fail(engine + " CLI not found");
  auto port = readMcpHttpState(app.mcp);
  if (!port) return fail("MCP server is not running");
  auto programArgs =
      engine == "claude" ? claudeConversationArgs(*port, args.documentId, args.model) : codexConversationArgs(*port);
  // A folder of the user's own: the programs read project settings, hooks and
  // instructions from where they start, and anyone may plant those in /tmp.
  const std::filesystem::path folder = agentWorkFolder(app.config.identifier);
  if (folder.empty()) return fail("failed to start " + engine + ": no application-data folder");
  if (auto made = ensurePrivateFolder(folder); !made) return fail("failed to start " + engine + ": " + made.error());
  ChildCommand command = agentCliCommand(*program);
  if (engine == "claude") {
    // Claude Code would otherwise hold MCP tools back behind its own tool search, which
    // a conversation without built-in tools cannot call: the editor's tools go in full.
    std::erase_if(command.environment, [](const std::string& entry) { return entry.starts_with("ENABLE_TOOL_SEARCH="); });
    command.environment.emplace_back("ENABLE_TOOL_SEARCH=false");
  }
  // No program runs before this line, so the earlier failures can simply return.
  auto started = startWatched(command, programArgs, folder);
  if (!started) return fail("failed to start " + engine + ": " + started.error());

  auto& io = taskContext(app.tasks);
  auto conversation = std::make_shared<AgentConversation>();
  conversation->serial = nextSerial++;
  conversation->process = std::move(started->process);
  conversation->stdin_lines = std::make_shared<StdinQueue>();
  writeAgentStdin(io, std::move(started->stdinPipe), conversation->stdin_lines);
  // Shared by both readers: the one on standard error fills it, and the one on standard output
  // quotes it when reporting a failed exit.
  auto tail = std::make_shared<StderrTail>();
  pumpAgentStderr(app, std::move(started->stderrPipe), tail, conversation->process);
  const std::uint64_t serial = conversation->serial;
  {
    std::lock_guard guard(app.agents.lock);
    // The claim is still held, so no other start can have put an entry here for this to overwrite.
    app.agents.conversations[args.conversationId] = std::move(conversation);
  }
  // Must follow the registration: at the end of the output the reader takes the entry by id and
  // serial. Started earlier, it could miss the entry of a program that exits at once, and no exit
  // would be reported.
  pumpAgentStdout(app, std::move(started->stdoutPipe), args.conversationId, serial, std::move(tail));
  return folder;
}

Result<> agentSend(AppState& app, const std::string& id, std::string_view text) {
  std::string line = userMessageLine(text);
  return queue(app, id, std::move(line));
}

Result<> agentSendRaw(AppState& app, const std::string& id, std::string line) {
  return queue(app, id, std::move(line));
}

Result<> agentStop(AppState& app, const std::string& id) { return queue(app, id, interruptLine()); }

void agentKill(AppState& app, const std::string& id) {
  // Taking the entry first settles who reports: the output reader then finds nothing and stays
  // silent. If the reader was faster, this call returns and the reader emits the exit.
  auto entry = takeConversation(app.agents, id);
  if (!entry) return;
  entry->process->kill();
  // Blocks the calling thread until the program has ended, so the event can carry its exit code,
  // or null when there is none.
  const std::optional<int> code = waitNow(*entry->process);
  emitEvent(app.events, "agent:exit", Json{{"code", code ? Json(*code) : Json(nullptr)}, {"conversationId", id}});
}

}  // namespace dad::host
