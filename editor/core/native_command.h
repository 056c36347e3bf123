#pragma once
// The one way editor code reaches the native host: a named command with one JSON
// object of camelCase arguments, answered by a CommandReply (command_reply.h). This
// header leaves the JSON library out, for the units that only pass an invoker on.

#include <functional>
#include <string_view>

#include "editor/core/values/json.h"

namespace dad {

struct CommandReply;

// Inline commands answer before the call returns. Batch mode runs only inline commands,
// so its runner calls through this directly.
using InvokeCommand =
    std::function<CommandReply(std::string_view name, const Json& args)>;

}  // namespace dad
