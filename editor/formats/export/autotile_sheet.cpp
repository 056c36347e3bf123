/*
 * Builds an autotile sheet by cutting a 2:3 base block into half-tile quadrants and reassembling
 * them into one tile per blob mask. autotileLayout resolves and checks the base block, then fixes
 * all sizes; renderAutotileSheet flattens one frame to palette indices, copies quadrants by that
 * layout, and derives the RGBA pixels and the JSON from the result. The copying loops do no bounds
 * checks of their own, so they must run only on a layout without an error. Pixels and JSON agree
 * on tile positions because both use autotileCellOrigin.
 */
#include "editor/formats/export/autotile_sheet.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>

#include "editor/core/render/composite.h"
#include "editor/core/model/terrain.h"

namespace dad {

namespace {

using ojson = Json;

// dx and dy count half tiles, so Tr with 1, 0 starts half a tile to the right of the tile's
// corner.
struct QuadrantPlace {
  Quadrant quadrant;
  int dx;
  int dy;
};
constexpr QuadrantPlace kQuadrants[] = {
    {Quadrant::Tl, 0, 0}, {Quadrant::Tr, 1, 0}, {Quadrant::Bl, 0, 1}, {Quadrant::Br, 1, 1}};

struct NamedBit {
  const char* name;
  int bit;
};
constexpr NamedBit kBits[] = {{"tl", kMaskTl}, {"t", kMaskT},   {"tr", kMaskTr}, {"l", kMaskL},
                              {"r", kMaskR},   {"bl", kMaskBl}, {"b", kMaskB},   {"br", kMaskBr}};

std::string sizeText(std::int64_t w, std::int64_t h) {
  return std::to_string(w) + "x" + std::to_string(h);
}

AutotileBase baseError(std::string text) { return AutotileBase{std::nullopt, std::move(text)}; }

// Writes the slice's rectangle to `rect` and returns none on success. `rect` is already
// overwritten when the canvas check fails, so callers must look at the error first.
std::optional<std::string> sliceRectError(const Document& doc, const AutotileSource& source,
                                          PixelRect& rect) {
  for (const Slice& slice : doc.slices) {
    if (slice.id != source.sliceId) continue;
    rect = PixelRect{slice.x, slice.y, slice.w, slice.h};
    const auto clamped = clampRectToCanvas(rect, doc.width, doc.height);
    // If clamping rejects or changes the rectangle, part of the slice lies off the canvas. It is
    // refused and not clipped, since a clipped block would no longer hold all its tiles.
    if (!clamped || !(*clamped == rect)) {
      return "slice \"" + slice.name +
             "\" is not fully on the canvas \u2014 the whole 2:3 block must be inside it";
    }
    return std::nullopt;
  }
  return "unknown slice: " + source.sliceId;
}

// The requested scale and spacing are carried over even on failure; the sizes keep their zero
// defaults.
AutotileLayout layoutError(std::string text, const AutotileOptions& options) {
  AutotileLayout layout;
  layout.scale = options.scale;
  layout.spacing = options.spacing;
  layout.error = std::move(text);
  return layout;
}

// An index past the end of the palette gives colour 0, which ends up as four zero bytes, instead
// of reading out of range.
Color paletteColor(const std::vector<Color>& palette, std::uint8_t index) {
  return index < palette.size() ? palette[index] : Color{0};
}

// Index 0 stays fully transparent whatever the palette holds at that position. Other colours are
// split from the highest byte down, so 0x11223344 is stored as 11, 22, 33, 44.
Pixels indicesToRgba(const Pixels& indices, const std::vector<Color>& palette) {
  Pixels rgba(indices.size() * 4, 0);
  for (std::size_t i = 0; i < indices.size(); ++i) {
    if (indices[i] == 0) continue;
    const Color c = paletteColor(palette, indices[i]);
    for (int k = 0; k < 4; ++k) rgba[i * 4 + static_cast<std::size_t>(k)] =
        static_cast<std::uint8_t>(c >> (24 - 8 * k));
  }
  return rgba;
}

// Holds references to both pixel buffers, so they must outlive it and the target must not be
// resized while it is in use.
struct TileCopy {
  const Pixels& source;
  int sourceWidth;
  Pixels& target;
  int targetWidth;
  int half;  // t/2, in base pixels
  int scale;
};

// Copies one half-tile square, scaled by repeating pixels.
void copyQuadrant(const TileCopy& c, int sx, int sy, int tx, int ty) {
  const int side = c.half * c.scale;
  for (int y = 0; y < side; ++y) {
    // Integer division repeats each source pixel `scale` times both ways. With half 8 and scale 2
    // the side is 16, and target columns 0 and 1 both read source column 0.
    const auto from = static_cast<std::size_t>(sy + y / c.scale) * static_cast<std::size_t>(c.sourceWidth);
    const auto to = static_cast<std::size_t>(ty + y) * static_cast<std::size_t>(c.targetWidth);
    for (int x = 0; x < side; ++x) {
      c.target[to + static_cast<std::size_t>(tx + x)] =
          c.source[from + static_cast<std::size_t>(sx + x / c.scale)];
    }
  }
}

void drawTiles(const AutotileLayout& layout, const Pixels& source, int sourceWidth, Pixels& target) {
  const int t = layout.tile;
  const int half = t / 2;
  const TileCopy copy{source, sourceWidth, target, layout.width, half, layout.scale};
  for (std::size_t i = 0; i < blob47Masks.size(); ++i) {
    const AutotilePoint origin = autotileCellOrigin(static_cast<int>(i), layout.cell, layout.spacing);
    for (const QuadrantPlace& q : kQuadrants) {
      // Each quadrant picks its source cell separately from the tile's mask. For a 16 px tile at
      // scale 2, the Br quadrant of source cell (1, 2) is read at (24, 40) within the base block
      // and drawn 16 px right of and below the tile's origin.
      const TerrainPoint cell = quadrantSourceCell(q.quadrant, quadrantKind(blob47Masks[i], q.quadrant));
      copyQuadrant(copy, layout.rect->x + cell.x * t + q.dx * half,
                   layout.rect->y + cell.y * t + q.dy * half, origin.x + q.dx * half * layout.scale,
                   origin.y + q.dy * half * layout.scale);
    }
  }
}

ojson frameRecord(AutotilePoint origin, int cell, double duration) {
  ojson r = ojson::object();
  r["frame"] = {{"x", origin.x}, {"y", origin.y}, {"w", cell}, {"h", cell}};
  r["rotated"] = false;
  r["trimmed"] = false;
  r["spriteSourceSize"] = {{"x", 0}, {"y", 0}, {"w", cell}, {"h", cell}};
  r["sourceSize"] = {{"w", cell}, {"h", cell}};
  r["duration"] = duration;
  return r;
}

// Frame keys are positions in blob47Masks, the same numbers as `index` in the autotile block, so a
// reader can match a rectangle to its mask.
ojson sheetJson(const AutotileLayout& layout, const AutotileOptions& options, double duration) {
  ojson frames = ojson::object();
  for (std::size_t i = 0; i < blob47Masks.size(); ++i) {
    frames[std::to_string(i)] =
        frameRecord(autotileCellOrigin(static_cast<int>(i), layout.cell, layout.spacing), layout.cell,
                    duration);
  }
  ojson meta = ojson::object();
  meta["app"] = "dadoderov";
  meta["version"] = options.appVersion.value_or("");
  if (options.imageFileName) meta["image"] = *options.imageFileName;
  meta["format"] = "RGBA8888";
  meta["size"] = {{"w", layout.width}, {"h", layout.height}};
  meta["scale"] = std::to_string(layout.scale);
  meta["autotile"] = autotileMetaJson(autotileMeta(layout.cell));
  ojson out = ojson::object();
  out["frames"] = std::move(frames);
  out["meta"] = std::move(meta);
  return out;
}

}  // namespace

AutotileBase resolveAutotileBase(const Document& doc, const AutotileSource& source) {
  PixelRect rect{0, 0, doc.width, doc.height};
  if (source.kind == "slice") {
    if (auto error = sliceRectError(doc, source, rect)) return baseError(std::move(*error));
  }
  // Cross-multiplying avoids rounding, and 64 bits avoid overflow: 32x48 gives 96 on both sides.
  // An empty 0x0 block also passes, and autotileLayout refuses it later.
  if (static_cast<std::int64_t>(rect.w) * 3 != static_cast<std::int64_t>(rect.h) * 2) {
    return baseError("the autotile base must be 2:3 (got " + sizeText(rect.w, rect.h) + ")");
  }
  // The 2:3 test has already made the width even, so this division is exact. A 32x48 block gives
  // 16 and passes; 30x45 gives 15, which cannot be halved into quadrants.
  const int t = rect.w / 2;
  if (t % 2 != 0) {
    return baseError("the tile size must be even (got " + std::to_string(t) +
                     "px) \u2014 a quadrant is t/2");
  }
  return AutotileBase{rect, std::nullopt};
}

AutotileLayout autotileLayout(const Document& doc, const AutotileOptions& options) {
  const AutotileBase base = resolveAutotileBase(doc, options.source);
  if (base.error) return layoutError(*base.error, options);
  if (!base.rect || base.rect->w == 0) return layoutError("autotile: no base block", options);
  // Scale and spacing reach here from agents too, so they are checked before any size.
  if (options.scale < 1) {
    return layoutError("autotile: the scale must be a positive integer (got " +
                           std::to_string(options.scale) + ")",
                       options);
  }
  if (options.spacing < 0) {
    return layoutError("autotile: the spacing must be a non-negative integer (got " +
                           std::to_string(options.spacing) + ")",
                       options);
  }
  const std::int64_t t = base.rect->w / 2;
  const std::int64_t cell = t * options.scale;
  // Spacing surrounds the grid as well as separating cells. Tile 16, scale 2 and spacing 1 give a
  // cell of 32 and a sheet of 1 + 8 * 33 = 265 by 1 + 6 * 33 = 199. The sums are 64-bit, and the
  // casts to int come only after the limit has been checked.
  const std::int64_t width = options.spacing + kAutotileColumns * (cell + options.spacing);
  const std::int64_t height = options.spacing + kAutotileRows * (cell + options.spacing);
  if (width > kAutotileMaxSide || height > kAutotileMaxSide) {
    return layoutError("autotile: a " + sizeText(width, height) + " px sheet is too large (at most " +
                           std::to_string(kAutotileMaxSide) + " px a side)",
                       options);
  }
  AutotileLayout layout;
  layout.tile = static_cast<int>(t);
  layout.cell = static_cast<int>(cell);
  layout.width = static_cast<int>(width);
  layout.height = static_cast<int>(height);
  layout.scale = options.scale;
  layout.spacing = options.spacing;
  layout.rect = base.rect;
  return layout;
}

// Cells fill row by row. Index 10 with cell 32 and spacing 1 is column 2, row 1, so its origin is
// (1 + 2 * 33, 1 + 33) = (67, 34).
AutotilePoint autotileCellOrigin(int index, int cell, int spacing) {
  return AutotilePoint{spacing + (index % kAutotileColumns) * (cell + spacing),
                       spacing + (index / kAutotileColumns) * (cell + spacing)};
}

Json autotileBits() {
  ojson bits = ojson::object();
  for (const NamedBit& b : kBits) bits[b.name] = b.bit;
  return bits;
}

// `cell` is the side after scaling, so tileW and tileH describe tiles as they lie on the sheet,
// not in the base block.
AutotileMeta autotileMeta(int cell) {
  AutotileMeta meta;
  meta.tileW = cell;
  meta.tileH = cell;
  for (std::size_t i = 0; i < blob47Masks.size(); ++i) {
    meta.tiles.push_back(AutotileTile{static_cast<int>(i), blob47Masks[i]});
  }
  return meta;
}

Json autotileMetaJson(const AutotileMeta& meta) {
  ojson tiles = ojson::array();
  for (const AutotileTile& t : meta.tiles) {
    ojson tile = ojson::object();
    tile["index"] = t.index;
    tile["mask"] = t.mask;
    tiles.push_back(std::move(tile));
  }
  ojson out = ojson::object();
  out["format"] = meta.format;
  out["tileW"] = meta.tileW;
  out["tileH"] = meta.tileH;
  out["bits"] = autotileBits();
  out["tiles"] = std::move(tiles);
  return out;
}

AutotileSheetResult renderAutotileSheet(const Document& doc, const AutotileOptions& options,
                                        const std::vector<Color>& palette) {
  const AutotileLayout layout = autotileLayout(doc, options);
  if (layout.error || !layout.rect) {
    return AutotileSheetResult{std::nullopt, layout.error.value_or("autotile: no base block")};
  }
  FrameP frame;
  // A frame that was asked for by id must exist; the first frame is used only when no id was
  // given.
  if (options.frameId) {
    frame = findFrame(doc, *options.frameId);
    if (!frame) return AutotileSheetResult{std::nullopt, "unknown frame: " + *options.frameId};
  } else if (!doc.frames.empty()) {
    frame = doc.frames.front();
  }
  if (!frame) return AutotileSheetResult{std::nullopt, "autotile: the document has no frames"};

  const Pixels source = flattenIndexed(doc, frame->id);
  // copyQuadrant computes offsets from the canvas width, so a buffer of any other size would be
  // read out of range.
  if (source.size() != static_cast<std::size_t>(doc.width) * static_cast<std::size_t>(doc.height)) {
    return AutotileSheetResult{std::nullopt, "autotile: the frame could not be composited"};
  }
  AutotileSheet sheet;
  sheet.tile = layout.tile;
  sheet.width = layout.width;
  sheet.height = layout.height;
  sheet.cell = layout.cell;
  sheet.rect = *layout.rect;
  // The zero fill is what leaves the spacing and the unused 48th grid cell transparent.
  sheet.indices.assign(static_cast<std::size_t>(layout.width) * static_cast<std::size_t>(layout.height), 0);
  drawTiles(layout, source, doc.width, sheet.indices);
  sheet.rgba = indicesToRgba(sheet.indices, palette);
  // JSON has no form for NaN or infinity, so such a duration is replaced by 100.
  const double duration = std::isfinite(frame->durationMs) ? frame->durationMs : 100;
  sheet.json = sheetJson(layout, options, duration);
  return AutotileSheetResult{std::move(sheet), ""};
}

AutotileSheetResult renderAutotileSheet(const Document& doc, const AutotileOptions& options) {
  // With no palette the empty list turns every pixel transparent, while the sheet's indices still
  // hold the tiles. It is static so that no new list is built per call.
  static const std::vector<Color> kNoColors;
  return renderAutotileSheet(doc, options, doc.palette ? doc.palette->colors : kNoColors);
}

}  // namespace dad
