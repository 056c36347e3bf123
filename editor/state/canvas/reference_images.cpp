/*
 * Moves reference images and floating windows between memory, saved files and JSON requests. Image
 * bytes come in through decodePngBase64 and go out through encodePngBase64, for files and requests
 * alike. floatsFileJson and floatsFromFile mirror each other, so a field added to one needs its
 * counterpart in the other. The underlay functions find their window through placedImage, and
 * setMcpReference and getMcpReference report its placement in the same JSON form.
 */
#include "editor/state/canvas/reference_images.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "editor/core/values/base64.h"
#include "editor/core/values/js_value.h"
#include "editor/formats/document/saved_floats.h"
#include "editor/formats/export/png_codec.h"

namespace dad {

namespace {

Json placementJson(const PlacedImage& p) {
  return {{"x", p.x},           {"y", p.y},
          {"scale", p.scale},   {"opacity", p.opacity},
          {"above", p.above},   {"desaturate", p.desaturate},
          {"visible", p.visible}};
}

std::optional<double> finiteNumber(const Json& params, const char* key) {
  const Json* v = jsonMember(params, key);
  // A number in a string, a null or a missing key all give nothing, which lets the caller fall
  // back on its default.
  if (!v || !v->is_number()) return std::nullopt;
  const double d = v->get<double>();
  return std::isfinite(d) ? std::optional<double>(d) : std::nullopt;
}

bool exactlyTrue(const Json& params, const char* key) {
  const Json* v = jsonMember(params, key);
  // Values such as 1 or "true" count as false.
  return v && v->is_boolean() && v->get<bool>();
}

}  // namespace

std::optional<FloatImage> decodePngBase64(std::string_view text) {
  if (text.empty()) return std::nullopt;
  const auto bytes = base64DecodeForgiving(text);
  if (!bytes || bytes->empty()) return std::nullopt;
  DecodedPng png = decodePng(*bytes);
  // Callers can rely on both sides being at least 1.
  if (!png.ok || png.width <= 0 || png.height <= 0) return std::nullopt;
  return FloatImage{png.width, png.height, std::move(png.rgba)};
}

std::string encodePngBase64(const FloatImage& image) {
  const auto png = encodePng(image.rgba, image.width, image.height);
  // A failed encoding gives empty text, which decodePngBase64 reads as no image.
  return png ? base64Encode(*png) : std::string();
}

FloatImage downscaleForFloat(const FloatImage& image, int maxSide, bool smooth) {
  const int longer = std::max(image.width, image.height);
  if (longer <= maxSide || longer <= 0) return image;
  const double scale = static_cast<double>(maxSide) / longer;
  FloatImage out;
  // The floor of 1 keeps thin images alive: 4000x1 at maxSide 1000 has scale 0.25, and its height
  // would round to 0.
  out.width = std::max(1, static_cast<int>(jsRound(image.width * scale)));
  out.height = std::max(1, static_cast<int>(jsRound(image.height * scale)));
  out.rgba.assign(static_cast<std::size_t>(out.width) * static_cast<std::size_t>(out.height) * 4, 0);
  // Taken from the rounded sizes, not from scale, so the target pixels span the whole source on
  // both axes.
  const double sx = static_cast<double>(image.width) / out.width;
  const double sy = static_cast<double>(image.height) / out.height;
  const auto at = [](int w, int x, int y) { return (static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x)) * 4; };
  for (int y = 0; y < out.height; ++y)
    for (int x = 0; x < out.width; ++x) {
      std::uint8_t* target = &out.rgba[at(out.width, x, y)];
      if (!smooth) {
        // Samples under the centre of the target pixel: going from 4 pixels to 2, target 0 reads
        // source 1 and target 1 reads source 3.
        const int cx = std::min(image.width - 1, static_cast<int>((x + 0.5) * sx));
        const int cy = std::min(image.height - 1, static_cast<int>((y + 0.5) * sy));
        std::copy_n(&image.rgba[at(image.width, cx, cy)], 4, target);
        continue;
      }
      // The average of the source pixels under the target pixel, weighted by alpha.
      const int x0 = static_cast<int>(x * sx), x1 = std::max(x0 + 1, static_cast<int>((x + 1) * sx));
      // Each target row takes at least one source row. From 5 rows to 2, sy is 2.5, so row 0
      // averages rows 0 and 1, and row 1 averages rows 2 to 4.
      const int y0 = static_cast<int>(y * sy), y1 = std::max(y0 + 1, static_cast<int>((y + 1) * sy));
      double r = 0, g = 0, b = 0, a = 0;
      int n = 0;
      for (int yy = y0; yy < std::min(y1, image.height); ++yy)
        for (int xx = x0; xx < std::min(x1, image.width); ++xx) {
          const std::uint8_t* p = &image.rgba[at(image.width, xx, yy)];
          // Weighting by alpha keeps the colour of transparent pixels from bleeding in. One opaque
          // red pixel among four, the rest transparent, stays red 255 with alpha 255 / 4, rounded
          // to 64.
          r += p[0] * p[3];
          g += p[1] * p[3];
          b += p[2] * p[3];
          a += p[3];
          ++n;
        }
      // The target stays transparent black from the fill above, and the division by a is avoided.
      if (n == 0 || a == 0) continue;
      target[0] = static_cast<std::uint8_t>(jsRound(r / a));
      target[1] = static_cast<std::uint8_t>(jsRound(g / a));
      target[2] = static_cast<std::uint8_t>(jsRound(b / a));
      target[3] = static_cast<std::uint8_t>(jsRound(a / n));
    }
  return out;
}

