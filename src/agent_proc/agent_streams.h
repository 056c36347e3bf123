#pragma once
// The two reader tasks of a conversation: standard error kept as a short tail, and
// standard output relayed to the editor line by line until the program ends.

#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "src/lib/unique_fd.h"

namespace dad::host {

struct AppState;
class ChildProcess;

// stderr_tail: the last lines of standard error, oldest first.
struct StderrTail {
  static constexpr std::size_t kLines = 10;
  std::mutex lock;
  std::deque<std::string> lines;
  bool ended = false;  // the standard-error reader has finished
  // Why the editor stopped the program, when it did: said in place of the tail.
  std::optional<std::string> stoppedBecause;
};

void appendToTail(StderrTail& tail, std::string line);
std::string joinedTail(StderrTail& tail);

// Logs each line and keeps it in the tail; ends at the end of the stream or a read error.
// A line past its limit stops the program.
void pumpAgentStderr(AppState& app, UniqueFd pipe, std::shared_ptr<StderrTail> tail,
                     std::weak_ptr<ChildProcess> process);

// Emits `agent:line` for each line. At the end it removes the conversation (the one
// started as `serial`); when that was still registered it waits for the program and
// emits `agent:error` after a non-zero exit or a stop for a line past its limit, then
// `agent:exit`.
void pumpAgentStdout(AppState& app, UniqueFd pipe, std::string conversationId, std::uint64_t serial,
                       std::shared_ptr<StderrTail> tail);

}  // namespace dad::host
