#pragma once
// The program's start in either mode: the documents named on the command line, the
// generated context, the managed states and the command table; then normal mode's
// window. The program's entry chooses the mode; batch mode lives in src/batch.

#include <functional>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "src/lib/app_state.h"

namespace dad::host {

inline constexpr int kFailedStart = 101;

// Batch mode when any argument is exactly "-b" or "--batch", wherever it stands.
bool isBatchMode(const std::vector<std::string>& args);

// Normal mode's documents: arguments not starting with "-", with the extension "quv" in
// any letter case, that resolve to a canonical path; as canonical texts, in order.
std::vector<std::string> pendingOpenArgs(const std::vector<std::string>& args);

// Builds the generated context on a thread of its own, then the state around it and the
// table of the general commands and the given module rows. A failed start writes its
// message and answers kFailedStart.
std::variant<std::unique_ptr<AppState>, int> startHost(bool batchMode, CommandRows moduleRows);

// The window and its event loop, given the registered states; answers the exit code.
using RunWindow = std::function<int(AppState&)>;

// Normal mode's whole start-up; answers the exit code (a failed start, the window closed).
int runNormal(const std::vector<std::string>& args, CommandRows moduleRows, const RunWindow& runWindow);

}  // namespace dad::host
