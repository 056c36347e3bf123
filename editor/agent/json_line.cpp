#include "editor/agent/json_line.h"

#include <nlohmann/json.hpp>

#include "editor/core/values/json_text.h"

namespace dad {

std::optional<Json> parseJsonObjectLine(std::string_view line) {
  // JSON.parse refuses a byte-order mark; nlohmann would skip it.
  if (line.starts_with("\xEF\xBB\xBF")) return std::nullopt;
  Json value = Json::parse(line, nullptr, /*allow_exceptions=*/false);
  if (!value.is_object()) return std::nullopt;
  return value;
}

std::string jsonLine(const Json& value) { return jsonText(value); }

}  // namespace dad
