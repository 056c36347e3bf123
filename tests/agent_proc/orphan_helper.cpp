// Stands in for the editor in the test of a killed editor: starts one conversation
// with the fake named by argv[2] (default: the one that never answers), its pids
// written to the file named by argv[1], and waits to be killed.

#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "src/agent_proc/agent_conversations.h"
#include "src/agent_proc/agent_table.h"
#include "src/batch/batch_table.h"
#include "src/lib/app_state.h"
#include "src/lib/command_table.h"

int main(int argc, char** argv) {
  using namespace dad::host;
  if (argc != 2 && argc != 3) return 2;
  const std::string fake = argc == 3 ? argv[2] : "never-answers";
  std::signal(SIGPIPE, SIG_IGN);
  ::setenv("DAD_FAKE_PID_FILE", argv[1], 1);
  CommandRows rows = commandTable(joinRows(batchCommands(std::nullopt), agentCommands()));
  AppState app(false, generateAppContext(rows), std::move(rows));
  app.mcp.port = 20514;
  auto started = spawnAgentConversation(
      app, {"orphan", std::nullopt, std::nullopt, std::nullopt, std::string(DAD_AGENT_FAKES) + "/" + fake});
  if (!started) {
    std::fprintf(stderr, "%s\n", started.error().c_str());
    return 1;
  }
  for (;;) ::pause();
}
