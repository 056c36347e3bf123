/*
 * Joins handler and reader through a pipe whose write end sits in a file-wide variable, since a
 * handler is given only the signal number.
 */
#include "src/lib/quit_signals.h"

#include <fcntl.h>
#include <unistd.h>

#include <csignal>
#include <initializer_list>

namespace dad::host {
namespace {

int writeEnd = -1;

extern "C" void noteQuitSignal(int) {
  const char byte = 1;
  [[maybe_unused]] const auto n = ::write(writeEnd, &byte, 1);
}

}  // namespace

int watchQuitSignals() {
  int fds[2];
  // Non-blocking, so a handler that meets a full pipe returns at once.
  if (::pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0) return -1;
  writeEnd = fds[1];
  struct sigaction action {};
  action.sa_handler = noteQuitSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  for (int sig : {SIGTERM, SIGINT, SIGHUP}) sigaction(sig, &action, nullptr);
  return fds[0];
}

void ignoreBrokenPipes() { std::signal(SIGPIPE, SIG_IGN); }

}  // namespace dad::host
