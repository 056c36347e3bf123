// Executors of the pixel ops that paint or move pixels on one cel: drawPixels, fill,
// clearLayer, drawShape, drawPolygon, drawGradient, drawStroke, drawText,
// drawIsoShape, translatePixels, flipPixels, mirrorHalf and rotateLayer.
//
// Each executor checks every argument first (the first failing check is the op's
// message), then copies the cel's pixels, computes the new buffer and hands it to
// commitPixels, which records at most one undo step. Nothing here writes into a cel.
#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "editor/core/bitmap_font.h"
#include "editor/core/brush.h"
#include "editor/core/composite.h"
#include "editor/core/deformer_json.h"
#include "editor/core/document.h"
#include "editor/core/gradient.h"
#include "editor/core/iso_line.h"
#include "editor/core/iso_shapes.h"
#include "editor/core/js_value.h"
#include "editor/core/raster_window.h"
#include "editor/core/shape_raster.h"
#include "editor/core/text_layout.h"
#include "editor/core/warp.h"
#include "editor/core/symmetry.h"
#include "editor/core/wrap_mode.h"
#include "editor/ops/draw_ops.h"
#include "editor/ops/commit_pixels.h"
#include "editor/ops/draw_helpers.h"
#include "editor/ops/mask_spec.h"
#include "editor/ops/palette_checks.h"

