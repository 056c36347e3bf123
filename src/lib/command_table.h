#pragma once
// The one table from the host's command names to their bodies, with the rules every
// call follows: exact names, arguments decoded before the body runs, a JSON answer or
// one failure text, and inline or pooled execution.

#include <functional>
#include <string_view>

#include <nlohmann/json.hpp>

#include "editor/core/native_command.h"
#include "src/lib/app_state.h"
#include "src/lib/command_entry.h"

namespace dad::host {

// The program's table: the host's own commands, then each module's rows in the order
// given (the batch commands in both modes; the servers', agents' and updater's in normal
// mode), so a mode's table holds only the commands it serves. A module's row of a name
// the host already lists takes that row's place.
CommandRows commandTable(CommandRows moduleRows);
const CommandEntry* findCommand(const CommandRows& table, std::string_view name);

// The call goes through the table the state was started with.

// Runs the call in the calling thread, whatever the command's kind.
CommandReply invokeCommandNow(AppState& app, std::string_view name, const nlohmann::ordered_json& args);

// Inline commands answer before this returns; task commands answer from a pool thread
// (the caller posts the answer to its own thread).
void invokeCommand(AppState& app, std::string_view name, nlohmann::ordered_json args,
                   std::function<void(CommandReply)> done);

// The editor's view of the host in batch mode.
InvokeCommand inlineInvoker(AppState& app);

}  // namespace dad::host
