#pragma once
// What a native command answers: a JSON value or a failure text.

#include <string>
#include <utility>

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

}  // namespace dad
