#include "src/agent_proc/agent_streams.h"

#include <chrono>
#include <optional>

#include <boost/asio/as_tuple.hpp>
#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/readable_pipe.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/strand.hpp>
#include <boost/asio/this_coro.hpp>
#include <boost/asio/use_awaitable.hpp>

#include "src/agent_proc/agent_conversations.h"
#include "src/agent_proc/child_process.h"
#include "src/lib/app_state.h"
#include "src/lib/host_log.h"
#include "src/lib/task_context.h"
#include "src/lib/valid_utf8.h"

namespace dad::host {
namespace {

namespace asio = boost::asio;

// Lines as a buffered reader gives them: "\n" or "\r\n" removed, a last line without an
// ending kept. A read error or a line that is not UTF-8 ends the stream, and so does a
// line longer than the limit, which `overlong` then tells.
class LineReader {
 public:
  LineReader(asio::readable_pipe pipe, std::size_t limit) : pipe_(std::move(pipe)), limit_(limit) {}

  bool overlong() const { return overlong_; }

  asio::awaitable<std::optional<std::string>> next() {
    for (;;) {
      const auto end = buffered_.find('\n', scanned_);
      if (end != std::string::npos && end <= limit_) {
        std::string line = buffered_.substr(0, end);
        buffered_.erase(0, end + 1);
        scanned_ = 0;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        co_return checked(std::move(line));
      }
      if (std::min(end, buffered_.size()) > limit_) {
        overlong_ = ended_ = true;
        buffered_ = {};
        co_return std::nullopt;
      }
      scanned_ = buffered_.size();
      if (ended_) {
        if (buffered_.empty()) co_return std::nullopt;
        co_return checked(std::exchange(buffered_, {}));
      }
      auto [ec, n] = co_await pipe_.async_read_some(asio::buffer(chunk_), asio::as_tuple(asio::use_awaitable));
      buffered_.append(chunk_, n);
      if (ec == asio::error::eof) ended_ = true;
      else if (ec) co_return std::nullopt;
    }
  }

 private:
  std::optional<std::string> checked(std::string line) {
    if (isValidUtf8(line)) return line;
    ended_ = true;
    buffered_.clear();
    return std::nullopt;
  }

