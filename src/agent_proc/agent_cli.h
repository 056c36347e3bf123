#pragma once
// Finding an agent program and the command every run of it goes through.

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "src/agent_proc/child_process.h"

namespace dad::host {

// Where a program name is looked up: each login shell in turn ("-lc", "command -v
// {name}"), then the folders of a PATH value; and how long each run of a shell or of the
// program found may take.
struct CliSearch {
  std::vector<std::filesystem::path> shells;
  std::string path;
  std::chrono::milliseconds runLimit = kRunLimit;
};

// /bin/zsh, then $SHELL when it names another shell; the host's PATH.
CliSearch hostCliSearch();

// An override is taken as it is and must exist; without one the name is looked up.
std::optional<std::filesystem::path> resolveAgentCli(std::string_view name, const std::optional<std::string>& override,
                                                       const CliSearch& search = hostCliSearch());

// The host's environment, with the program's folder first on PATH when the path names one.
ChildCommand agentCliCommand(const std::filesystem::path& program);

// The first whitespace-separated word that starts with an ASCII digit; "" when none.
std::string versionWord(std::string_view output);

// The program's "--version" word; "" when it cannot start, does not end within `limit` or
// exits with another code than 0; nothing when it wrote more than a version line and was
// stopped.
std::optional<std::string> readCliVersion(const std::filesystem::path& program,
                                          std::chrono::milliseconds limit = kRunLimit);

}  // namespace dad::host