PlacedImage fittedPlacement(int imageW, int imageH, int rot, int canvasW, int canvasH) {
  // An odd number of quarter turns swaps the sides; testing against 0 also handles negative turns.
  const bool odd = rot % 2 != 0;
  const double w = std::max(1, odd ? imageH : imageW), h = std::max(1, odd ? imageW : imageH);
  PlacedImage p;
  // The tighter side decides, and small images are enlarged. A 200x100 image on a 64x64 canvas
  // gets scale 0.32 and lands at x = 0, y = 16; turned once, at x = 16, y = 0.
  p.scale = std::min(canvasW / w, canvasH / h);
  p.x = (canvasW - w * p.scale) / 2;
  p.y = (canvasH - h * p.scale) / 2;
  return p;
}

Json floatsFileJson(const FloatList& list, const std::string& tabId, const Document& doc) {
  std::vector<SavedFloat> saved;
  for (const FloatWindow& f : list.records()) {
    if (f.tabId != tabId) continue;
    SavedFloat s;
    s.x = f.x;
    s.y = f.y;
    s.zoom = f.zoom;
    s.pinned = f.pinned;
    s.rot = f.rot;
    s.flipH = f.flipH;
    s.flipV = f.flipV;
    s.tabOnly = f.tabOnly;
    if (f.kind == FloatKind::Terrain) {
      const auto it = std::find_if(doc.terrains.begin(), doc.terrains.end(),
                                   [&](const Terrain& t) { return t.id == f.terrainId; });
      // A window whose terrain is gone is left out. The others store the terrain's position in the
      // list, which floatsFromFile turns back into an id.
      if (it == doc.terrains.end()) continue;
      s.kind = "terrain";
      s.terrain = static_cast<int>(it - doc.terrains.begin());
    } else if (f.kind == FloatKind::Doc) {
      s.kind = "doc";
      s.frameIdx = f.frameIdx;
      if (f.viewW && f.viewH) {
        s.viewW = *f.viewW;
        s.viewH = *f.viewH;
      }
      s.panX = f.panX;
      s.panY = f.panY;
      // Keeps three cases apart: no variant field stays unset, an empty id is saved as a present
      // but empty value, and other ids are saved as they are. Loading turns the empty value back
      // into "".
      if (f.variantId) s.variantId = f.variantId->empty() ? std::optional<std::string>() : *f.variantId;
      s.tiled = f.tiled;
      // Only false is saved as off; loading likewise writes only false and otherwise leaves the
      // field's default.
      s.sync = f.sync != false;
    } else {
      // Without pixels there is nothing to encode, so the window is not saved.
      if (!f.source) continue;
      s.kind = "image";
      s.name = f.name;
      s.smooth = f.smooth;
      s.png = encodePngBase64(*f.source);
      if (f.placed) s.placed = *f.placed;
    }
    saved.push_back(std::move(s));
  }
  // Gives JSON null, not an empty array.
  if (saved.empty()) return nullptr;
  return savedFloatsJson(saved, static_cast<int>(doc.terrains.size()));
}

