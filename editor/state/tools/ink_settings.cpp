/*
 * Turns the ink settings into one flat JSON record in the key-value store and back. Loading starts
 * from default settings and replaces a field only when its stored text is recognised, so one bad
 * entry costs just that field.
 */
#include "editor/state/tools/ink_settings.h"

#include <nlohmann/json.hpp>

#include "editor/core/colour/dither.h"
#include "editor/state/storage_keys.h"
#include "editor/state/stored_json.h"

namespace dad {

namespace {

// An unknown name reads as solid, and shade or blend survives only when `penInks` is set: "shade"
// stored under "fill" gives Solid, under "pen" Shade.
Ink inkFrom(std::string_view name, bool penInks) {
  auto ink = valueIn(inkNames, name).value_or(Ink::Solid);
  bool penOnly = ink == Ink::Shade || ink == Ink::Blend;
  return penOnly && !penInks ? Ink::Solid : ink;
}

}  // namespace

InkSettings loadInks(const KeyValueStore& store) {
  Json stored = storedJson(store, storage_key::inks);
  if (!stored.is_object()) return {};
  InkSettings settings;
  settings.inks = {inkFrom(textMember(stored, "pen"), true),
                   inkFrom(textMember(stored, "fill"), false),
                   inkFrom(textMember(stored, "shape"), false)};
  if (auto pattern = textMember(stored, "pattern"); isDitherPatternId(pattern))
    settings.pattern = std::string(pattern);
  // Only the non-default name needs testing here and below; other text leaves the default in
  // place.
  if (textMember(stored, "ditherBg") == "bg") settings.ditherBg = DitherBg::Bg;
  if (textMember(stored, "shadeDir") == "lighter") settings.shadeDir = ShadeDir::Lighter;
  return settings;
}

void saveInks(KeyValueStore& store, const InkSettings& settings) {
  // Flat on purpose: the three inks sit beside the other fields, as stores already hold them.
  Json stored = {{"pen", nameIn(inkNames, settings.inks.pen)},
                 {"fill", nameIn(inkNames, settings.inks.fill)},
                 {"shape", nameIn(inkNames, settings.inks.shape)},
                 {"pattern", settings.pattern},
                 {"ditherBg", nameIn(ditherBgNames, settings.ditherBg)},
                 {"shadeDir", nameIn(shadeDirNames, settings.shadeDir)}};
  writeStoredJson(store, storage_key::inks, stored);
}

}  // namespace dad
