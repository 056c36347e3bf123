/*
 * Checks and converts brush records, builds their footprints as offsets from a hot pixel, and
 * sweeps those footprints along a stroke. Agent JSON goes through one set of templated checks
 * before parseBrush reads any field, and a Brush record is checked by writing it to JSON first.
 * stampStroke gets the footprint from brushOffsets, walks the lines between the points and hands
 * each centre to a StampList, which removes duplicate pixels and settles their colours. Round and
 * square footprints come from a cache shared between threads under a mutex.
 */
#include "editor/core/raster/brush.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <mutex>
#include <unordered_map>

#include <nlohmann/json.hpp>

#include "editor/core/raster/line_raster.h"
#include "editor/core/raster/raster_window.h"
#include "editor/core/raster/shape_raster.h"
#include "editor/core/values/result.h"

namespace dad {

namespace {

// Hand-drawn round footprints of sizes 1 to 16: the clear cells at each end of each
// row, top row first. Each row is one centred run.
constexpr std::array<std::array<int, 16>, 16> kRoundInsets = {{
    {0},
    {0, 0},
    {1, 0, 1},
    {1, 0, 0, 1},
    {1, 0, 0, 0, 1},
    {2, 1, 0, 0, 1, 2},
    {2, 1, 0, 0, 0, 1, 2},
    {2, 1, 0, 0, 0, 0, 1, 2},
    {3, 2, 1, 0, 0, 0, 1, 2, 3},
    {3, 2, 1, 0, 0, 0, 0, 1, 2, 3},
    {3, 2, 1, 0, 0, 0, 0, 0, 1, 2, 3},
    {4, 2, 1, 1, 0, 0, 0, 0, 1, 1, 2, 4},
    {4, 3, 2, 1, 0, 0, 0, 0, 0, 1, 2, 3, 4},
    {5, 3, 2, 1, 1, 0, 0, 0, 0, 1, 1, 2, 3, 5},
    {5, 3, 2, 1, 1, 0, 0, 0, 0, 0, 1, 1, 2, 3, 5},
    {6, 4, 3, 2, 1, 1, 0, 0, 0, 0, 1, 1, 2, 3, 4, 6},
}};

// The integer test must come before the reads as double, because a text or missing value has no
// number to read.
bool sideOk(const auto* v) {
  return v != nullptr && jsIsInteger(*v) && v->template get<double>() >= 1 &&
         v->template get<double>() <= kMaxBrushSize;
}

// Null for a missing key and also for a value that is no object, so the checks can run on any
// JSON. The pointer refers into obj and is valid only as long as obj is.
template <class J>
const J* field(const J& obj, const char* key) {
  if (!obj.is_object()) return nullptr;
  const auto it = obj.find(key);
  return it == obj.end() ? nullptr : &*it;
}

template <class J>
bool isText(const J* v, const char* text) {
  return v != nullptr && v->is_string() && v->template get_ref<const std::string&>() == text;
}

template <class J>
std::optional<std::string> validateCustom(const J& brush) {
  const J* w = field(brush, "w");
  const J* h = field(brush, "h");
  if (!sideOk(w) || !sideOk(h)) {
    return "custom brush size must be 1..64 per side, got: " + jsPlainText(w) + "x" +
           jsPlainText(h);
  }
  // Both sides have passed sideOk, so the product is at most 64 * 64 = 4096 and exact as a double.
  const auto count =
      static_cast<std::size_t>(w->template get<double>() * h->template get<double>());
  const J* cells = field(brush, "cells");
  if (cells == nullptr || !cells->is_array() || cells->size() != count) {
    const std::string actual =
        cells != nullptr && cells->is_array() ? std::to_string(cells->size()) : jsTypeOf(cells);
    return "custom brush cells must be w*h entries (" + std::to_string(count) + "), got: " + actual;
  }
  bool opaque = false;
  for (const J& cell : *cells) {
    if (!cell.is_null() && !cell.is_string()) {
      return std::string("custom brush cells must be hex color strings or null (transparent)");
    }
    // One text cell is enough. A brush of nulls alone would have an empty footprint and paint
    // nothing, so it is refused.
    opaque = opaque || cell.is_string();
  }
  if (!opaque) return std::string("custom brush has no opaque cells");
  const J* mode = field(brush, "mode");
  if (!isText(mode, "colors") && !isText(mode, "mask")) {
    return "custom brush mode must be 'colors' or 'mask', got: " + jsPlainText(mode);
  }
  return std::nullopt;
}

template <class J>
std::optional<std::string> validateT(const J& brush) {
  // A pattern reference is tested first to get a message telling the caller to resolve it, instead
  // of the one for an unknown kind.
  const J* kind = field(brush, "kind");
  if (isText(kind, "pattern")) {
    return "unresolved brush reference: resolve brushId \"" + jsPlainText(field(brush, "brushId")) +
           "\" to an inline {kind:'custom'} brush before applying";
  }
  if (isText(kind, "custom")) return validateCustom(brush);
  if (!isText(kind, "round") && !isText(kind, "square")) {
    return "unknown brush kind: " + jsPlainText(kind);
  }
  const J* size = field(brush, "size");
  if (!sideOk(size)) return "brush size must be an integer in 1..64, got: " + jsPlainText(size);
  return std::nullopt;
}

template <class J>
Result<Brush> parseT(const J& json) {
  // The reads below dereference field() without a null test and convert without a type test; they
  // rely on this check having passed.
  if (auto message = validateT(json)) return fail(*message);
  Brush brush;
  brush.kind = field(json, "kind")->template get<std::string>();
  if (brush.kind != "custom") {
    brush.size = static_cast<int>(field(json, "size")->template get<double>());
    return brush;
  }
  brush.w = static_cast<int>(field(json, "w")->template get<double>());
  brush.h = static_cast<int>(field(json, "h")->template get<double>());
  brush.mode = field(json, "mode")->template get<std::string>();
  for (const J& cell : *field(json, "cells")) {
    brush.cells.push_back(cell.is_string() ? std::optional(cell.template get<std::string>())
                                           : std::nullopt);
  }
  return brush;
}

// Size 3 has c = 1 and runs from -1 to 1; size 4 has c = 2 and runs from -2 to 1, so the extra
// cell of an even size lies up and to the left.
BrushOffsets squareOffsets(int s) {
  BrushOffsets out;
  const int c = s >> 1;
  for (int row = 0; row < s; ++row) {
    for (int col = 0; col < s; ++col) out.push_back({col - c, row - c, std::nullopt});
  }
  return out;
}

// Needs s of at least 1, since s - 1 picks the table row. Size 5 has insets 1, 0, 0, 0, 1 and so
// rows of 3, 5, 5, 5 and 3 cells. Sizes above 16 take a filled ellipse in an s x s box instead.
BrushOffsets roundOffsets(int s) {
  BrushOffsets out;
  const int c = s >> 1;
  if (s <= 16) {
    const auto& insets = kRoundInsets[static_cast<std::size_t>(s - 1)];
    for (int row = 0; row < s; ++row) {
      const int inset = insets[static_cast<std::size_t>(row)];
      for (int col = inset; col < s - inset; ++col) out.push_back({col - c, row - c, std::nullopt});
    }
    return out;
  }
  for (const PixelPoint& p : ellipsePoints(0, 0, s - 1, s - 1, true)) {
    out.push_back({p.x - c, p.y - c, std::nullopt});
  }
  return out;
}

BrushOffsets customOffsets(const Brush& brush) {
  BrushOffsets out;
  // Records can be built without parseBrush, so the sides are checked again here: w is a divisor
  // below, and the limit keeps w * h small. Taking the smaller count also covers a cell list of
  // the wrong length.
  if (brush.w < 1 || brush.h < 1 || brush.w > kMaxBrushSize || brush.h > kMaxBrushSize) return out;
  const bool colors = brush.mode == "colors";
  const std::size_t count =
      std::min(brush.cells.size(), static_cast<std::size_t>(brush.w * brush.h));
  for (std::size_t i = 0; i < count; ++i) {
    if (!brush.cells[i]) continue;
    // With w = 3 and h = 2, cell 4 is column 1, row 1; the hot pixel is also (1, 1), so its offset
    // is (0, 0).
    const int col = static_cast<int>(i) % brush.w;
    const int row = static_cast<int>(i) / brush.w;
    out.push_back(
        {col - (brush.w >> 1), row - (brush.h >> 1), colors ? brush.cells[i] : std::nullopt});
  }
  return out;
}

// brushOffsetCache: keyed "kind:size"; at most 2 * 64 entries, never evicted.
std::shared_ptr<const BrushOffsets> cachedOffsets(const std::string& kind, int s) {
  // Expects a clamped size, which bounds the number of entries, and a kind of "round" or "square",
  // as anything but "square" is built as round. Callers share the returned footprint, so it is
  // const.
  static std::mutex mutex;
  static std::map<std::string, std::shared_ptr<const BrushOffsets>> brushOffsetCache;
  const std::string key = kind + ":" + std::to_string(s);
  const std::lock_guard<std::mutex> lock(mutex);
  auto& entry = brushOffsetCache[key];
  if (!entry) {
    entry =
        std::make_shared<const BrushOffsets>(kind == "square" ? squareOffsets(s) : roundOffsets(s));
  }
  return entry;
}

}  // namespace

int clampBrushSize(double size) {
  if (std::isnan(size)) return 1;
  // Clamping happens while the value is still a double, so a huge or infinite size becomes 64
  // before the conversion to int. A size of 2.5 gives 3.
  return static_cast<int>(std::min<double>(kMaxBrushSize, std::max(1.0, jsRound(size))));
}

std::optional<std::string> validateBrush(const Json& brush) { return validateT(brush); }
std::optional<std::string> validateBrush(const Brush& brush) {
  return validateT(brushToJson(brush));
}

Result<Brush> parseBrush(const Json& brush) { return parseT(brush); }

// Writes only the fields its kind uses, so leftover values in the others are lost on a round trip.
// An unknown kind is written like a round brush, and validateBrush then rejects it by name.
Json brushToJson(const Brush& brush) {
  if (brush.kind == "pattern") return {{"kind", brush.kind}, {"brushId", brush.brushId}};
  if (brush.kind != "custom") return {{"kind", brush.kind}, {"size", brush.size}};
  Json cells = Json::array();
  for (const auto& cell : brush.cells) cells.push_back(cell ? Json(*cell) : Json(nullptr));
  return {
      {"kind", brush.kind}, {"w", brush.w}, {"h", brush.h}, {"cells", cells}, {"mode", brush.mode}};
}

bool isColorBrush(const Brush& brush) { return brush.kind == "custom" && brush.mode == "colors"; }

std::shared_ptr<const BrushOffsets> brushOffsets(const Brush& brush) {
  if (brush.kind == "custom") return std::make_shared<const BrushOffsets>(customOffsets(brush));
  if (brush.kind == "round" || brush.kind == "square") {
    return cachedOffsets(brush.kind, clampBrushSize(brush.size));
  }
  return std::make_shared<const BrushOffsets>();
}

namespace {

// Collects stamped pixels; for colour brushes it remembers which offset coloured each.
class StampList {
 public:
  // Keeps a reference to the offsets, so they must outlive the list; stampStroke holds them
  // through its shared pointer.
  StampList(const BrushOffsets& offsets, bool colors) : offsets_(offsets), colors_(colors) {}

