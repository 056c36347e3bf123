/*
 * Converts reference windows between the file's `floats` array and SavedFloat records. Reading
 * repairs what it can: readFloat checks the shared fields, branches on the kind, and gives none
 * for a record that cannot be used, which readFloats then skips without failing the rest. Writing
 * keeps the order of the windows and omits several doc fields that are unset or at their defaults,
 * relying on the reader to restore the same values.
 */
#include "editor/formats/document/saved_floats.h"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "editor/core/values/js_value.h"
#include "editor/formats/document/file_values.h"

namespace dad {

using namespace file_values;

namespace {

void readDocView(const J& e, SavedFloat& f) {
  auto frame = finiteNumber(member(e, "frameIdx"));
  // The clamp must come before the cast, because converting a double outside int range is
  // undefined. So 2.7 gives 2, -3 gives 0 and 1e12 gives 2147483647.
  f.frameIdx = frame ? static_cast<int>(std::clamp(std::floor(*frame), 0.0, 2147483647.0)) : 0;
  auto w = finiteNumber(member(e, "viewW"));
  auto h = finiteNumber(member(e, "viewH"));
  // The view size counts only as a pair: one missing or non-positive side leaves both unset, and
  // the writer likewise emits both or neither.
  if (w && h && *w > 0 && *h > 0) {
    f.viewW = jsRound(*w);
    f.viewH = jsRound(*h);
  }
  if (auto x = finiteNumber(member(e, "panX"))) f.panX = jsRound(*x);
  if (auto y = finiteNumber(member(e, "panY"))) f.panY = jsRound(*y);
  // Three states are kept apart: a string sets an id, null sets the outer optional around an empty
  // inner one, and anything else leaves the outer one unset. Assigning a plain nullopt for null
  // would clear the outer optional and lose that difference.
  if (const J* v = member(e, "variantId")) {
    if (v->is_string()) f.variantId = std::optional<std::string>(v->get<std::string>());
    else if (v->is_null()) f.variantId = std::optional<std::string>();
  }
  if (const J* t = member(e, "tiled"); t && t->is_boolean()) f.tiled = t->get<bool>();
  // Only an explicit false turns this off; a missing value or one of another type counts as true.
  f.sync = !isFalse(member(e, "sync"));
}

// The png text is the one field an image window cannot do without; returning false makes readFloat
// drop the whole window.
bool readImage(const J& e, SavedFloat& f) {
  const J* png = member(e, "png");
  if (!isNonEmptyText(png)) return false;
  f.png = png->get<std::string>();
  const J* name = member(e, "name");
  f.name = isText(name) ? name->get<std::string>() : "image";
  f.smooth = !isFalse(member(e, "smooth"));
  const J* placed = member(e, "placed");
  if (placed && placed->is_object()) {
    auto x = finiteNumber(member(*placed, "x"));
    auto y = finiteNumber(member(*placed, "y"));
    auto scale = finiteNumber(member(*placed, "scale"));
    // An unusable placement is dropped while the image itself stays. Opacity is held to 0.05..1,
    // so a stored 0 becomes 0.05 and a missing one becomes 0.5.
    if (x && y && scale && *scale > 0) {
      auto opacity = finiteNumber(member(*placed, "opacity"));
      f.placed = PlacedImage{*x,
                             *y,
                             *scale,
                             opacity ? std::clamp(*opacity, 0.05, 1.0) : 0.5,
                             isTrue(member(*placed, "above")),
                             isTrue(member(*placed, "desaturate")),
                             !isFalse(member(*placed, "visible"))};
    }
  }
  return true;
}

std::optional<SavedFloat> readFloat(const J& e) {
  auto x = finiteNumber(member(e, "x"));
  auto y = finiteNumber(member(e, "y"));
  auto zoom = finiteNumber(member(e, "zoom"));
  if (!e.is_object() || !x || !y || !zoom || *zoom <= 0) return std::nullopt;
  SavedFloat f;
  f.x = *x;
  f.y = *y;
  f.zoom = *zoom;
  f.pinned = isTrue(member(e, "pinned"));
  f.flipH = isTrue(member(e, "flipH"));
  f.flipV = isTrue(member(e, "flipV"));
  auto rot = integer(member(e, "rot"));
  // Values outside 1..3 are not wrapped: 4 and -1 both become 0.
  f.rot = rot && *rot >= 1 && *rot <= 3 ? *rot : 0;
  f.tabOnly = !isFalse(member(e, "tabOnly"));
  const J* kind = member(e, "kind");
  f.kind = isText(kind) ? kind->get<std::string>() : "";
  if (f.kind == "doc") {
    readDocView(e, f);
    return f;
  }
  if (f.kind == "image") return readImage(e, f) ? std::optional(f) : std::nullopt;
  if (f.kind == "terrain") {
    auto t = integer(member(e, "terrain"));
    // Only the lower bound can be tested, as no terrain count is passed in; savedFloatsJson
    // applies the upper one when writing.
    if (!t || *t < 0) return std::nullopt;
    f.terrain = *t;
    return f;
  }
  return std::nullopt;
}

}  // namespace

std::vector<SavedFloat> readFloats(const J& file) {
  std::vector<SavedFloat> out;
  const J* list = member(file, "floats");
  if (!list || !list->is_array()) return out;
  for (const J& e : *list)
    if (auto f = readFloat(e)) out.push_back(std::move(*f));
  return out;
}

J savedFloatsJson(const std::vector<SavedFloat>& floats, int terrainCount) {
  J out = J::array();
  for (const SavedFloat& f : floats) {
    if (f.kind == "terrain" && (f.terrain < 0 || f.terrain >= terrainCount)) continue;
    // Each inner pair starts with a string, which is what makes the JSON library build an object
    // here and not an array of arrays.
    J rec{{"kind", f.kind}, {"x", f.x},         {"y", f.y},         {"zoom", f.zoom},
          {"pinned", f.pinned}, {"rot", f.rot}, {"flipH", f.flipH}, {"flipV", f.flipV},
          {"tabOnly", f.tabOnly}};
    if (f.kind == "doc") {
      rec["frameIdx"] = f.frameIdx;
      if (f.viewW && f.viewH) {
        rec["viewW"] = *f.viewW;
        rec["viewH"] = *f.viewH;
      }
      if (f.panX != 0) rec["panX"] = f.panX;
      if (f.panY != 0) rec["panY"] = f.panY;
      // A set but empty id is written as null, so that reading it back does not turn it into an
      // unset one.
      if (f.variantId) rec["variantId"] = *f.variantId ? J(**f.variantId) : J(nullptr);
      if (f.tiled) rec["tiled"] = *f.tiled;
      if (!f.sync) rec["sync"] = false;
    } else if (f.kind == "image") {
      rec["name"] = f.name;
      rec["smooth"] = f.smooth;
      rec["png"] = f.png;
      if (f.placed)
        rec["placed"] = J{{"x", f.placed->x},         {"y", f.placed->y},
                          {"scale", f.placed->scale}, {"opacity", f.placed->opacity},
                          {"above", f.placed->above}, {"desaturate", f.placed->desaturate},
                          {"visible", f.placed->visible}};
    } else if (f.kind == "terrain") {
      rec["terrain"] = f.terrain;
    }
    out.push_back(std::move(rec));
  }
  return out;
}

}  // namespace dad
