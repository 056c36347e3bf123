/*
 * Merges, loads and saves the gradient tool's settings. Loading falls back field by field, so a
 * damaged record still yields usable options.
 */
#include "editor/state/tools/gradient_options.h"

#include <nlohmann/json.hpp>

#include "editor/state/storage_keys.h"
#include "editor/state/stored_json.h"

namespace dad {

namespace {

// The type is tested before get, which would throw on a value that isn't a boolean.
bool isTrue(const Json& v, const char* key) {
  auto it = v.find(key);
  return it != v.end() && it->is_boolean() && it->get<bool>();
}

}  // namespace

GradientOptions mergeGradientOptions(const GradientOptions& current, const GradientChange& change) {
  // An explicit false in the change overrides a current true; only an absent field keeps the old
  // value.
  return {change.source.value_or(current.source), change.bands.value_or(current.bands),
          change.reverse.value_or(current.reverse)};
}

GradientOptions loadGradientOptions(const KeyValueStore& store) {
  Json stored = storedJson(store, storage_key::gradient);
  if (!stored.is_object()) return {};
  // Any source other than "ramp", or none, reads as FgBg, the default.
  return {textMember(stored, "source") == "ramp" ? GradientSource::Ramp : GradientSource::FgBg,
          isTrue(stored, "bands"), isTrue(stored, "reverse")};
}

void saveGradientOptions(KeyValueStore& store, const GradientOptions& options) {
  Json stored = {{"source", nameIn(gradientSourceNames, options.source)},
                 {"bands", options.bands},
                 {"reverse", options.reverse}};
  writeStoredJson(store, storage_key::gradient, stored);
}

}  // namespace dad