std::vector<FloatWindow> floatsFromFile(const Json& file, const Document& doc, double stageW, double stageH) {
  std::vector<FloatWindow> out;
  for (const SavedFloat& s : readFloats(file)) {
    // The tab id is not set here, so the caller has to assign it.
    FloatWindow f;
    // Keeps the window's corner at least 48 pixels from the right edge and 24 from the bottom: on
    // a stage 800 wide, x = 1000 becomes 752. The inner max keeps the upper bound from falling
    // below 0 on a tiny stage, which std::clamp does not allow.
    f.x = std::clamp(s.x, 0.0, std::max(0.0, stageW - 48));
    f.y = std::clamp(s.y, 0.0, std::max(0.0, stageH - 24));
    f.zoom = s.zoom;
    f.pinned = s.pinned;
    f.rot = s.rot;
    f.flipH = s.flipH;
    f.flipV = s.flipV;
    f.tabOnly = s.tabOnly;
    if (s.kind == "terrain") {
      // The index comes from the file, so it is checked before it is used on the list.
      if (s.terrain < 0 || s.terrain >= static_cast<int>(doc.terrains.size())) continue;
      f.kind = FloatKind::Terrain;
      f.terrainId = doc.terrains[static_cast<std::size_t>(s.terrain)].id;
      // Set whatever the file says, since the terrain id belongs to this document.
      f.tabOnly = true;
    } else if (s.kind == "doc") {
      f.kind = FloatKind::Doc;
      f.frameIdx = std::max(0, s.frameIdx);
      // The view size is taken only as a pair, each side at least 32.
      if (s.viewW && s.viewH) {
        f.viewW = std::max(32, static_cast<int>(jsRound(*s.viewW)));
        f.viewH = std::max(32, static_cast<int>(jsRound(*s.viewH)));
      }
      f.panX = static_cast<int>(jsRound(s.panX));
      f.panY = static_cast<int>(jsRound(s.panY));
      if (s.variantId) f.variantId = s.variantId->value_or("");
      f.tiled = s.tiled;
      if (!s.sync) f.sync = false;
    } else if (s.kind == "image") {
      auto image = decodePngBase64(s.png);
      if (!image) continue;
      f.kind = FloatKind::Image;
      f.name = s.name;
      f.smooth = s.smooth;
      f.width = image->width;
      f.height = image->height;
      // The sizes are read above, before the image is moved from.
      f.source = std::make_shared<FloatImage>(std::move(*image));
      if (s.placed) f.placed = *s.placed;
    } else {
      continue;
    }
    out.push_back(std::move(f));
  }
  return out;
}

const FloatWindow* placedImage(const FloatList& list, const std::string& tabId) {
  // The first match wins. Requiring both placed and source lets callers dereference them
  // unchecked. The pointer leads into the list's records, so it must not be kept across a change
  // to the list.
  for (const FloatWindow& f : list.records())
    if (f.kind == FloatKind::Image && f.tabId == tabId && f.placed && f.source) return &f;
  return nullptr;
}

