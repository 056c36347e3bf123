#pragma once
// Termination signals end normal mode the way closing the window does: the handler only
// writes a byte to a pipe, and the event loop quits when it reads it, so the exit steps
// run. Signals that arrive before the loop starts wait in the pipe.

namespace dad::host {

// Installs the handlers for SIGTERM, SIGINT and SIGHUP; answers the pipe's read end, or
// -1 when no pipe could be made (the signals then keep their default action).
int watchQuitSignals();

// Ignores SIGPIPE, so a write to a child that has exited never ends the program.
void ignoreBrokenPipes();

}  // namespace dad::host
