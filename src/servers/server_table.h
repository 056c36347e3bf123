#pragma once
// The servers' rows of the command table: the editor's answers to forwarded agent
// requests and where the MCP server listens. Normal mode joins them; batch mode runs
// no server.

#include "src/lib/command_entry.h"

namespace dad::host {

CommandRows serverCommands();

}  // namespace dad::host
