#pragma once
// Sprite sheets: a run of frames laid out in a grid in one RGBA image, and the JSON
// description beside it (each frame's rectangle and duration, the frame tags and the
// slices) in the "hash" or "array" shape that game-engine loaders read.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "editor/core/model/document.h"
#include "editor/core/values/json_text.h"

namespace dad {

struct SpriteSheetOptions {
  std::optional<std::vector<std::string>> frameIds;  // none: every frame in timeline order
  int scale = 1;                                     // below 1 counts as 1
  int spacing = 0;                                   // below 0 counts as 0
  std::string layout = "rows";                       // rows | hstrip | vstrip
  SheetWrap wrap;                                    // kind auto | columns | maxWidth
  bool mergeDuplicates = false;
  std::string listType = "hash";  // hash | array
  std::optional<std::string> imageFileName;
  std::string appVersion;
};

// The options a saved recipe carries, over the defaults.
SpriteSheetOptions spriteSheetOptionsFrom(const SheetOptions& recipe);

struct SpriteSheetLayout {
  int frames = 0;
  int cells = 0;
  int columns = 0;
  int rows = 0;
  std::int64_t width = 0;   // sheet size in pixels
  std::int64_t height = 0;
  std::int64_t cellW = 0;   // canvas size times the scale
  std::int64_t cellH = 0;
  friend bool operator==(const SpriteSheetLayout&, const SpriteSheetLayout&) = default;
};

// Largest sheet rendered, in bytes of RGBA; a bigger one is refused with an error.
inline constexpr std::int64_t kMaxSpriteSheetBytes = std::int64_t{1} << 30;

struct SpriteSheet : SpriteSheetLayout {
  Pixels rgba;                             // width x height x 4; spacing and gaps transparent
  std::vector<std::string> skippedSlices;  // names of slices wholly off the canvas
  Json json;
  std::string error;  // set only when the sheet cannot be held in memory; then no pixels
};

struct SheetCells {
  std::vector<std::string> cellFrameIds;
  std::vector<int> cellOfFrame;  // per exported frame, the index of its cell
};

struct CellOrigin {
  std::int64_t x = 0;
  std::int64_t y = 0;
  friend bool operator==(const CellOrigin&, const CellOrigin&) = default;
};

std::vector<std::string> selectFrameIds(const Document& doc,
                                        const std::optional<std::vector<std::string>>& frameIds);
// Per layer, the image id of its cel at the frame or "-", joined by NUL characters.
std::string frameImageSignature(const Document& doc, const std::string& frameId);
SheetCells sheetCells(const Document& doc, const std::vector<std::string>& frameIds, bool merge);
int sheetColumns(int count, const std::string& layout, const SheetWrap& wrap, std::int64_t cellW,
                 int spacing);
CellOrigin sheetCellOrigin(int index, int columns, std::int64_t cellW, std::int64_t cellH,
                           int spacing);
Json sheetFrameTags(const Document& doc, const std::vector<std::string>& exportedFrameIds);

struct SheetSlices {
  Json slices = Json::array();
  std::vector<std::string> skipped;
};
SheetSlices sheetSlices(const Document& doc, int scale);

SpriteSheetLayout sheetLayout(const Document& doc, const SpriteSheetOptions& options);
SpriteSheet renderSpriteSheet(const Document& doc, const SpriteSheetOptions& options);

// renderSpriteSheet without the pixels: `rgba` stays empty, the size refusal is the same.
SpriteSheet describeSpriteSheet(const Document& doc, const SpriteSheetOptions& options);

// The sheet's pixels a row at a time, for an encoder that takes rows, so that the sheet is
// never held whole. Only one row of cells is kept: each cell's frame is composited when the
// first pixel row through it is asked for, so rows asked top to bottom composite each cell
// once. The document must outlive this.
class SpriteSheetRows {
 public:
  SpriteSheetRows(const Document& doc, const SpriteSheetOptions& options);
  // Writes row y (the sheet's width x 4 bytes, 0 <= y < height) into `out`.
  void row(std::int64_t y, std::span<std::uint8_t> out);

 private:
  void loadBand(int band);

  const Document& doc_;
  SpriteSheetLayout layout_;
  std::vector<std::string> cellFrameIds_;
  int scale_ = 1;
  int spacing_ = 0;
  int band_ = -1;                // the row of cells held in canvases_
  std::vector<Pixels> canvases_;  // per column of that row; empty for unused cells
};

// The JSON as written beside the sheet: two-space indentation, no final newline.
std::string spriteSheetJsonText(const SpriteSheet& sheet);

}  // namespace dad
