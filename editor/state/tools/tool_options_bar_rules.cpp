/*
 * Turns the current tool and its settings into plain values for the options bar to draw. A tool's
 * groups come from a constant table, and ink tools get symmetry and tile added at the end. The
 * other functions stand beside that layout and work out button states, dragged or rounded numbers
 * and small cell pictures. Nothing here keeps changing state: the two tables are built on first
 * use and then only read, so results depend on the arguments alone.
 */
#include "editor/state/tools/tool_options_bar_rules.h"

#include <algorithm>

#include "editor/core/colour/color.h"
#include "editor/core/colour/dither.h"
#include "editor/core/values/js_value.h"

namespace dad {
namespace {

using G = BarGroup;

// The groups of the tools that have their own, in order, after the tool's name ("" for a
// tool whose bar shows no name).
struct OwnLayout {
  ToolId tool;
  std::string_view nameKey;
  std::vector<BarItem> items;
};

// A second value of true in an item puts a divider before it. A tool without a row still gets a
// layout, with no name and no groups of its own.
const std::vector<OwnLayout>& ownLayouts() {
  static const std::vector<OwnLayout> table = {
      {ToolId::Move, "tool.move", {{G::MoveScope}}},
      {ToolId::LassoFill, "tool.lassoFill", {{G::LassoFillMode}}},
      {ToolId::Fill, "tool.fill", {{G::FillSampleAll}, {G::FillInk, true}}},
      {ToolId::Gradient, "tool.gradient", {{G::GradientSource}, {G::GradientToggles}}},
      {ToolId::Text, "tool.text", {{G::Text}}},
      {ToolId::IsoShape, "tool.isoShape", {{G::IsoKind}, {G::IsoRatio}, {G::IsoOutline}, {G::IsoChamfer}}},
      {ToolId::SelectRect, "tool.selectRect", {{G::SelectionMode}}},
      {ToolId::SelectLasso, "tool.selectLasso", {{G::SelectionMode}, {G::LassoSelectMode}}},
      {ToolId::SelectWand, "tool.selectWand", {{G::SelectionMode}, {G::WandToggles}}},
      {ToolId::Pen, "tool.pen", {{G::Brush}, {G::PenInk, true}, {G::Alpha, true}, {G::PixelPerfect}}},
      {ToolId::Eraser, "tool.eraser", {{G::Brush}}},
      {ToolId::Line, "", {{G::Stairs}}},
      {ToolId::Polyline, "", {{G::Stairs}}},
      {ToolId::RectFill, "", {{G::ShapeInk}, {G::ShapeOutline}}},
      {ToolId::EllipseFill, "", {{G::ShapeInk}, {G::ShapeOutline}}},
  };
  return table;
}

}  // namespace

bool isInkTool(ToolId tool) { return toolTraits(tool).ink; }

BarLayout barLayoutFor(ToolId tool, bool cube) {
  BarLayout layout;
  const auto& own = ownLayouts();
  const auto it = std::ranges::find(own, tool, &OwnLayout::tool);
  if (it != own.end()) {
    // An empty key leaves the layout's nameKey unset, so a caller tests for presence and not for
    // an empty text.
    if (!it->nameKey.empty()) layout.nameKey = std::string(it->nameKey);
    for (const BarItem& item : it->items)
      if (item.group != G::IsoChamfer || cube) layout.items.push_back(item);
  }
  if (!isInkTool(tool)) return layout;
  // The symmetry group is set apart only from a brush, stairs or ink group before it.
  const bool setApart = std::ranges::any_of(layout.items, [](const BarItem& item) {
    return item.group == G::Brush || item.group == G::Stairs || item.group == G::FillInk ||
           item.group == G::PenInk || item.group == G::ShapeInk;
  });
  layout.items.push_back({G::Symmetry, setApart});
  layout.items.push_back({G::Tile, true});
  return layout;
}

// Shade without an active ramp falls through to solid, as blend does; blend has its own state in
// mixActive.
Ink shownInk(Ink ink, bool rampActive) {
  if (ink == Ink::Shade && rampActive) return Ink::Shade;
  if (ink == Ink::Dither) return Ink::Dither;
  return Ink::Solid;
}

int colorAlpha(std::string_view color) { return unpackRgba(parseColor(color)).a; }

// Both ends are shut out: alpha 0 and alpha 255 give false, 1 to 254 give true.
bool alphaGroupEnabled(std::string_view color) {
  const int alpha = colorAlpha(color);
  return alpha > 0 && alpha < 255;
}

// The pen ink may stay on blend while an opaque colour is current; Mix then reads as inactive
// without the setting being changed.
bool mixActive(std::string_view color, Ink penInk) { return alphaGroupEnabled(color) && penInk == Ink::Blend; }

// A ramp of one colour gives that colour as both ends. Any direction other than "front" takes the
// last colour as the dark one.
std::optional<RampEnds> rampEnds(const std::vector<std::string>& colors) {
  if (colors.empty()) return std::nullopt;
  const bool frontDark = rampDirection(colors) == "front";
  return frontDark ? RampEnds{colors.front(), colors.back()} : RampEnds{colors.back(), colors.front()};
}

// dx is the whole distance since startSize was taken: from 10, a drag of 12 px gives 13 and one of
// -8 px gives 8. The clamp runs on the double, so a very long drag is back in range before the
// cast to int.
int draggedBrushSize(int startSize, double dx) {
  const double size = startSize + jsRound(dx / 4);
  return static_cast<int>(std::clamp(size, double(kMinBrushSize), double(kMaxBrushSize)));
}

// Rounds to the nearest multiple: chamfer 7 at width 3 is 2.33 steps, so 2, giving 6. A chamfer of
// 1 at width 3 becomes 0, which means no chamfer. A width of 0 or less returns the chamfer as it
// is and avoids dividing by zero.
int chamferOnRatio(int chamfer, int ratioW) {
  if (ratioW <= 0) return chamfer;
  return static_cast<int>(jsRound(double(chamfer) / ratioW)) * ratioW;
}

// Each value is its pattern written with commas and no spaces. activeStair compares that text, so
// the two must be changed together.
const std::vector<StairPreset>& stairPresets() {
  static const std::vector<StairPreset> presets = {
      {"1", {1}, "tool.iso.stair1"},         {"2", {2}, "tool.iso.stair2"},
      {"3", {3}, "tool.iso.stair3"},         {"4", {4}, "tool.iso.stair4"},
      {"1,2", {1, 2}, "tool.iso.stair12"}, {"1,1,2", {1, 1, 2}, "tool.iso.stair112"},
  };
  return presets;
}

// In auto mode the pattern is not looked at. In fixed mode the match is on the exact text, so "1,
// 2" with a space finds no preset.
std::optional<std::string> activeStair(bool isoSnap, std::string_view mode, std::string_view pattern) {
  if (!isoSnap) return std::nullopt;
  if (mode == "auto") return "auto";
  if (mode != "fixed") return std::nullopt;
  for (const StairPreset& preset : stairPresets())
    if (preset.value == pattern) return std::string(preset.value);
  return std::nullopt;
}

// The optionals are tested, not their values, so a line height set to 0 is shown as 0.
int shownLeading(std::optional<int> lineHeight, std::optional<int> fontLineHeight) {
  if (lineHeight) return *lineHeight;
  if (fontLineHeight) return *fontLineHeight;
  return 8;
}

std::string missingCharsText(const std::vector<std::string>& missing) {
  std::string out;
  for (const std::string& c : missing) out += (out.empty() ? "" : " ") + c;
  return out;
}

CellPicture ditherTilePicture(std::string_view patternId) {
  CellPicture picture{8, 6, std::vector<bool>(48, false)};
  const auto tile = ditherTileFor(patternId);
  // An unknown pattern or an empty tile leaves the picture blank; the size test also keeps the
  // modulo below from dividing by zero.
  if (!tile || tile->w <= 0 || tile->h <= 0) return picture;
  for (int y = 0; y < 6; ++y)
    for (int x = 0; x < 8; ++x)
      picture.cells[static_cast<std::size_t>(y * 8 + x)] =
          tile->mask[static_cast<std::size_t>((y % tile->h) * tile->w + x % tile->w)] != 0;
  return picture;
}

// Runs are laid until 12 columns or 5 rows are used up. {4} fills three rows of four and moves
// down by (5 - 3) / 2 = 1; {1, 2} gives runs 1, 2, 1, 2, 1 and ends at five rows with no offset.
// The centring is vertical only, and an empty pattern gives a blank picture.
CellPicture isoStairPicture(const std::vector<int>& pattern) {
  constexpr int kW = 12, kH = 5;
  std::vector<std::pair<int, int>> drawn;
  int x = 0, row = 0;
  for (std::size_t i = 0; !pattern.empty() && x < kW && row < kH; ++i) {
    // A run of zero or less is drawn as one cell, so no row stays empty.
    const int run = std::max(1, pattern[i % pattern.size()]);
    for (int k = 0; k < run && x < kW; ++k) drawn.emplace_back(x++, row);
    ++row;
  }
  const int offset = (kH - row) / 2;
  CellPicture picture{kW, kH, std::vector<bool>(kW * kH, false)};
  for (auto [cx, cy] : drawn) picture.cells[static_cast<std::size_t>((cy + offset) * kW + cx)] = true;
  return picture;
}

// Integer division keeps the enlarged pixels whole: a 10 x 6 brush in a box of 32 gets 3, not 3.2.
// A side of 40 in the same box is shrunk by 0.8. Counting the larger side as at least 1 covers an
// empty brush.
double brushPreviewScale(int box, int w, int h) {
  const int larger = std::max({w, h, 1});
  if (larger <= box) return std::max(1, box / larger);
  return double(box) / larger;
}

// The floor of 1 keeps the thin side of a long brush visible when shrinking would round it to 0.
int brushPreviewSide(int side, double scale) { return std::max(1, static_cast<int>(jsRound(side * scale))); }

}  // namespace dad
