#pragma once
// Everything the command bodies may receive besides their arguments: the mode, the
// configuration, the command table, the file-system scope, the event sink, the managed
// states and the task pool.

#include "src/lib/app_context.h"
#include "src/lib/command_entry.h"
#include "src/lib/fs_scope.h"
#include "src/lib/host_events.h"
#include "src/lib/managed_states.h"
#include "src/lib/platform_commands.h"
#include "src/lib/task_pool.h"

namespace dad::host {

struct AppState {
  AppState(bool inBatchMode, AppConfig configured, CommandRows table)
      : batchMode(inBatchMode),
        config(std::move(configured)),
        commands(std::move(table)),
        scope(config.fsScopeFolders) {}

  const bool batchMode;
  AppConfig config;
  const CommandRows commands;
  FsScope scope;
  HostEvents events;
  // Registered in this order at start; the batch state, between the agents and the
  // pending documents, is held by the batch commands' rows.
  BridgeState bridge;
  McpHttpState mcp;
  AgentProcState agents;
  PendingOpen pending;
  PlatformState platform;  // the window's clipboard and handlers, once attached
  TaskPool tasks;
};

}  // namespace dad::host
