/*
 * Applies key changes to a JSON object in order, first replacing a value that is not an object.
 */
#include "editor/formats/settings/settings_extras.h"

namespace dad {

void applyExtrasPatch(nlohmann::ordered_json& extras, const ExtrasPatch& patch) {
  if (!extras.is_object()) extras = nlohmann::ordered_json::object();
  for (const auto& change : patch) {
    if (change.value)
      extras[change.key] = *change.value;
    else
      extras.erase(change.key);
  }
}

}  // namespace dad
