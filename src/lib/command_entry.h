#pragma once
// One row of the command table: a name, how it runs, its argument checks and its body.
// Modules other than src/lib answer rows of their own; the table joins them.

#include <functional>
#include <string_view>
#include <utility>
#include <vector>

#include "editor/core/native_command.h"
#include "src/lib/command_args.h"

namespace dad::host {

struct AppState;

enum class Runs { Inline, Task };

struct CommandEntry {
  std::string_view name;
  Runs runs;
  std::vector<ArgSpec> args;
  std::function<CommandReply(AppState&, const CallArgs&)> body;
};

using CommandRows = std::vector<CommandEntry>;

inline CommandRows joinRows(CommandRows first, CommandRows second) {
  for (auto& row : second) first.push_back(std::move(row));
  return first;
}

}  // namespace dad::host