  asio::readable_pipe pipe_;
  std::size_t limit_;
  char chunk_[8192];
  std::string buffered_;
  std::size_t scanned_ = 0;
  bool ended_ = false;
  bool overlong_ = false;
};

// A line of the conversation's output holds one event, a tool's answer with a
// screenshot at most, so a few MiB; standard error holds log lines.
constexpr std::size_t kStdoutLineLimit = std::size_t{16} << 20;
constexpr std::size_t kStderrLineLimit = std::size_t{64} << 10;

std::string overlongMessage(const char* stream, std::size_t limit) {
  return "The agent program wrote a line of more than " + std::to_string(limit >> 10) + " KiB on its " + stream +
         ", so Dad Oderov stopped it.";
}

// The program is ended with everything it started, and the panel is told why.
void stopFor(StderrTail& tail, const std::shared_ptr<ChildProcess>& process, std::string why) {
  {
    std::lock_guard guard(tail.lock);
    if (!tail.stoppedBecause) tail.stoppedBecause = std::move(why);
  }
  if (process) process->stop();
}

asio::awaitable<void> readStderr(LineReader reader, std::shared_ptr<StderrTail> tail,
                                 std::weak_ptr<ChildProcess> process) {
  while (auto line = co_await reader.next()) {
    hostLog(LogLevel::Warn, "app_lib::agent_proc", "agent stderr: " + *line);
    appendToTail(*tail, std::move(*line));
  }
  if (reader.overlong()) stopFor(*tail, process.lock(), overlongMessage("standard error", kStderrLineLimit));
  std::lock_guard guard(tail->lock);
  tail->ended = true;
}

std::optional<std::string> stoppedBecause(StderrTail& tail) {
  std::lock_guard guard(tail.lock);
  return tail.stoppedBecause;
}

bool tailEnded(StderrTail& tail) {
  std::lock_guard guard(tail.lock);
  return tail.ended;
}

void emitExit(AppState& app, const std::string& id, std::optional<int> code) {
  emitEvent(app.events, "agent:exit", Json{{"code", code ? Json(*code) : Json(nullptr)}, {"conversationId", id}});
}

asio::awaitable<void> reportEnd(AppState& app, std::string id, std::shared_ptr<StderrTail> tail,
                                std::optional<int> code, std::shared_ptr<AgentConversation> entry) {
  if (auto why = stoppedBecause(*tail)) {
    emitEvent(app.events, "agent:error", Json{{"conversationId", id}, {"message", std::move(*why)}});
  } else if (code && *code != 0) {
    // The program has ended, so its standard error is ending too: the other reader gets
    // a moment to take in the last lines (a child of the program may keep it open).
    asio::steady_timer pause(co_await asio::this_coro::executor);
    for (int i = 0; i < 100 && !tailEnded(*tail); ++i) {
      pause.expires_after(std::chrono::milliseconds(5));
      co_await pause.async_wait(asio::as_tuple(asio::use_awaitable));
    }
    emitEvent(app.events, "agent:error", Json{{"conversationId", id}, {"message", joinedTail(*tail)}});
  }
  emitExit(app, id, code);
  entry.reset();
}

asio::awaitable<void> readStdout(AppState& app, LineReader reader, std::string id, std::uint64_t serial,
                                 std::shared_ptr<StderrTail> tail) {
  while (auto line = co_await reader.next())
    emitEvent(app.events, "agent:line", Json{{"conversationId", id}, {"line", std::move(*line)}});
  std::shared_ptr<AgentConversation> entry = takeConversation(app.agents, id, serial);
  if (!entry) co_return;
  if (reader.overlong()) stopFor(*tail, entry->process, overlongMessage("output", kStdoutLineLimit));
  // The entry rides along to the end: dropping it closes the input queue.
  auto& io = taskContext(app.tasks);
  waitForExit(io, entry->process, [&app, &io, id, tail, entry](std::optional<int> code) {
    asio::co_spawn(asio::make_strand(io), reportEnd(app, id, tail, code, entry), asio::detached);
  });
}

LineReader readerOn(asio::io_context& io, UniqueFd pipe, std::size_t limit) {
  return LineReader(asio::readable_pipe(io, pipe.release()), limit);
}

}  // namespace

void appendToTail(StderrTail& tail, std::string line) {
  std::lock_guard guard(tail.lock);
  tail.lines.push_back(std::move(line));
  while (tail.lines.size() > StderrTail::kLines) tail.lines.pop_front();
}

std::string joinedTail(StderrTail& tail) {
  std::lock_guard guard(tail.lock);
  std::string out;
  for (std::size_t i = 0; i < tail.lines.size(); ++i) {
    if (i > 0) out += '\n';
    out += tail.lines[i];
  }
  return out;
}

void pumpAgentStderr(AppState& app, UniqueFd pipe, std::shared_ptr<StderrTail> tail,
                     std::weak_ptr<ChildProcess> process) {
  asio::io_context& io = taskContext(app.tasks);
  asio::co_spawn(asio::make_strand(io),
                 readStderr(readerOn(io, std::move(pipe), kStderrLineLimit), std::move(tail), std::move(process)),
                 asio::detached);
}

void pumpAgentStdout(AppState& app, UniqueFd pipe, std::string conversationId, std::uint64_t serial,
                       std::shared_ptr<StderrTail> tail) {
  asio::io_context& io = taskContext(app.tasks);
  asio::co_spawn(asio::make_strand(io),
                 readStdout(app, readerOn(io, std::move(pipe), kStdoutLineLimit), std::move(conversationId), serial,
                            std::move(tail)),
                 asio::detached);
}

}  // namespace dad::host