  void stamp(int px, int py) {
    for (std::size_t i = 0; i < offsets_.size(); ++i) {
      // Added as long long, because a centre near the int limits plus an offset could overflow
      // int.
      const long long x = static_cast<long long>(px) + offsets_[i].x;
      const long long y = static_cast<long long>(py) + offsets_[i].y;
      if (!inRasterWindow(x, y)) continue;
      const auto ix = static_cast<int>(x);
      const auto iy = static_cast<int>(y);
      // pixels_ and source_ grow together, so index k means the same pixel in both. The set
      // decides what is new, which keeps the order of first cover.
      if (seen_.insert(ix, iy)) {
        if (colors_) where_.emplace(packPixel(ix, iy), pixels_.size());
        pixels_.push_back({ix, iy});
        source_.push_back(i);
      } else if (offsets_[i].color) {
        // Only the colour source changes, not the position in the list. With red at offset 0 and
        // blue at 1, stamps at x = 0 and then 1 give red, red, blue. The lookup finds its pixel
        // because colors_ is set whenever an offset has a colour.
        source_[where_.at(packPixel(ix, iy))] = i;
      }
    }
  }

  std::vector<ColorPixel> finish() const {
    std::vector<ColorPixel> out;
    out.reserve(pixels_.size());
    for (std::size_t k = 0; k < pixels_.size(); ++k) {
      // Colour texts are copied once per finished pixel here; during the stroke only offset
      // indices move.
      out.push_back({pixels_[k].x, pixels_[k].y, offsets_[source_[k]].color});
    }
    return out;
  }

