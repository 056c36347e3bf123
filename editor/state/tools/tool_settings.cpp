/*
 * Reads and writes tool options as short texts in a key-value store. Enum options pass through the
 * header's name tables in both directions, so a load finds what a save wrote as long as both use
 * the same table. Loads report no error: the caller gets a usable value whatever the store holds.
 * Nothing is cached, so each load asks the store again.
 */
#include "editor/state/tools/tool_settings.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "editor/core/values/js_value.h"
#include "editor/core/values/number_text.h"
#include "editor/state/storage_keys.h"

namespace dad {

namespace {

// The stored text named in the table, else the fallback.
template <class E, std::size_t N>
E loadNamed(const KeyValueStore& store, std::string_view key,
            const std::array<NamedValue<E>, N>& table, E fallback) {
  auto text = readStored(store, key);
  if (!text) return fallback;
  // A text the table lacks ends in the same fallback as no text: a stored move scope of "both"
  // gives Auto.
  return valueIn(table, *text).value_or(fallback);
}

}  // namespace

bool loadFlag(const KeyValueStore& store, std::string_view key, bool fallback) {
  auto text = readStored(store, key);
  return text ? *text == "1" : fallback;
}

void saveFlag(KeyValueStore& store, std::string_view key, bool on) {
  writeStored(store, key, on ? "1" : "0");
}

bool loadFillSampleAllLayers(const KeyValueStore& store) {
  return loadFlag(store, storage_key::fillSampleAllLayers, false);
}

MoveScope loadMoveScope(const KeyValueStore& store) {
  return loadNamed(store, storage_key::moveScope, moveScopeNames, MoveScope::Auto);
}

void saveMoveScope(KeyValueStore& store, MoveScope scope) {
  writeStored(store, storage_key::moveScope, nameIn(moveScopeNames, scope));
}

IsoShapeKind loadIsoShapeKind(const KeyValueStore& store) {
  return loadNamed(store, storage_key::isoShapeKind, isoShapeKindNames, IsoShapeKind::Cube);
}

void saveIsoShapeKind(KeyValueStore& store, IsoShapeKind kind) {
  writeStored(store, storage_key::isoShapeKind, nameIn(isoShapeKindNames, kind));
}

int loadIsoShapeChamfer(const KeyValueStore& store) {
  auto text = readStored(store, storage_key::isoShapeChamfer);
  if (!text) return 0;
  double chamfer = numberFromText(*text);
  // The range is tested before the cast, because converting a double that does not fit an int is
  // undefined. Unlike clampChamfer, this drops a bad number instead of pulling it in: 65 gives 0,
  // not 64.
  bool kept = jsIsInteger(chamfer) && chamfer >= 0 && chamfer <= kMaxIsoShapeChamfer;
  return kept ? static_cast<int>(chamfer) : 0;
}

// A number outside 0..64 is written as it is but loads back as 0, so pass it through clampChamfer
// first.
void saveIsoShapeChamfer(KeyValueStore& store, int chamfer) {
  writeStored(store, storage_key::isoShapeChamfer, std::to_string(chamfer));
}

int clampChamfer(double chamfer) {
  // NaN has to go first: it compares false with both bounds, so std::clamp would hand it on to the
  // cast.
  if (std::isnan(chamfer)) return 0;
  // Clamping happens while the value is still a double, so an entry of 1e12 becomes 64 without
  // overflowing int.
  return static_cast<int>(
      std::clamp(jsRound(chamfer), 0.0, static_cast<double>(kMaxIsoShapeChamfer)));
}

LassoMode loadLassoMode(const KeyValueStore& store, std::string_view key) {
  return loadNamed(store, key, lassoModeNames, LassoMode::Freehand);
}

void saveString(KeyValueStore& store, std::string_view key, std::string_view text) {
  writeStored(store, key, text);
}

}  // namespace dad
