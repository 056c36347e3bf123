/*
 * Turns a document and its options into one geometry (exported frames, grid cells, scale, spacing,
 * sheet size) and derives both the JSON description and the pixels from it, so the two agree on
 * where a cell lies. Frame ids are selected first, then mapped to cells, then the column count is
 * chosen and the size follows. The description is built before rendering because it carries the
 * size refusal; rendering stops there if an error is set. Pixels come from a row producer that
 * recomputes the same geometry and composites one band of cells at a time.
 */
#include "editor/formats/export/sprite_sheet.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <unordered_map>

#include "editor/core/render/composite.h"
#include "editor/core/render/region_render.h"

namespace dad {
namespace {

// Needs count >= 1, since std::clamp requires its lower bound not to exceed the upper one;
// sheetColumns returns 0 for empty sheets before getting here.
int clampColumns(std::int64_t columns, int count) {
  return static_cast<int>(std::clamp<std::int64_t>(columns, 1, count));
}

// Smallest column count whose square holds all the cells, so the grid is as square as possible: 5
// cells give 3 columns and, later, 2 rows. The two loops correct a floating-point square root that
// landed one off on either side.
int autoColumns(int count) {
  auto columns = static_cast<std::int64_t>(std::ceil(std::sqrt(static_cast<double>(count))));
  while (columns > 1 && (columns - 1) * (columns - 1) >= count) --columns;
  while (columns * columns < count) ++columns;
  return clampColumns(columns, count);
}

// Solves spacing + columns * (cellW + spacing) <= maxWidth for columns. With maxWidth 100, cellW
// 16 and spacing 2 that is floor(98 / 18) = 5, a sheet 92 pixels wide. A missing maxWidth counts
// as 0 and ends up as one column, as does a limit narrower than one cell.
int maxWidthColumns(int count, std::optional<int> maxWidth, std::int64_t cellW, int spacing) {
  const std::int64_t step = cellW + spacing;
  if (step <= 0) return count;  // cells without width always fit
  const double fit =
      std::floor((static_cast<double>(maxWidth.value_or(0)) - spacing) / static_cast<double>(step));
  // The double is clamped to the int range before the cast, because converting an out-of-range
  // double to an integer is undefined.
  return clampColumns(static_cast<std::int64_t>(std::clamp(fit, -1.0, 2147483647.0)), count);
}

// Sheet sizes of absurd options stay far below overflow; they are refused before rendering.
constexpr std::int64_t kSizeCeiling = std::int64_t{1} << 60;

// Computes start + count * step, saturating at the ceiling. The product is held to 2^60 before
// start is added, so adding an int-sized start cannot overflow either.
std::int64_t cappedSpan(std::int64_t start, std::int64_t count, std::int64_t step) {
  std::int64_t product = 0;
  if (__builtin_mul_overflow(count, step, &product) || product > kSizeCeiling) return kSizeCeiling;
  return std::min(start + product, kSizeCeiling);
}

int effectiveScale(int scale) { return std::max(scale, 1); }
int effectiveSpacing(int spacing) { return std::max(spacing, 0); }

// A frame record's duration; 0 and values that are not numbers stand for a frame
// without one.
double frameDuration(const Document& doc, const std::string& frameId) {
  // A frame id that is not in the document also gets the 100 ms default.
  const FrameP frame = findFrame(doc, frameId);
  if (!frame || !std::isfinite(frame->durationMs) || frame->durationMs == 0) return 100;
  return frame->durationMs;
}

// Everything the JSON and the pixels both need. The vector exported has one entry per exported
// frame, while cells may hold fewer entries when duplicates are merged.
struct Geometry {
  SpriteSheetLayout layout;
  SheetCells cells;
  std::vector<std::string> exported;
  int scale = 1;
  int spacing = 0;
};

// The order matters: cells depend on the selected frames, columns on the cell count and the scaled
// cell width, and the size on columns and rows. Raw scale and spacing are normalised first, so
// later code can divide by the scale and add the spacing without checking them again.
Geometry geometryOf(const Document& doc, const SpriteSheetOptions& options) {
  Geometry g;
  g.scale = effectiveScale(options.scale);
  g.spacing = effectiveSpacing(options.spacing);
  g.exported = selectFrameIds(doc, options.frameIds);
  g.cells = sheetCells(doc, g.exported, options.mergeDuplicates);
  SpriteSheetLayout& l = g.layout;
  l.frames = static_cast<int>(g.exported.size());
  l.cells = static_cast<int>(g.cells.cellFrameIds.size());
  // Widened to 64 bits before multiplying, as canvas width times scale may not fit in an int.
  l.cellW = std::int64_t{std::max(doc.width, 0)} * g.scale;
  l.cellH = std::int64_t{std::max(doc.height, 0)} * g.scale;
  l.columns = sheetColumns(l.cells, options.layout, options.wrap, l.cellW, g.spacing);
  // Rounds up so a partly filled last row counts: 5 cells in 3 columns give (5 + 2) / 3 = 2 rows.
  // The zero check avoids a division by zero on an empty sheet.
  l.rows = l.columns == 0 ? 0 : (l.cells + l.columns - 1) / l.columns;
  if (l.cells > 0) {
    // Spacing surrounds the cells on the outer edges as well as between them: 3 columns of 16 with
    // spacing 2 give 2 + 3 * 18 = 56. A sheet without cells keeps size 0 x 0 instead of being just
    // a margin.
    l.width = cappedSpan(g.spacing, l.columns, l.cellW + g.spacing);
    l.height = cappedSpan(g.spacing, l.rows, l.cellH + g.spacing);
  }
  return g;
}

Json rectJson(std::int64_t x, std::int64_t y, std::int64_t w, std::int64_t h) {
  Json rect = Json::object();
  rect["x"] = x;
  rect["y"] = y;
  rect["w"] = w;
  rect["h"] = h;
  return rect;
}

Json sizeJson(std::int64_t w, std::int64_t h) {
  Json size = Json::object();
  size["w"] = w;
  size["h"] = h;
  return size;
}

// A cell holds the whole scaled canvas, so nothing is reported as rotated or trimmed and the
// source rectangle starts at 0,0 with the full cell size.
Json frameRecord(const SpriteSheetLayout& l, CellOrigin origin, double duration) {
  Json record = Json::object();
  record["frame"] = rectJson(origin.x, origin.y, l.cellW, l.cellH);
  record["rotated"] = false;
  record["trimmed"] = false;
  record["spriteSourceSize"] = rectJson(0, 0, l.cellW, l.cellH);
  record["sourceSize"] = sizeJson(l.cellW, l.cellH);
  record["duration"] = duration;
  return record;
}

// Writes one record per exported frame, not per cell: merged frames get separate records that
// point at the same rectangle. Records are named by position in the export ("0", "1", ...), which
// is also what the from and to of the frame tags count. A list type other than "array" produces
// the object form.
Json framesJson(const Document& doc, const Geometry& g, const std::string& listType) {
  const bool asArray = listType == "array";
  Json frames = asArray ? Json::array() : Json::object();
  for (std::size_t p = 0; p < g.exported.size(); ++p) {
    const CellOrigin origin = sheetCellOrigin(g.cells.cellOfFrame[p], g.layout.columns,
                                              g.layout.cellW, g.layout.cellH, g.spacing);
    Json record = frameRecord(g.layout, origin, frameDuration(doc, g.exported[p]));
    const std::string position = std::to_string(p);
    if (asArray) {
      // Starts a fresh object so that the file name is inserted ahead of the copied fields.
      Json named = Json::object();
      named["filename"] = position;
      for (auto& [key, value] : record.items()) named[key] = value;
      frames.push_back(std::move(named));
    } else {
      frames[position] = std::move(record);
    }
  }
  return frames;
}

// The image key is left out when no file name was given. The scale is written as a string, unlike
// the numeric size.
Json metaJson(const Document& doc, const Geometry& g, const SpriteSheetOptions& options,
              Json slices) {
  Json meta = Json::object();
  meta["app"] = "dadoderov";
  meta["version"] = options.appVersion;
  if (options.imageFileName) meta["image"] = *options.imageFileName;
  meta["format"] = "RGBA8888";
  meta["size"] = sizeJson(g.layout.width, g.layout.height);
  meta["scale"] = std::to_string(g.scale);
  meta["frameTags"] = sheetFrameTags(doc, g.exported);
  meta["slices"] = std::move(slices);
  return meta;
}

}  // namespace

// Fields absent from the recipe keep the struct's defaults. Frame ids, scale, image file name and
// app version are not taken from it, so the caller sets those.
SpriteSheetOptions spriteSheetOptionsFrom(const SheetOptions& recipe) {
  SpriteSheetOptions options;
  if (recipe.layout) options.layout = *recipe.layout;
  if (recipe.wrap) options.wrap = *recipe.wrap;
  if (recipe.spacing) options.spacing = *recipe.spacing;
  if (recipe.mergeDuplicates) options.mergeDuplicates = *recipe.mergeDuplicates;
  if (recipe.listType) options.listType = *recipe.listType;
  return options;
}

// No list selects the whole timeline, but an empty list selects nothing. A given list keeps its
// own order and its repeats; ids the document does not know are dropped silently.
std::vector<std::string> selectFrameIds(const Document& doc,
                                        const std::optional<std::vector<std::string>>& frameIds) {
  std::vector<std::string> ids;
  if (!frameIds) {
    for (const FrameP& frame : doc.frames) ids.push_back(frame->id);
    return ids;
  }
  for (const std::string& id : *frameIds) {
    if (findFrame(doc, id)) ids.push_back(id);
  }
  return ids;
}

// Compares image ids, not pixels, so two different images that look alike are not merged. The NUL
// separators keep layer boundaries apart: "a","bc" and "ab","c" give different signatures.
std::string frameImageSignature(const Document& doc, const std::string& frameId) {
  std::string signature;
  for (std::size_t i = 0; i < doc.layers.size(); ++i) {
    if (i > 0) signature.push_back('\0');
    const CelP cel = getCel(doc, doc.layers[i]->id, frameId);
    signature += cel ? cel->imageId : std::string("-");
  }
  return signature;
}

// Without merging, each frame gets its own cell. With merging, the first frame of a signature
// supplies the cell and later ones refer to it: signatures A, B, A give two cells and cellOfFrame
// 0, 1, 0.
SheetCells sheetCells(const Document& doc, const std::vector<std::string>& frameIds, bool merge) {
  SheetCells cells;
  std::unordered_map<std::string, int> cellOfSignature;
  for (const std::string& id : frameIds) {
    if (!merge) {
      cells.cellOfFrame.push_back(static_cast<int>(cells.cellFrameIds.size()));
      cells.cellFrameIds.push_back(id);
      continue;
    }
    // The candidate index is that of the next cell to be appended. If the signature is already
    // known, try_emplace leaves the stored index alone and that one is used.
    const auto [it, added] = cellOfSignature.try_emplace(
        frameImageSignature(doc, id), static_cast<int>(cells.cellFrameIds.size()));
    if (added) cells.cellFrameIds.push_back(id);
    cells.cellOfFrame.push_back(it->second);
  }
  return cells;
}

// Strip layouts take precedence over the wrap setting. Unrecognised layouts are treated as rows,
// and unrecognised wrap kinds as automatic.
int sheetColumns(int count, const std::string& layout, const SheetWrap& wrap, std::int64_t cellW,
                 int spacing) {
  if (count <= 0) return 0;
  if (layout == "hstrip") return count;
  if (layout == "vstrip") return 1;
  if (wrap.kind == "columns") {
    const int columns = wrap.columns.value_or(1);
    return clampColumns(columns == 0 ? 1 : columns, count);
  }
  if (wrap.kind == "maxWidth") return maxWidthColumns(count, wrap.maxWidth, cellW, spacing);
  return autoColumns(count);
}

// Cells fill row by row. Index 4 in 3 columns is column 1, row 1; with 16 x 16 cells and spacing 2
// its origin is 20,20. The guard on columns prevents a division by zero.
CellOrigin sheetCellOrigin(int index, int columns, std::int64_t cellW, std::int64_t cellH,
                           int spacing) {
  if (columns <= 0) return {spacing, spacing};
  return {cappedSpan(spacing, index % columns, cellW + spacing),
          cappedSpan(spacing, index / columns, cellH + spacing)};
}

// Translates tags from document frames to positions in the export. A tag over timeline frames 1 to
// 2, exported as frames 2 and 3, becomes from 0 to 0. Tags with an endpoint missing from the
// document, or with no exported frame in range, are left out.
Json sheetFrameTags(const Document& doc, const std::vector<std::string>& exportedFrameIds) {
  std::vector<int> timeline;
  timeline.reserve(exportedFrameIds.size());
  for (const std::string& id : exportedFrameIds) timeline.push_back(frameIndex(doc, id));
  Json tags = Json::array();
  for (const FrameTagP& tag : doc.tags) {
    const int a = frameIndex(doc, tag->fromFrameId);
    const int b = frameIndex(doc, tag->toFrameId);
    if (a < 0 || b < 0) continue;
    // The endpoints may be stored in either order, so they are sorted before the range test.
    const int lo = std::min(a, b);
    const int hi = std::max(a, b);
    int from = -1;
    int to = -1;
    for (std::size_t p = 0; p < timeline.size(); ++p) {
      if (timeline[p] < lo || timeline[p] > hi) continue;
      if (from < 0) from = static_cast<int>(p);
      to = static_cast<int>(p);
    }
    if (from < 0) continue;
    Json entry = Json::object();
    entry["name"] = tag->name;
    entry["from"] = from;
    entry["to"] = to;
    entry["direction"] = tag->direction;
    // Appends a fully opaque alpha to the tag's colour.
    entry["color"] = tag->color + "ff";
    tags.push_back(std::move(entry));
  }
  return tags;
}

// Clips each slice to the canvas before scaling, so bounds are in scaled canvas pixels, relative
// to a cell and not to the sheet. Slices with nothing left after clipping are reported by name.
// Each remaining slice gets a single key at frame 0.
SheetSlices sheetSlices(const Document& doc, int scale) {
  const std::int64_t s = effectiveScale(scale);
  SheetSlices result;
  for (const Slice& slice : doc.slices) {
    const auto rect = clampRectToCanvas({slice.x, slice.y, slice.w, slice.h}, doc.width, doc.height);
    if (!rect) {
      result.skipped.push_back(slice.name);
      continue;
    }
    Json key = Json::object();
    key["frame"] = 0;
    key["bounds"] = rectJson(rect->x * s, rect->y * s, rect->w * s, rect->h * s);
    Json entry = Json::object();
    entry["name"] = slice.name;
    entry["keys"] = Json::array({std::move(key)});
    result.slices.push_back(std::move(entry));
  }
  return result;
}

SpriteSheetLayout sheetLayout(const Document& doc, const SpriteSheetOptions& options) {
  return geometryOf(doc, options).layout;
}

SpriteSheet describeSpriteSheet(const Document& doc, const SpriteSheetOptions& options) {
  const Geometry g = geometryOf(doc, options);
  SpriteSheet sheet;
  // Copies the layout into the base part of the sheet; the pixels, JSON and error are untouched.
  static_cast<SpriteSheetLayout&>(sheet) = g.layout;
  SheetSlices slices = sheetSlices(doc, g.scale);
  sheet.skippedSlices = std::move(slices.skipped);
  Json text = Json::object();
  text["frames"] = framesJson(doc, g, options.listType);
  text["meta"] = metaJson(doc, g, options, std::move(slices.slices));
  sheet.json = std::move(text);
  const std::int64_t cellsWide = g.layout.width;
  // Divides the limit instead of multiplying the sizes, which could overflow at the capped spans.
  // The limit is 2^28 pixels, so a sheet 20000 wide may be at most 13421 high. The layout and JSON
  // stay filled in when the sheet is refused.
  if (cellsWide > 0 && g.layout.height > kMaxSpriteSheetBytes / 4 / cellsWide)
    sheet.error = "sprite sheet too large: " + std::to_string(g.layout.width) + " x " +
                  std::to_string(g.layout.height) + " pixels";
  return sheet;
}

SpriteSheet renderSpriteSheet(const Document& doc, const SpriteSheetOptions& options) {
  SpriteSheet sheet = describeSpriteSheet(doc, options);
  if (!sheet.error.empty()) return sheet;
  // Covers both the sheet buffer and the canvases composited along the way. On failure the partial
  // pixels are released, while layout and JSON remain.
  try {
    const auto stride = static_cast<std::size_t>(sheet.width) * 4;
    sheet.rgba.resize(stride * static_cast<std::size_t>(sheet.height));
    SpriteSheetRows rows(doc, options);
    for (std::int64_t y = 0; y < sheet.height; ++y)
      rows.row(y, std::span(sheet.rgba).subspan(static_cast<std::size_t>(y) * stride, stride));
  } catch (const std::bad_alloc&) {
    sheet.rgba = Pixels();
    sheet.error = "not enough memory for the sprite sheet";
  }
  return sheet;
}

SpriteSheetRows::SpriteSheetRows(const Document& doc, const SpriteSheetOptions& options) : doc_(doc) {
  Geometry g = geometryOf(doc, options);
  layout_ = g.layout;
  cellFrameIds_ = std::move(g.cells.cellFrameIds);
  scale_ = g.scale;
  spacing_ = g.spacing;
}

// Composites one row of cells unless it is the one already held. Asking for rows in jumping order
// therefore composites bands again.
void SpriteSheetRows::loadBand(int band) {
  if (band == band_) return;
  canvases_.resize(static_cast<std::size_t>(layout_.columns));
  for (int c = 0; c < layout_.columns; ++c) {
    const std::size_t cell = static_cast<std::size_t>(band) * layout_.columns + c;
    Pixels& canvas = canvases_[static_cast<std::size_t>(c)];
    if (cell < cellFrameIds_.size()) canvas = flattenFrameRgba(doc_, cellFrameIds_[cell]);
    else canvas.clear();
  }
  band_ = band;
}

void SpriteSheetRows::row(std::int64_t y, std::span<std::uint8_t> out) {
  // Margins, gaps and unused cells stay transparent because nothing later writes to them.
  std::fill(out.begin(), out.end(), std::uint8_t{0});
  const std::int64_t step = layout_.cellH + spacing_;
  const std::int64_t inBands = y - spacing_;
  // Rejects rows above the first band, below the last one, or in the gap under a cell. With cellH
  // 16 and spacing 2, y = 18 is 16 rows into its step of 18 and so falls in a gap.
  if (step <= 0 || inBands < 0 || inBands / step >= layout_.rows || inBands % step >= layout_.cellH) return;
  loadBand(static_cast<int>(inBands / step));
  const int canvasW = doc_.width;
  const std::size_t canvasBytes = pixelCount(canvasW, doc_.height) * 4;
  // Maps the sheet row back to an unscaled canvas row. With scale 2, cellH 16 and spacing 2, y =
  // 25 gives 23 % 18 = 5, then canvas row 2 of band 1.
  const auto canvasY = static_cast<std::size_t>(inBands % step / scale_);
  for (int c = 0; c < layout_.columns; ++c) {
    const Pixels& canvas = canvases_[static_cast<std::size_t>(c)];
    // Unused cells have empty canvases; skipping them also keeps the read below within the buffer.
    if (canvasW <= 0 || canvas.size() < canvasBytes) continue;
    const auto x = static_cast<std::size_t>(spacing_ + c * (layout_.cellW + spacing_));
    scalePixelRow(out.data() + x * 4, canvas.data() + canvasY * static_cast<std::size_t>(canvasW) * 4,
                  static_cast<std::size_t>(canvasW), scale_);
  }
}

std::string spriteSheetJsonText(const SpriteSheet& sheet) { return jsonTextPretty(sheet.json); }

}  // namespace dad
