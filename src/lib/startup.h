#pragma once
// The program's start: the choice of mode, the documents named on the command line,
// the managed states and the generated context, then the batch run or the window.

#include <functional>
#include <string>
#include <vector>

#include "src/lib/app_state.h"

namespace dad::host {

// Batch mode when any argument is exactly "-b" or "--batch", wherever it stands.
bool isBatchMode(const std::vector<std::string>& args);

// Normal mode's documents: arguments not starting with "-", with the extension "quv" in
// any letter case, that resolve to a canonical path; as canonical texts, in order.
std::vector<std::string> pendingOpenArgs(const std::vector<std::string>& args);

// The window and its event loop, given the registered states; answers the exit code.
using RunWindow = std::function<int(AppState&)>;

// The whole start-up. Batch mode ends the process in batch_finish; the answer is the exit
// code for the other ends (usage, a bad command line, a failed start, the window closed).
int run(const std::vector<std::string>& args, const RunWindow& runWindow);

}  // namespace dad::host
