#include "editor/agent/json_line.h"

#include <nlohmann/json.hpp>

#include "editor/core/values/json_text.h"

namespace dad {

namespace {

// Deeper lines are no message of any program we drive; refusing them keeps the
// recursive copies and comparisons of the values off the end of the stack.
constexpr int kMaxLineDepth = 512;

struct TooDeep {};

}  // namespace

std::optional<Json> parseJsonObjectLine(std::string_view line) {
  // JSON.parse refuses a byte-order mark; nlohmann would skip it.
  if (line.starts_with("\xEF\xBB\xBF")) return std::nullopt;
  auto depthGuard = [](int depth, Json::parse_event_t event, Json&) {
    const bool opens = event == Json::parse_event_t::object_start || event == Json::parse_event_t::array_start;
    if (opens && depth >= kMaxLineDepth) throw TooDeep{};
    return true;
  };
  try {
    Json value = Json::parse(line, depthGuard, /*allow_exceptions=*/false);
    if (!value.is_object()) return std::nullopt;
    return value;
  } catch (const TooDeep&) {
    return std::nullopt;
  }
}

std::string jsonLine(const Json& value) { return jsonText(value); }

}  // namespace dad
