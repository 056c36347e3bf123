#pragma once
// The user's settings as the editing state reads them: at the moment a value is
// needed, never a copy taken earlier, so a change in the settings window applies at
// once.

#include <functional>
#include <string_view>

#include "editor/core/values/json.h"

namespace dad {

// The current value of a schema key (its default when the user never set it); null
// for a key the schema does not know.
using SettingsSource = std::function<Json(std::string_view key)>;

// A source over a settings object; keys it lacks read as the schema's defaults. For
// tests and for a run without a settings file.
SettingsSource settingsOver(Json values);

}  // namespace dad
