/*
 * Validates the values once and answers each lookup with a copy from that shared, unchanging
 * result, giving null for a key it lacks.
 */
#include "editor/state/settings_source.h"

#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "editor/formats/settings/settings_schema.h"

namespace dad {

SettingsSource settingsOver(Json values) {
  auto state = std::make_shared<const Json>(validateSettings(values).values);
  return [state](std::string_view key) -> Json {
    auto it = state->find(std::string(key));
    return it == state->end() ? Json() : *it;
  };
}

}  // namespace dad
