#pragma once
// The agent commands' rows of the command table.

#include "src/lib/command_entry.h"

namespace dad::host {

CommandRows agentCommands();

}  // namespace dad::host