 private:
  const BrushOffsets& offsets_;
  bool colors_;
  PixelSet seen_;
  std::unordered_map<std::uint64_t, std::size_t> where_;
  std::vector<PixelPoint> pixels_;
  std::vector<std::size_t> source_;
};

// Stamps whose footprint can reach the window: brushes reach at most 32 pixels out.
constexpr RasterBox kStampBox{kRasterMin - kMaxBrushSize, kRasterMin - kMaxBrushSize,
                              kRasterMax + kMaxBrushSize, kRasterMax + kMaxBrushSize};

}  // namespace

std::vector<ColorPixel> stampStroke(const std::vector<PixelPoint>& points, const Brush& brush) {
  const auto offsets = brushOffsets(brush);
  if (points.empty() || offsets->empty()) return {};
  // Without colours a second stamp at the same centre lists nothing new.
  const bool colors = std::any_of(offsets->begin(), offsets->end(),
                                  [](const BrushOffset& o) { return o.color.has_value(); });
  StampList list(*offsets, colors);
  PixelSet centres;
  auto stampAt = [&](const PixelPoint& p) {
    if (!kStampBox.contains(p.x, p.y)) return;
    // A colour brush stamps again on a centre it returns to, since that can recolour pixels
    // covered in between. Centres outside the window count as fresh every time; repeats there cost
    // work but add no pixel twice.
    const bool fresh = centres.insert(p.x, p.y) || !inRasterWindow(p.x, p.y);
    if (fresh || colors) list.stamp(p.x, p.y);
  };
  stampAt(points[0]);
  for (std::size_t i = 1; i < points.size(); ++i) {
    const PixelPoint& prev = points[i - 1];
    const auto walk = bresenhamLineIn(prev.x, prev.y, points[i].x, points[i].y, kStampBox);
    for (std::size_t k = 0; k < walk.size(); ++k) {
      // The previous segment already stamped this shared end point. When the walk starts at
      // another pixel, that one still needs its stamp.
      if (k == 0 && walk[0] == prev) continue;
      stampAt(walk[k]);
    }
  }
  return list.finish();
}

}  // namespace dad
