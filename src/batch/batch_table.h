#pragma once
// The batch commands' rows of the command table. The rows own the batch state, so the
// table the host starts with carries it in both modes.

#include <optional>

#include "src/batch/batch_state.h"
#include "src/lib/command_entry.h"

namespace dad::host {

// args: the parsed batch options, absent in normal mode; the allowed output roots follow
// from them here, at start.
CommandRows batchCommands(std::optional<BatchArgs> args);

}  // namespace dad::host
