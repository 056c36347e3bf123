/*
 * Turns a JSON mask argument into one byte per pixel by finding which form's key is present and
 * passing that key's value to the reader for the form. Each reader checks its input as it goes and
 * returns either a mask of exactly the canvas size or a message, so a half-built mask is dropped
 * on failure. The readers share one size calculation. The optional entry point only adds the case
 * of no mask at all and leaves the rest to the strict one.
 */
#include "editor/core/values/result.h"
#include "editor/ops/mask_spec.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include <nlohmann/json.hpp>

#include "editor/core/values/js_value.h"

namespace dad {

namespace {

// A side of zero or less gives 0 pixels. Both sides are widened before multiplying, because 70000
// x 70000 would overflow a 32-bit int.
std::size_t canvasSize(int width, int height) {
  if (width <= 0 || height <= 0) return 0;
  return static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
}

// The pointer refers into the given object, so it must not outlive it. Null means the key is
// missing.
const OpJson* member(const OpJson& object, const char* key) {
  auto it = object.find(key);
  return it == object.end() ? nullptr : &*it;
}

Result<Mask> savedMask(const OpJson& name, int width, int height,
                       const Document* doc) {
  if (!doc) return fail("mask {saved} needs a document");
  const SavedSelection* found = nullptr;
  if (name.is_string()) {
    // The first selection with the name wins if several share it. A name that is not text skips
    // the loop and ends in the unknown-selection message.
    for (const auto& s : doc->selections)
      if (s.name == name.get_ref<const std::string&>()) {
        found = &s;
        break;
      }
  }
  if (!found) return fail("unknown saved selection: " + jsPlainText(&name));
  // A 16x16 selection holds 256 bytes and is refused on a 32x32 canvas, which needs 1024.
  if (found->mask.size() != canvasSize(width, height))
    return fail("saved selection does not fit the canvas: " + jsPlainText(&name));
  return found->mask;
}

// On a 4x1 canvas, [1, 2] gives 0 1 1 0: pixels after the last run stay outside. A zero run is
// valid and still flips the side, so [0, 3] starts inside.
Result<Mask> rleMask(const OpJson& runs, int width, int height) {
  if (!runs.is_array()) return fail("mask rle must be an array of run lengths");
  const std::size_t total = canvasSize(width, height);
  Mask mask(total, 0);
  double p = 0;
  bool inside = false;
  for (const auto& n : runs) {
    if (!jsIsInteger(n) || n.get<double>() < 0)
      return fail("invalid mask run length: " + jsPlainText(&n));
    const double len = n.get<double>();
    // Compared as doubles before anything is cast or filled, so a huge run length cannot push the
    // fill past the end of the mask.
    if (p + len > static_cast<double>(total)) return fail("mask rle is longer than the canvas");
    if (inside) {
      auto from = static_cast<std::size_t>(p);
      std::fill(mask.begin() + static_cast<std::ptrdiff_t>(from),
                mask.begin() + static_cast<std::ptrdiff_t>(from + static_cast<std::size_t>(len)), 1);
    }
    p += len;
    inside = !inside;
  }
  return mask;
}

Result<Mask> rectMask(const OpJson& rect, int width, int height) {
  const std::string invalid = "invalid mask rect";
  if (!rect.is_object()) return fail(invalid);
  double v[4];
  const char* keys[4] = {"x", "y", "w", "h"};
  for (int i = 0; i < 4; ++i) {
    const OpJson* m = member(rect, keys[i]);
    if (!m || !jsIsFiniteNumber(*m)) return fail(invalid);
    v[i] = m->get<double>();
  }
  // Clamping happens before the casts to int. With x 1.5 and w 2, the edges become 1 and 4, which
  // covers columns 1 to 3.
  const double x0 = std::max(0.0, std::floor(v[0]));
  const double y0 = std::max(0.0, std::floor(v[1]));
  const double x1 = std::min(static_cast<double>(width), std::ceil(v[0] + v[2]));
  const double y1 = std::min(static_cast<double>(height), std::ceil(v[1] + v[3]));
  // Also catches a negative size: x 5 with w -2 gives 5 and 3.
  if (!(x0 < x1) || !(y0 < y1)) return fail("mask rect does not intersect the canvas");
  Mask mask(canvasSize(width, height), 0);
  const int ix0 = static_cast<int>(x0), ix1 = static_cast<int>(x1);
  const int iy0 = static_cast<int>(y0), iy1 = static_cast<int>(y1);
  for (int y = iy0; y < iy1; ++y)
    for (int x = ix0; x < ix1; ++x) mask[static_cast<std::size_t>(y) * width + x] = 1;
  return mask;
}

Result<Mask> pointsMask(const OpJson& points, int width, int height) {
  if (!points.is_array() || points.empty())
    return fail("mask points must be a non-empty array");
  Mask mask(canvasSize(width, height), 0);
  for (const auto& p : points) {
    const OpJson* x = p.is_object() ? member(p, "x") : nullptr;
    const OpJson* y = p.is_object() ? member(p, "y") : nullptr;
    // One bad point fails the whole mask, while a repeated point just sets the same byte again.
    if (!x || !y || !jsIsInteger(*x) || !jsIsInteger(*y)) return fail("invalid mask point");
    const double px = x->get<double>(), py = y->get<double>();
    if (px < 0 || py < 0 || px >= width || py >= height)
      return fail("mask point out of bounds: (" + jsNumberToString(px) + ", " + jsNumberToString(py) + ")");
    mask[static_cast<std::size_t>(py) * width + static_cast<std::size_t>(px)] = 1;
  }
  return mask;
}

}  // namespace

Result<Mask> parseMask(const OpJson* spec, int width, int height,
                       const Document* doc) {
  if (spec && spec->is_object()) {
    // Only presence counts, so {selection: false} ends here too.
    if (member(*spec, "selection"))
      return fail(std::string(
               "mask {selection:true} requires the GUI bridge (no active selection reached the core)"));
    if (const OpJson* saved = member(*spec, "saved")) return savedMask(*saved, width, height, doc);
    if (const OpJson* rle = member(*spec, "rle")) return rleMask(*rle, width, height);
    if (const OpJson* rect = member(*spec, "rect")) return rectMask(*rect, width, height);
    if (const OpJson* points = member(*spec, "points")) return pointsMask(*points, width, height);
  }
  return fail("invalid mask (need rect, points, or selection:true)");
}

Result<std::optional<Mask>> parseOptionalMask(const OpJson* spec, int width,
                                              int height, const Document* doc) {
  // An empty optional is a success here, distinct from the error a malformed spec gives.
  if (!spec || spec->is_null()) return std::optional<Mask>{};
  auto parsed = parseMask(spec, width, height, doc);
  if (!parsed) return fail(std::move(parsed.error()));
  return std::optional<Mask>(std::move(*parsed));
}

}  // namespace dad