namespace dad {
namespace {

const OpJson* field(const OpJson& object, const char* key) { return opField(object, key); }

bool given(const OpJson* value) { return value != nullptr; }

// Whether a number lies inside 0..limit-1 (numbers only).
bool inRange(const OpJson& v, int limit) {
  if (!v.is_number()) return false;
  const double d = v.get<double>();
  return d >= 0 && d < static_cast<double>(limit);
}

// A coordinate that passed an integer check, as int when it lies in the raster window.
std::optional<int> windowCoordinate(const OpJson& v) {
  const double d = v.get<double>();
  if (d < kRasterMin || d > kRasterMax) return std::nullopt;
  return static_cast<int>(d);
}

std::string windowMessage(std::string_view what) {
  return std::string(what) + " must lie within " + std::to_string(kRasterMin) + ".." +
         std::to_string(kRasterMax);
}

// The cel to draw on, created empty when the frame has none, and a copy of its pixels.
struct Canvas {
  CelP cel;
  Pixels pixels;
};

// A cel created here stays even when nothing is drawn (a direct change).
Canvas openCel(OpContext& context, const DrawTarget& target) {
  context.apply(ensureCelCommand(target.layer->id, target.frameId));
  const Document& doc = context.doc();
  CelP cel = getCel(doc, target.layer->id, target.frameId);
  Pixels pixels = cel->pixels ? *cel->pixels : Pixels(pixelCount(doc.width, doc.height), 0);
  return {std::move(cel), std::move(pixels)};
}

OpResult commit(OpContext& context, const Canvas& canvas, Pixels next) {
  return opSuccess(commitPixels(context, *canvas.cel, std::move(next)));
}

template <class T>
const std::string* failure(const std::variant<T, std::string>& v) {
  return std::get_if<std::string>(&v);
}

// A non-empty list of {x, y} with integer coordinates, or the message naming `what`.
std::optional<std::string> checkIntegerPoints(const OpJson* list, std::string_view what) {
  if (list == nullptr || !list->is_array() || list->empty()) {
    return std::string("points must be a non-empty array of {x,y}");
  }
  for (const OpJson& point : *list) {
    const OpJson* x = field(point, "x");
    const OpJson* y = field(point, "y");
    if (x == nullptr || y == nullptr || !jsIsInteger(*x) || !jsIsInteger(*y)) {
      return std::string(what) + " points must be integers, got: (" + jsPlainText(x) + ", " +
             jsPlainText(y) + ")";
    }
  }
  return std::nullopt;
}

// The checked points as ints, or the message when one lies outside the raster window.
std::variant<std::vector<PixelPoint>, std::string> pointsInWindow(const OpJson& list,
                                                                  std::string_view what) {
  std::vector<PixelPoint> out;
  out.reserve(list.size());
  for (const OpJson& point : list) {
    auto x = windowCoordinate(*field(point, "x"));
    auto y = windowCoordinate(*field(point, "y"));
    if (!x || !y) return windowMessage(what);
    out.push_back({*x, *y});
  }
  return out;
}

// ---- drawPixels --------------------------------------------------------------------------

}  // namespace

OpResult runDrawPixels(OpContext& context, const OpJson& op) {
  Document& doc = context.doc();
  auto target = resolveDrawTarget(doc, field(op, "layerId"), field(op, "frameId"));
  if (auto* e = failure(target)) return opError(*e);
  const OpJson* list = field(op, "pixels");
  if (list == nullptr || !list->is_array()) {
    return opError("pixels must be an array of {x, y, color}");
  }
  const PalettePolicy policy = palettePolicyFrom(field(op, "palette"));
  struct Entry {
    int x, y, index;
  };
  std::vector<Entry> entries;
  entries.reserve(list->size());
  for (const OpJson& entry : *list) {
    const OpJson* x = field(entry, "x");
    const OpJson* y = field(entry, "y");
    const bool numbers = x != nullptr && y != nullptr && x->is_number() && y->is_number();
    if (numbers && (!inRange(*x, doc.width) || !inRange(*y, doc.height))) {
      return opError("pixel out of bounds: (" + jsPlainText(x) + ", " + jsPlainText(y) + ")");
    }
    if (!numbers || !jsIsInteger(*x) || !jsIsInteger(*y)) {
      return opError("pixel coordinates must be integers, got: (" + jsPlainText(x) + ", " +
                     jsPlainText(y) + ")");
    }
    auto index = resolveColor(context, field(entry, "color"), policy);
    if (auto* e = failure(index)) return opError(*e);
    entries.push_back({*toIntChecked(*x), *toIntChecked(*y), std::get<int>(index)});
  }
  Canvas canvas = openCel(context, std::get<DrawTarget>(target));
  Pixels next = canvas.pixels;
  for (const Entry& e : entries) {
    next[static_cast<std::size_t>(e.y) * static_cast<std::size_t>(doc.width) +
         static_cast<std::size_t>(e.x)] = static_cast<std::uint8_t>(e.index);
  }
  return commit(context, canvas, std::move(next));
}

namespace {

// ---- fill ----------------------------------------------------------------------------------

}  // namespace

OpResult runFill(OpContext& context, const OpJson& op) {
  Document& doc = context.doc();
  auto target = resolveDrawTarget(doc, field(op, "layerId"), field(op, "frameId"));
  if (auto* e = failure(target)) return opError(*e);
  const OpJson* x = field(op, "x");
  const OpJson* y = field(op, "y");
  const bool numbers = x != nullptr && y != nullptr && x->is_number() && y->is_number();
  if (numbers && (!inRange(*x, doc.width) || !inRange(*y, doc.height))) {
    return opError("fill origin out of bounds: (" + jsPlainText(x) + ", " + jsPlainText(y) + ")");
  }
  if (!numbers || !jsIsInteger(*x) || !jsIsInteger(*y)) {
    return opError("fill origin must be integers, got: (" + jsPlainText(x) + ", " +
                   jsPlainText(y) + ")");
  }
  auto mask = parseOptionalMask(field(op, "mask"), doc.width, doc.height, &doc);
  if (auto* e = failure(mask)) return opError(*e);
  const OpJson* dither = field(op, "dither");
  if (auto e = validateDither(dither)) return opError(*e);
  const PalettePolicy policy = palettePolicyFrom(field(op, "palette"));
  auto colour = resolveColor(context, field(op, "color"), policy);
  if (auto* e = failure(colour)) return opError(*e);
  const int index = std::get<int>(colour);
  auto painter = ditherPainter(context, dither, index, policy);
  if (auto* e = failure(painter)) return opError(*e);
  auto group = validateSymmetry(field(op, "symmetry"), doc.width, doc.height);
  if (auto* e = failure(group)) return opError(*e);
  if (auto e = validateWrap(field(op, "wrap"))) return opError(*e);

  const DrawTarget& drawTarget = std::get<DrawTarget>(target);
  const WrapAxes wrap = wrapAxesFrom(field(op, "wrap"));
  const auto& maybeMask = std::get<std::optional<Mask>>(mask);
  const auto& maybePainter = std::get<std::optional<Painter>>(painter);
  Canvas canvas = openCel(context, drawTarget);
  const Pixels source = jsTruthy(field(op, "sampleAllLayers"))
                            ? flattenIndexed(doc, drawTarget.frameId)
                            : canvas.pixels;
  Pixels next = canvas.pixels;
  const int ox = *toIntChecked(*x);
  const int oy = *toIntChecked(*y);
  for (const PixelPoint& seed :
       symmetryPoints(std::get<std::optional<SymmetryGroup>>(group), ox, oy, doc.width,
                      doc.height, wrap)) {
    next = floodFill(next, source, doc.width, doc.height, seed.x, seed.y, index,
                     maybeMask ? &*maybeMask : nullptr, maybePainter ? &*maybePainter : nullptr,
                     wrap);
  }
  return commit(context, canvas, std::move(next));
}

namespace {

// ---- clearLayer ----------------------------------------------------------------------------

}  // namespace

OpResult runClearLayer(OpContext& context, const OpJson& op) {
  Document& doc = context.doc();
  auto target = resolveDrawTarget(doc, field(op, "layerId"), field(op, "frameId"));
  if (auto* e = failure(target)) return opError(*e);
  Canvas canvas = openCel(context, std::get<DrawTarget>(target));
  return commit(context, canvas, Pixels(canvas.pixels.size(), 0));
}

namespace {

// ---- drawShape -----------------------------------------------------------------------------

}  // namespace

OpResult runDrawShape(OpContext& context, const OpJson& op) {
  Document& doc = context.doc();
  auto target = resolveDrawTarget(doc, field(op, "layerId"), field(op, "frameId"));
  if (auto* e = failure(target)) return opError(*e);
  const OpJson* shapeValue = field(op, "shape");
  const std::string shape =
      shapeValue != nullptr && shapeValue->is_string() ? shapeValue->get<std::string>() : "";
  if (shape != "line" && shape != "rect" && shape != "ellipse") {
    return opError("unknown shape: " + jsPlainText(shapeValue));
  }
  int ends[4] = {0, 0, 0, 0};
  const char* endKeys[4] = {"x0", "y0", "x1", "y1"};
  for (int i = 0; i < 4; ++i) {
    const OpJson* v = field(op, endKeys[i]);
    if (v == nullptr || !jsIsInteger(*v)) {
      return opError("shape endpoints must be integers, got: " + jsPlainText(v));
    }
  }
  const OpJson* iso = field(op, "iso");
  if (given(iso) && shape != "line") {
    return opError("iso pattern is only valid for line, got: " + shape);
  }
  IsoPattern pattern;
  if (given(iso)) {
    bool valid = iso->is_array() && !iso->empty();
    if (valid) {
      for (const OpJson& run : *iso) {
        if (!jsIsInteger(run) || run.get<double>() < 1) {
          valid = false;
          break;
        }
        // A run longer than any line in the raster window climbs nowhere; cap it so
        // it fits an int.
        pattern.push_back(static_cast<int>(std::min(run.get<double>(), 1048576.0)));
      }
    }
    if (!valid) return opError("iso pattern must be a non-empty list of positive integers");
  }
  const bool filled = [&] {
    const OpJson* f = field(op, "filled");
    return f != nullptr && f->is_boolean() && f->get<bool>();
  }();
  const OpJson* dither = field(op, "dither");
  if (given(dither) && !filled) {
    return opError("dither is only valid for filled shapes (filled: true)");
  }
  const OpJson* outline = field(op, "outline");
  if (given(outline)) {
    if (!outline->is_string()) return opError("outline must be a color string (hex or transparent)");
    if (!filled || shape == "line") {
      return opError(
          "outline needs a filled rect/ellipse (filled: true) — for a plain outline pass color "
          "without filled");
    }
  }
  if (auto e = validateDither(dither)) return opError(*e);
  const PalettePolicy policy = palettePolicyFrom(field(op, "palette"));
  auto colour = resolveColor(context, field(op, "color"), policy);
  if (auto* e = failure(colour)) return opError(*e);
  std::optional<int> outlineIndex;
  if (given(outline)) {
    auto resolved = resolveColor(context, outline, policy, "outline");
    if (auto* e = failure(resolved)) return opError(*e);
    outlineIndex = std::get<int>(resolved);
  }
  const int index = std::get<int>(colour);
  auto painter = ditherPainter(context, dither, index, policy);
  if (auto* e = failure(painter)) return opError(*e);
  auto group = validateSymmetry(field(op, "symmetry"), doc.width, doc.height);
  if (auto* e = failure(group)) return opError(*e);
  if (auto e = validateWrap(field(op, "wrap"))) return opError(*e);
  // Rasterisers list only raster-window pixels, which a wrapped canvas would fold in
  // differently from the full shape; ends outside the window are refused.
  for (int i = 0; i < 4; ++i) {
    auto v = windowCoordinate(*field(op, endKeys[i]));
    if (!v) return opError(windowMessage("shape endpoints"));
    ends[i] = *v;
  }

  std::vector<PixelPoint> points;
  if (given(iso)) {
    points = isoLinePoints(ends[0], ends[1], ends[2], ends[3], pattern);
  } else {
    points = rasterizeShape(shape, ends[0], ends[1], ends[2], ends[3], filled).value_or(points);
  }
  const WrapAxes wrap = wrapAxesFrom(field(op, "wrap"));
  const auto& symmetry = std::get<std::optional<SymmetryGroup>>(group);
  const auto& maybePainter = std::get<std::optional<Painter>>(painter);
  Canvas canvas = openCel(context, std::get<DrawTarget>(target));
  Pixels next = canvas.pixels;
  plotPoints(next, doc.width, doc.height, points, index, symmetry,
             maybePainter ? &*maybePainter : nullptr, wrap);
  if (outlineIndex) {
    const auto border =
        rasterizeShape(shape, ends[0], ends[1], ends[2], ends[3], false).value_or(points);
    plotPoints(next, doc.width, doc.height, border, *outlineIndex, symmetry, nullptr, wrap);
  }
  return commit(context, canvas, std::move(next));
}

namespace {

// ---- drawPolygon ---------------------------------------------------------------------------

}  // namespace

OpResult runDrawPolygon(OpContext& context, const OpJson& op) {
  Document& doc = context.doc();
  auto target = resolveDrawTarget(doc, field(op, "layerId"), field(op, "frameId"));
  if (auto* e = failure(target)) return opError(*e);
  const OpJson* list = field(op, "points");
  if (auto e = checkIntegerPoints(list, "polygon")) return opError(*e);
  const OpJson* filledValue = field(op, "filled");
  const bool filled =
      filledValue != nullptr && filledValue->is_boolean() && filledValue->get<bool>();
  const OpJson* dither = field(op, "dither");
  if (given(dither) && !filled) {
    return opError("dither is only valid for a filled polygon (filled: true)");
  }
  if (auto e = validateDither(dither)) return opError(*e);
  const PalettePolicy policy = palettePolicyFrom(field(op, "palette"));
  auto colour = resolveColor(context, field(op, "color"), policy);
  if (auto* e = failure(colour)) return opError(*e);
  const int index = std::get<int>(colour);
  auto painter = ditherPainter(context, dither, index, policy);
  if (auto* e = failure(painter)) return opError(*e);
  auto group = validateSymmetry(field(op, "symmetry"), doc.width, doc.height);
  if (auto* e = failure(group)) return opError(*e);
  if (auto e = validateWrap(field(op, "wrap"))) return opError(*e);
  auto listed = pointsInWindow(*list, "polygon points");
  if (auto* e = failure(listed)) return opError(*e);
  const std::vector<PixelPoint>& corners = std::get<std::vector<PixelPoint>>(listed);

  const auto& maybePainter = std::get<std::optional<Painter>>(painter);
  Canvas canvas = openCel(context, std::get<DrawTarget>(target));
  Pixels next = canvas.pixels;
  plotPoints(next, doc.width, doc.height, polygonPoints(corners, filled), index,
             std::get<std::optional<SymmetryGroup>>(group),
             maybePainter ? &*maybePainter : nullptr, wrapAxesFrom(field(op, "wrap")));
  return commit(context, canvas, std::move(next));
}

namespace {

// ---- drawGradient --------------------------------------------------------------------------

}  // namespace

OpResult runDrawGradient(OpContext& context, const OpJson& op) {
  Document& doc = context.doc();
  auto target = resolveDrawTarget(doc, field(op, "layerId"), field(op, "frameId"));
  if (auto* e = failure(target)) return opError(*e);
  const OpJson* shape = field(op, "shape");
  if (shape == nullptr || !shape->is_string() || shape->get<std::string>() != "linear") {
    return opError("unknown gradient shape: " + jsPlainText(shape) + " (expected linear)");
  }
  const OpJson* from = field(op, "from");
  const OpJson* to = field(op, "to");
  static const OpJson kNone = OpJson::object();
  const OpJson& fromRecord = from == nullptr ? kNone : *from;
  const OpJson& toRecord = to == nullptr ? kNone : *to;
  const OpJson* ends[4] = {field(fromRecord, "x"), field(fromRecord, "y"), field(toRecord, "x"),
                           field(toRecord, "y")};
  for (const OpJson* v : ends) {
    if (v == nullptr || !jsIsInteger(*v)) {
      return opError("gradient endpoints must be integers, got: " + jsPlainText(v));
    }
  }
  if (ends[0]->get<double>() == ends[2]->get<double>() &&
      ends[1]->get<double>() == ends[3]->get<double>()) {
    return opError("gradient endpoints must differ (from === to)");
  }
  auto mask = parseOptionalMask(field(op, "mask"), doc.width, doc.height, &doc);
  if (auto* e = failure(mask)) return opError(*e);
  const PalettePolicy policy = palettePolicyFrom(field(op, "palette"));
  const OpJson* source = field(op, "source");
  const OpJson* kind = source == nullptr ? nullptr : field(*source, "kind");
  const std::string kindText = kind != nullptr && kind->is_string() ? kind->get<std::string>() : "";
  std::vector<int> colours;
  if (kindText == "colors") {
    for (const char* key : {"fg", "bg"}) {
      auto index = resolveColor(context, field(*source, key), policy, key);
      if (auto* e = failure(index)) return opError(*e);
      colours.push_back(std::get<int>(index));
    }
  } else if (kindText == "ramp") {
    const OpJson* rampId = field(*source, "rampId");
    const Ramp* ramp = nullptr;
    if (rampId != nullptr && rampId->is_string()) {
      for (const Ramp& r : doc.ramps) {
        if (r.id == rampId->get<std::string>()) {
          ramp = &r;
          break;
        }
      }
    }
    if (ramp == nullptr) return opError("unknown ramp: " + jsPlainText(rampId));
    if (ramp->indices.size() < 2) {
      return opError("ramp \"" + ramp->name + "\" needs at least 2 colors for a gradient");
    }
    colours = ramp->indices;
    if (jsTruthy(field(*source, "reverse"))) std::reverse(colours.begin(), colours.end());
  } else {
    return opError("gradient source must be {kind:'colors', fg, bg} or {kind:'ramp', rampId}");
  }
  int coords[4] = {0, 0, 0, 0};
  for (int i = 0; i < 4; ++i) {
    auto v = windowCoordinate(*ends[i]);
    if (!v) return opError(windowMessage("gradient endpoints"));
    coords[i] = *v;
  }

  const OpJson* bands = field(op, "bands");
  const bool hard = bands != nullptr && bands->is_boolean() && bands->get<bool>();
  const auto& maybeMask = std::get<std::optional<Mask>>(mask);
  const int n = static_cast<int>(colours.size());
  Canvas canvas = openCel(context, std::get<DrawTarget>(target));
  Pixels next = canvas.pixels;
  for (int y = 0; y < doc.height; ++y) {
    for (int x = 0; x < doc.width; ++x) {
      const std::size_t i = static_cast<std::size_t>(y) * static_cast<std::size_t>(doc.width) +
                            static_cast<std::size_t>(x);
      if (maybeMask && !(*maybeMask)[i]) continue;
      const int band = gradientIndexAt(x, y, {coords[0], coords[1]}, {coords[2], coords[3]}, n, hard);
      next[i] = static_cast<std::uint8_t>(colours[static_cast<std::size_t>(std::clamp(band, 0, n - 1))]);
    }
  }
  return commit(context, canvas, std::move(next));
}

namespace {

// ---- drawText ------------------------------------------------------------------------------

// An integer argument that passed its check, saturated to int (text layout saturates
// its own sums; a spacing or line height past int's range already leaves the canvas).
int saturatedInt(const OpJson& v) {
  const double d = v.get<double>();
  return static_cast<int>(std::clamp(d, static_cast<double>(std::numeric_limits<int>::min()),
                                     static_cast<double>(std::numeric_limits<int>::max())));
}

}  // namespace

OpResult runDrawText(OpContext& context, const OpJson& op) {
  Document& doc = context.doc();
  auto target = resolveDrawTarget(doc, field(op, "layerId"), field(op, "frameId"));
  if (auto* e = failure(target)) return opError(*e);
  const OpJson* text = field(op, "text");
  if (text == nullptr || !text->is_string() || text->get_ref<const std::string&>().empty()) {
    return opError("text must be a non-empty string");
  }
  const OpJson* fontId = field(op, "font");
  const DecodedBitmapFont* font =
      fontId != nullptr && fontId->is_string() ? getBitmapFont(fontId->get<std::string>()) : nullptr;
  if (font == nullptr) {
    std::string ids;
    for (std::string_view id : bitmapFontIds()) {
      if (!ids.empty()) ids += " | ";
      ids += id;
    }
    return opError("unknown font: " + jsPlainText(fontId) + " (expected " + ids + ")");
  }
  const OpJson* x = field(op, "x");
  const OpJson* y = field(op, "y");
  if (x == nullptr || y == nullptr || !jsIsInteger(*x) || !jsIsInteger(*y)) {
    return opError("text origin must be integers, got: (" + jsPlainText(x) + ", " +
                   jsPlainText(y) + ")");
  }
  TextLayoutOptions options;
  const OpJson* scale = field(op, "scale");
  if (scale != nullptr) {
    const auto v = toIntChecked(*scale);
    if (!v || *v < kMinTextScale || *v > kMaxTextScale) {
      return opError("scale must be an integer in 1..8, got: " + jsPlainText(scale));
    }
    options.scale = *v;
  }
  const OpJson* spacing = field(op, "letterSpacing");
  if (spacing != nullptr) {
    if (!jsIsInteger(*spacing)) {
      return opError("letterSpacing must be an integer, got: " + jsPlainText(spacing));
    }
    options.letterSpacing = saturatedInt(*spacing);
  }
  const OpJson* lineHeight = field(op, "lineHeight");
  if (lineHeight != nullptr) {
    if (!jsIsInteger(*lineHeight) || lineHeight->get<double>() < 1) {
      return opError("lineHeight must be a positive integer, got: " + jsPlainText(lineHeight));
    }
    options.lineHeight = saturatedInt(*lineHeight);
  }
  // The canvas seen from the text block: an origin too far off leaves nothing to draw.
  const double ox = x->get<double>();
  const double oy = y->get<double>();
  const double reach = static_cast<double>(std::numeric_limits<int>::max()) - 512;
  const bool visible = std::abs(ox) <= reach && std::abs(oy) <= reach;
  if (visible) {
    options.clip = TextClip{-static_cast<int>(ox), -static_cast<int>(oy), doc.width, doc.height};
  } else {
    options.clip = TextClip{0, 0, 0, 0};
  }
  const std::string& content = text->get_ref<const std::string&>();
  const TextLayout layout = layoutText(content, *font, options);
  if (!layout.missing.empty()) {
    return opError("text contains characters not in font '" + fontId->get<std::string>() +
                   "': " + charactersText(layout.missing, " "));
  }
  auto mask = parseOptionalMask(field(op, "mask"), doc.width, doc.height, &doc);
  if (auto* e = failure(mask)) return opError(*e);
  auto colour = resolveColor(context, field(op, "color"), palettePolicyFrom(field(op, "palette")));
  if (auto* e = failure(colour)) return opError(*e);

  const auto& maybeMask = std::get<std::optional<Mask>>(mask);
  const int index = std::get<int>(colour);
  Canvas canvas = openCel(context, std::get<DrawTarget>(target));
  Pixels next = canvas.pixels;
  if (visible) {
    const int dx = static_cast<int>(ox);
    const int dy = static_cast<int>(oy);
    for (const TextPoint& p : layout.points) {
      const long long px = static_cast<long long>(p.x) + dx;
      const long long py = static_cast<long long>(p.y) + dy;
      if (px < 0 || py < 0 || px >= doc.width || py >= doc.height) continue;
      const std::size_t i = static_cast<std::size_t>(py) * static_cast<std::size_t>(doc.width) +
                            static_cast<std::size_t>(px);
      if (maybeMask && !(*maybeMask)[i]) continue;
      next[i] = static_cast<std::uint8_t>(index);
    }
  }
  return commit(context, canvas, std::move(next));
}

namespace {

// ---- drawStroke ----------------------------------------------------------------------------

}  // namespace

OpResult runDrawStroke(OpContext& context, const OpJson& op) {
  Document& doc = context.doc();
  auto target = resolveDrawTarget(doc, field(op, "layerId"), field(op, "frameId"));
  if (auto* e = failure(target)) return opError(*e);
  const OpJson* list = field(op, "points");
  if (auto e = checkIntegerPoints(list, "stroke")) return opError(*e);
  Brush brush;
  if (const OpJson* brushValue = field(op, "brush")) {
    auto parsed = parseBrush(*brushValue);
    if (auto* e = failure(parsed)) return opError(*e);
    brush = std::get<Brush>(parsed);
  }
  const bool erase = jsTruthy(field(op, "erase"));
  const bool colourBrush = !erase && isColorBrush(brush);
  const PalettePolicy policy = palettePolicyFrom(field(op, "palette"));
  int index = 0;
  if (!erase && !colourBrush) {
    const OpJson* colour = field(op, "color");
    if (colour == nullptr) return opError("color is required unless erase:true");
    auto resolved = resolveColor(context, colour, policy);
    if (auto* e = failure(resolved)) return opError(*e);
    index = std::get<int>(resolved);
  }
  auto group = validateSymmetry(field(op, "symmetry"), doc.width, doc.height);
  if (auto* e = failure(group)) return opError(*e);
  if (auto e = validateWrap(field(op, "wrap"))) return opError(*e);
  auto listed = pointsInWindow(*list, "stroke points");
  if (auto* e = failure(listed)) return opError(*e);
  const std::vector<PixelPoint>& path = std::get<std::vector<PixelPoint>>(listed);

  const std::vector<ColorPixel> stamped = stampStroke(path, brush);
  std::vector<PlotPoint> points;
  points.reserve(stamped.size());
  std::vector<std::pair<std::string, int>> resolvedColours;  // in order of first use
  for (const ColorPixel& pixel : stamped) {
    PlotPoint point{pixel.x, pixel.y, std::nullopt};
    if (colourBrush) {
      const std::string text = pixel.color.value_or("transparent");
      auto known = std::find_if(resolvedColours.begin(), resolvedColours.end(),
                                [&](const auto& entry) { return entry.first == text; });
      if (known == resolvedColours.end()) {
        auto resolved = resolveColor(context, text, policy);
        if (auto* e = failure(resolved)) return opError(*e);
        resolvedColours.emplace_back(text, std::get<int>(resolved));
        known = resolvedColours.end() - 1;
      }
      point.idx = known->second;
    }
    points.push_back(point);
  }
  Canvas canvas = openCel(context, std::get<DrawTarget>(target));
  Pixels next = canvas.pixels;
  plotPoints(next, doc.width, doc.height, points, index,
             std::get<std::optional<SymmetryGroup>>(group), nullptr,
             wrapAxesFrom(field(op, "wrap")));
  return commit(context, canvas, std::move(next));
}

namespace {

// ---- rotateLayer ---------------------------------------------------------------------------

}  // namespace

OpResult runRotateLayer(OpContext& context, const OpJson& op) {
  Document& doc = context.doc();
  auto target = resolveDrawTarget(doc, field(op, "layerId"), field(op, "frameId"));
  if (auto* e = failure(target)) return opError(*e);
  const OpJson* degrees = field(op, "degrees");
  if (degrees == nullptr || !jsIsFiniteNumber(*degrees)) {
    return opError("invalid angle: " + jsPlainText(degrees));
  }
  auto jitter = parseJitter(field(op, "jitter"));
  if (!jitter.ok()) return opError(jitter.error);
  auto mask = parseOptionalMask(field(op, "mask"), doc.width, doc.height, &doc);
  if (auto* e = failure(mask)) return opError(*e);
  DeformerParams warp;
  warp.kind = "rotate";
  warp.degrees = degrees->get<double>();
  warp.jitter = *jitter.value;
  const auto& maybeMask = std::get<std::optional<Mask>>(mask);
  Canvas canvas = openCel(context, std::get<DrawTarget>(target));
  Pixels next = warpPixelsMasked(canvas.pixels, doc.width, doc.height, warp,
                                 maybeMask ? &*maybeMask : nullptr);
  return commit(context, canvas, std::move(next));
}

namespace {

// ---- drawIsoShape --------------------------------------------------------------------------

}  // namespace

OpResult runDrawIsoShape(OpContext& context, const OpJson& op) {
  Document& doc = context.doc();
  auto target = resolveDrawTarget(doc, field(op, "layerId"), field(op, "frameId"));
  if (auto* e = failure(target)) return opError(*e);
  static constexpr const char* kFaceKeys[3] = {"top", "left", "right"};
  const OpJson* faces = field(op, "faces");
  if (given(faces)) {
    if (!faces->is_object()) {
      return opError(
          "faces must be {top, left, right} (omit it for a 1-color wireframe in 'color')");
    }
    for (const auto& item : faces->items()) {
      const std::string& key = item.key();
      if (key != "top" && key != "left" && key != "right") {
        return opError("unknown faces key '" + key + "'. Accepted: top, left, right");
      }
    }
    for (const char* key : kFaceKeys) {
      const OpJson* v = field(*faces, key);
      if (v == nullptr || !v->is_string()) {
        return opError(std::string("faces.") + key + " must be a color string (hex or transparent)");
      }
    }
  }
  const OpJson* edges = field(op, "edges");
  if (given(edges)) {
    if (!edges->is_string()) return opError("edges must be a color string (hex or transparent)");
    if (!given(faces)) {
      return opError("edges needs faces — for a plain wireframe pass color without faces");
    }
  }
  auto shape = validateIsoShape(op, !given(faces), given(edges));
  if (auto* e = failure(shape)) return opError(*e);
  const PalettePolicy policy = palettePolicyFrom(field(op, "palette"));
  auto colour = resolveColor(context, field(op, "color"), policy);
  if (auto* e = failure(colour)) return opError(*e);
  const int index = std::get<int>(colour);
  int faceIndex[3] = {index, index, index};
  if (given(faces)) {
    for (int i = 0; i < 3; ++i) {
      auto resolved = resolveColor(context, field(*faces, kFaceKeys[i]), policy,
                                   std::string("faces.") + kFaceKeys[i]);
      if (auto* e = failure(resolved)) return opError(*e);
      faceIndex[i] = std::get<int>(resolved);
    }
  }
  int lineIndex = index;
  if (given(edges)) {
    auto resolved = resolveColor(context, edges, policy, "edges");
    if (auto* e = failure(resolved)) return opError(*e);
    lineIndex = std::get<int>(resolved);
  }

  Canvas canvas = openCel(context, std::get<DrawTarget>(target));
  Pixels next = canvas.pixels;
  for (const FacePoint& p : rasterizeIsoShape(std::get<IsoShape>(shape))) {
    if (p.x < 0 || p.y < 0 || p.x >= doc.width || p.y >= doc.height) continue;
    int value = lineIndex;
    switch (p.face) {
      case IsoFace::Top: value = faceIndex[0]; break;
      case IsoFace::Left: value = faceIndex[1]; break;
      case IsoFace::Right: value = faceIndex[2]; break;
      case IsoFace::Line: value = lineIndex; break;
    }
    next[static_cast<std::size_t>(p.y) * static_cast<std::size_t>(doc.width) +
         static_cast<std::size_t>(p.x)] = static_cast<std::uint8_t>(value);
  }
  return commit(context, canvas, std::move(next));
}

namespace {

// ---- translatePixels -----------------------------------------------------------------------

// A shift that passed the integer check, reduced to one that moves pixels the same way:
// modulo the size on a wrapped axis, else capped just past the canvas.
long long reducedShift(double d, int size, bool wraps) {
  if (wraps) return static_cast<long long>(std::fmod(d, static_cast<double>(size)));
  const double cap = static_cast<double>(size) + 1;
  return static_cast<long long>(std::clamp(d, -cap, cap));
}

}  // namespace

OpResult runTranslatePixels(OpContext& context, const OpJson& op) {
  Document& doc = context.doc();
  auto target = resolveDrawTarget(doc, field(op, "layerId"), field(op, "frameId"));
  if (auto* e = failure(target)) return opError(*e);
  const OpJson* dx = field(op, "dx");
  const OpJson* dy = field(op, "dy");
  if (dx == nullptr || dy == nullptr || !jsIsInteger(*dx) || !jsIsInteger(*dy)) {
    return opError("dx/dy must be integers, got: (" + jsPlainText(dx) + ", " + jsPlainText(dy) +
                   ")");
  }
  auto mask = parseOptionalMask(field(op, "mask"), doc.width, doc.height, &doc);
  if (auto* e = failure(mask)) return opError(*e);
  if (auto e = validateWrap(field(op, "wrap"))) return opError(*e);
  const WrapAxes wrap = wrapAxesFrom(field(op, "wrap"));
  const auto& maybeMask = std::get<std::optional<Mask>>(mask);
  Canvas canvas = openCel(context, std::get<DrawTarget>(target));
  Pixels next = translatePixelBuffer(canvas.pixels, doc.width, doc.height,
                                     reducedShift(dx->get<double>(), doc.width, wrap.x),
                                     reducedShift(dy->get<double>(), doc.height, wrap.y),
                                     maybeMask ? &*maybeMask : nullptr, wrap);
  return commit(context, canvas, std::move(next));
}

namespace {

// ---- flipPixels ----------------------------------------------------------------------------

}  // namespace

OpResult runFlipPixels(OpContext& context, const OpJson& op) {
  Document& doc = context.doc();
  auto target = resolveDrawTarget(doc, field(op, "layerId"), field(op, "frameId"));
  if (auto* e = failure(target)) return opError(*e);
  const OpJson* axis = field(op, "axis");
  const bool known = axis != nullptr && axis->is_string() &&
                     (axis->get<std::string>() == "x" || axis->get<std::string>() == "y");
  if (!known) return opError("unknown axis: " + jsPlainText(axis) + " (expected x | y)");
  auto mask = parseOptionalMask(field(op, "mask"), doc.width, doc.height, &doc);
  if (auto* e = failure(mask)) return opError(*e);
  const auto& maybeMask = std::get<std::optional<Mask>>(mask);
  Canvas canvas = openCel(context, std::get<DrawTarget>(target));
  Pixels next = flipPixelBuffer(canvas.pixels, doc.width, doc.height, axis->get<std::string>(),
                                maybeMask ? &*maybeMask : nullptr);
  return commit(context, canvas, std::move(next));
}

namespace {

// ---- mirrorHalf ----------------------------------------------------------------------------

}  // namespace

OpResult runMirrorHalf(OpContext& context, const OpJson& op) {
  Document& doc = context.doc();
  auto target = resolveDrawTarget(doc, field(op, "layerId"), field(op, "frameId"));
  if (auto* e = failure(target)) return opError(*e);
  const OpJson* direction = field(op, "direction");
  bool known = false;
  std::string directions;
  for (std::string_view d : mirrorHalfDirections) {
    known = known || (direction != nullptr && direction->is_string() &&
                      direction->get<std::string>() == d);
    if (!directions.empty()) directions += " | ";
    directions += d;
  }
  if (!known) {
    return opError("unknown direction: " + jsPlainText(direction) + " (expected " + directions +
                   ")");
  }
  Symmetry axes = newSymmetry(doc.width, doc.height);
  const OpJson* symmetry = field(op, "symmetry");
  if (symmetry != nullptr && !symmetry->is_null()) {
    static const OpJson kNoFields = OpJson::object();
    const OpJson& record = symmetry->is_object() ? *symmetry : kNoFields;
    if (auto e = validateSymmetryCentre(record, doc.width, doc.height)) return opError(*e);
    axes = newSymmetry(*toIntChecked(*field(record, "ax2")), *toIntChecked(*field(record, "by2")));
  }
  Canvas canvas = openCel(context, std::get<DrawTarget>(target));
  Pixels next = mirrorHalfPixels(canvas.pixels, doc.width, doc.height, axes,
                                 direction->get<std::string>());
  return commit(context, canvas, std::move(next));
}

namespace {

// The family executor: routes each pixel op to its executor. Ops of the family that
// have none here yet answer as the frame does for an op without an executor.
// ---- shadePixels ---------------------------------------------------------------------------

// The ramp's indices: a saved ramp by id, or an inline {indices} checked like a new ramp.
std::variant<std::vector<int>, std::string> shadeRamp(const Document& doc, const OpJson* ramp) {
  if (ramp != nullptr && ramp->is_string()) {
    const std::string id = ramp->get<std::string>();
    for (const auto& r : doc.ramps)
      if (r.id == id) return r.indices;
    return "unknown ramp: " + id;
  }
  return validateRampIndices(*doc.palette, ramp != nullptr ? field(*ramp, "indices") : nullptr);
}

}  // namespace

OpResult runShadePixels(OpContext& context, const OpJson& op) {
  Document& doc = context.doc();
  auto target = resolveDrawTarget(doc, field(op, "layerId"), field(op, "frameId"));
  if (auto* e = failure(target)) return opError(*e);
  auto ramp = shadeRamp(doc, field(op, "ramp"));
  if (auto* e = failure(ramp)) return opError(*e);
  const OpJson* step = field(op, "step");
  if (step == nullptr || !jsIsInteger(*step) || step->get<double>() == 0) {
    return opError("step must be a non-zero integer, got: " + jsPlainText(step));
  }
  const OpJson* points = field(op, "points");
  const OpJson* maskSpec = field(op, "mask");
  if (given(points) == given(maskSpec)) return opError("shadePixels needs exactly one of points or mask");
  const OpJson fromPoints = given(points) ? OpJson{{"points", *points}} : OpJson();
  auto mask = parseMask(given(points) ? &fromPoints : maskSpec, doc.width, doc.height, &doc);
  if (auto* e = failure(mask)) return opError(*e);

  const auto& indices = std::get<std::vector<int>>(ramp);
  // Position of each index in the ramp; a repeated index takes its last position.
  int position[256];
  std::fill(std::begin(position), std::end(position), -1);
  for (std::size_t p = 0; p < indices.size(); ++p)
    if (indices[p] >= 0 && indices[p] < 256) position[indices[p]] = static_cast<int>(p);
  const double last = static_cast<double>(indices.size()) - 1;
  const double by = step->get<double>();
  const Mask& keep = std::get<Mask>(mask);
  Canvas canvas = openCel(context, std::get<DrawTarget>(target));
  Pixels next = canvas.pixels;
  for (std::size_t i = 0; i < next.size() && i < keep.size(); ++i) {
    if (!keep[i] || position[next[i]] < 0) continue;
    double to = std::clamp(position[next[i]] + by, 0.0, last);
    next[i] = static_cast<std::uint8_t>(indices[static_cast<std::size_t>(to)]);
  }
  return commit(context, canvas, std::move(next));
}

}  // namespace dad
