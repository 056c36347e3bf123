#pragma once
// Whether each agent program is installed, its version and whether the user is signed
// in; probed afresh on every call. Each run of a program has the search's time limit, so
// a program that hangs still gets an answer: no version, or no sign-in.

#include <optional>
#include <string>

#include "editor/core/values/json.h"
#include "src/agent_proc/agent_cli.h"

namespace dad::host {

// Each answers an EngineStatus: {auth, cli}, both null when the program is not found.
Json probeClaudeStatus(const std::optional<std::string>& override, const CliSearch& search = hostCliSearch());
Json probeCodexStatus(const std::optional<std::string>& override, const CliSearch& search = hostCliSearch());

// The two engines probed at once: the AgentStatusReport {auth, cli, claude, codex},
// whose top-level auth and cli are Claude Code's.
Json probeAgentClis(const std::optional<std::string>& claudeOverride, const std::optional<std::string>& codexOverride,
                      const CliSearch& search = hostCliSearch());

}  // namespace dad::host
