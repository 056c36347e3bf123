#pragma once
// What the tool options bar shows for a tool and what its controls mean: the groups in
// their left-to-right order, the ink, alpha, shade, gradient and stair buttons' states,
// the size drag, the chamfer kept on a ratio step, and the pixel pictures of its icons.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "editor/core/raster/brush.h"
#include "editor/state/tools/ink_settings.h"

namespace dad { inline constexpr int kMinBrushSize = 1; }
#include "editor/state/tools/tool_ids.h"

namespace dad {

enum class BarGroup {
  MoveScope,
  LassoFillMode,
  FillSampleAll,
  FillInk,
  GradientSource,
  GradientToggles,
  Text,
  IsoKind,
  IsoRatio,
  IsoOutline,
  IsoChamfer,
  SelectionMode,
  LassoSelectMode,
  WandToggles,
  Brush,
  PenInk,
  Alpha,
  PixelPerfect,
  Stairs,
  ShapeInk,
  ShapeOutline,
  Symmetry,
  Tile,
};

struct BarItem {
  BarGroup group;
  bool divider = false;  // a thin divider stands before it
  friend bool operator==(const BarItem&, const BarItem&) = default;
};

struct BarLayout {
  std::optional<std::string> nameKey;  // the tool's name shown first
  std::vector<BarItem> items;
};

bool isInkTool(ToolId tool);
// The groups the tool shows; the chamfer only for a cube.
BarLayout barLayoutFor(ToolId tool, bool cube);

// The ink button that shows as active: shade counts only with an active ramp, blend
// shows as solid.
Ink shownInk(Ink ink, bool rampActive);

// The colour text's alpha, 255 for "#rrggbb", 0 for "transparent".
int colorAlpha(std::string_view color);
// Replace and Mix take part only for a semi-transparent colour.
bool alphaGroupEnabled(std::string_view color);
bool mixActive(std::string_view color, Ink penInk);

// The ramp's dark and light ends: the first colour is the dark one when the colours
// get darker toward the front.
struct RampEnds {
  std::string dark;
  std::string light;
};
std::optional<RampEnds> rampEnds(const std::vector<std::string>& colors);

// The size a sideways drag of the number gives: 1 per 4 px, within 1..64.
int draggedBrushSize(int startSize, double dx);

// After the ratio's width changes, the chamfer kept as a multiple of it.
int chamferOnRatio(int chamfer, int ratioW);

struct StairPreset {
  std::string_view value;  // "1", "2", "3", "4", "1,2", "1,1,2"
  std::vector<int> pattern;
  std::string_view titleKey;
};
const std::vector<StairPreset>& stairPresets();
// "auto", a preset's value, or nothing while iso snap is off or nothing matches.
std::optional<std::string> activeStair(bool isoSnap, std::string_view mode, std::string_view pattern);

struct IsoRatioChoice {
  int w;
  int h;
};
inline constexpr IsoRatioChoice kIsoRatios[] = {{2, 1}, {3, 1}, {1, 1}};

// The text tool's leading as shown and stepped: the set line height, else the font's
// own, else 8.
int shownLeading(std::optional<int> lineHeight, std::optional<int> fontLineHeight);
// The missing characters joined with spaces.
std::string missingCharsText(const std::vector<std::string>& missing);

// Cells of the icons, row by row, true where a cell is drawn.
struct CellPicture {
  int w = 0;
  int h = 0;
  std::vector<bool> cells;
  bool at(int x, int y) const { return cells[static_cast<std::size_t>(y * w + x)]; }
};
// 8 x 6 cells of the dither tile, repeating.
CellPicture ditherTilePicture(std::string_view patternId);
// 12 x 5 cells: each run of the pattern in turn, one row down after each, centred.
CellPicture isoStairPicture(const std::vector<int>& pattern);

// The brush preview's scale in a box: whole when the larger side fits, else a fraction.
double brushPreviewScale(int box, int w, int h);
int brushPreviewSide(int side, double scale);

}  // namespace dad
