#pragma once
// The host's log records: a level, the module as target ("app_lib::mcp_http") and a
// message. The program installs no sink, so records go nowhere; tests attach one.

#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>

namespace dad::host {

enum class LogLevel { Info, Warn, Error };

struct LogRecord {
  LogLevel level;
  std::string_view target;
  std::string message;
};

using LogSink = std::function<void(const LogRecord&)>;

namespace detail {
struct LogState {
  std::mutex lock;
  LogSink sink;
};
inline LogState& logState() {
  static LogState state;
  return state;
}
}  // namespace detail

inline void setLogSink(LogSink sink) {
  auto& s = detail::logState();
  std::lock_guard guard(s.lock);
  s.sink = std::move(sink);
}

inline void hostLog(LogLevel level, std::string_view target, std::string message) {
  auto& s = detail::logState();
  LogSink sink;
  {
    std::lock_guard guard(s.lock);
    sink = s.sink;
  }
  if (sink) sink(LogRecord{level, target, std::move(message)});
}

}  // namespace dad::host
