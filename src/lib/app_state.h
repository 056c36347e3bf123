#pragma once
// Everything the command bodies may receive besides their arguments: the mode, the
// configuration, the file-system scope, the managed states and the task pool.

#include "src/lib/app_context.h"
#include "src/lib/fs_scope.h"
#include "src/lib/managed_states.h"
#include "src/lib/task_pool.h"

namespace dad::host {

struct AppState {
  AppState(bool inBatchMode, AppConfig configured)
      : batchMode(inBatchMode), config(std::move(configured)), scope(config.fsScopeFolders) {}

  const bool batchMode;
  AppConfig config;
  FsScope scope;
  // Registered in this order at start.
  BridgeState bridge;
  McpHttpState mcp;
  AgentProcState agents;
  BatchState batch;
  PendingOpen pending;
  TaskPool tasks;
};

}  // namespace dad::host
