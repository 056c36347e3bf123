#pragma once
// Normal mode: the Qt application, the window "main" and the event loop.

#include "src/lib/app_state.h"

namespace dad::app {

// Answers the event loop's exit code.
int runMainWindow(int& argc, char** argv, host::AppState& app);

}  // namespace dad::app