std::optional<UnderlayView> underlayView(const FloatList& list, const std::string& tabId) {
  const FloatWindow* f = placedImage(list, tabId);
  if (!f || !f->placed->visible) return std::nullopt;
  const PlacedImage& p = *f->placed;
  const bool odd = f->rot % 2 != 0;
  // The rectangle is that of the turned image: 200x100 at scale 0.5 with one quarter turn is 50
  // wide and 100 high.
  return UnderlayView{f->source, p.x, p.y, (odd ? f->height : f->width) * p.scale, (odd ? f->width : f->height) * p.scale,
                      f->rot, f->flipH, f->flipV, p.opacity, p.above, p.desaturate};
}

std::optional<ReferenceSummary> referenceSummary(const FloatList& list, const std::string& tabId) {
  // Visibility is not checked, so a hidden reference is still reported, unlike in underlayView.
  const FloatWindow* f = placedImage(list, tabId);
  if (!f) return std::nullopt;
  return ReferenceSummary{f->name, f->width, f->height, *f->placed};
}

Json setMcpReference(FloatList& list, const std::string& tabId, int canvasW, int canvasH, const Json& params) {
  const Json* png = jsonMember(params, "png");
  // An explicit null removes the reference, while a missing png is an error below.
  if (png && png->is_null()) {
    // Looked up before clearing, so the reply tells whether there was one to remove.
    const bool removed = placedImage(list, tabId) != nullptr;
    list.clearReference(tabId);
    return {{"removed", removed}};
  }
  if (!png || !png->is_string() || png->get<std::string>().empty())
    throw std::runtime_error("png must be a base64 PNG string (or null to remove the current reference)");
  auto decoded = decodePngBase64(png->get<std::string>());
  if (!decoded) throw std::runtime_error("could not decode png (expect base64 PNG, no data: prefix)");
  // Placement and the reported size refer to this reduced image, so a given scale applies to its
  // pixels and not to those of the PNG sent.
  FloatImage image = downscaleForFloat(*decoded);
  PlacedImage placement = fittedPlacement(image.width, image.height, 0, canvasW, canvasH);
  // Settled before x and y, because centring depends on it: a 100-pixel-wide image at scale 0.5 on
  // a 64-pixel canvas gets x = (64 - 50) / 2 = 7. Zero or negative scales keep the fitted one.
  if (auto scale = finiteNumber(params, "scale"); scale && *scale > 0) placement.scale = *scale;
  const auto x = finiteNumber(params, "x"), y = finiteNumber(params, "y");
  placement.x = x ? *x : (canvasW - image.width * placement.scale) / 2;
  placement.y = y ? *y : (canvasH - image.height * placement.scale) / 2;
  // An opacity of 0 becomes 0.05, so this setting cannot make the reference vanish entirely.
  placement.opacity = std::clamp(finiteNumber(params, "opacity").value_or(0.5), 0.05, 1.0);
  placement.above = exactlyTrue(params, "above");
  placement.desaturate = exactlyTrue(params, "desaturate");
  const Json* name = jsonMember(params, "name");
  const std::string label = name && name->is_string() ? name->get<std::string>() : "reference";
  // Read before the image is moved into the list, as the reply needs them.
  const int w = image.width, h = image.height;
  list.placeReference(tabId, label, std::make_shared<FloatImage>(std::move(image)), placement);
  return {{"placed", placementJson(placement)}, {"imageWidth", w}, {"imageHeight", h}};
}

std::optional<Json> getMcpReference(const FloatList& list, const std::string& tabId, double maxSide) {
  const FloatWindow* f = placedImage(list, tabId);
  if (!f) return std::nullopt;
  // NaN and infinity fall back to 2048 before the cast; fractions are cut off, and 0 or less
  // becomes 1.
  const int side = std::max(1, static_cast<int>(std::isfinite(maxSide) ? maxSide : 2048));
  const FloatImage small = downscaleForFloat(*f->source, side, f->smooth);
  // width and height describe the PNG returned, imageWidth and imageHeight the stored image, so
  // the caller can relate the two scales.
  return Json{{"png", encodePngBase64(small)}, {"width", small.width},       {"height", small.height},
              {"name", f->name},                {"imageWidth", f->width},    {"imageHeight", f->height},
              {"placed", placementJson(*f->placed)}};
}

}  // namespace dad
