#pragma once
// The one way editor code reaches the native host: a named command with one JSON
// object of camelCase arguments, answered by a JSON value or a failure text.

#include <functional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "editor/core/values/json.h"

namespace dad {

struct CommandReply {
  bool ok = true;
  Json value;         // null when the command answers nothing
  std::string error;  // the failure text when !ok

  static CommandReply success(Json v = nullptr) { return {true, std::move(v), {}}; }
  static CommandReply failure(std::string text) { return {false, nullptr, std::move(text)}; }
};

// Inline commands answer before the call returns. Batch mode runs only inline commands,
// so its runner calls through this directly.
using InvokeCommand =
    std::function<CommandReply(std::string_view name, const Json& args)>;

}  // namespace dad
