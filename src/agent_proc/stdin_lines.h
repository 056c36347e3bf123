#pragma once
// stdin_lines: the unbounded queue of lines bound for a program's standard input. The
// conversation holds the sending end; the writer task holds the pipe and drains the
// queue, each line followed by one "\n".

#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

#include "src/lib/unique_fd.h"

namespace boost::asio {
class io_context;
}

namespace dad::host {

struct StdinQueue {
  std::mutex lock;
  std::deque<std::string> lines;
  bool writerEnded = false;
  bool sendersGone = false;
  std::function<void()> wakeWriter;  // set by the writer; safe to call once it has gone
};

// False when the writer has ended (a write failed): the line is not queued.
bool sendLine(StdinQueue& queue, std::string line);

// The sending end is dropped: the writer writes what is queued, then closes the pipe.
void dropSender(StdinQueue& queue);

// write_agent_stdin: the writer task on the io_context. A failed write ends it at once
// and discards the rest of the queue.
void writeAgentStdin(boost::asio::io_context& io, UniqueFd pipe, std::shared_ptr<StdinQueue> queue);

// {"message":{"content":[{"text":...,"type":"text"}],"role":"user"},"type":"user"}
std::string userMessageLine(std::string_view text);

// {"request":{"subtype":"interrupt"},"request_id":<new UUID>,"type":"control_request"}
std::string interruptLine();

}  // namespace dad::host
