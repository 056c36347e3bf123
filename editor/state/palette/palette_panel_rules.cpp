/*
 * Holds the palette panel's decisions as functions of their arguments: which colours sit on the
 * grid or in the tray, how clicks change the selection, where a drag lands, and how colour and
 * timing fields are read. Positions are a list by palette index in which an empty entry means the
 * colour is in the tray. Index 0 is the transparent slot, so searches start at 1. Nothing is
 * changed here; selections and drop plans are returned for the caller to apply.
 */
#include "editor/state/palette/palette_panel_rules.h"

#include <algorithm>
#include <cctype>
#include <set>

#include "editor/core/colour/color.h"
#include "editor/core/values/js_value.h"

namespace dad {
namespace {

constexpr int kMaxGridRows = 256;

std::string lowerAscii(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

bool contains(const std::vector<int>& list, int value) { return std::ranges::find(list, value) != list.end(); }

// The position list may be shorter than the palette; an index past its end counts as not placed.
std::optional<Cell> positionOf(const PalettePositions& positions, int index) {
  if (index < 0 || index >= static_cast<int>(positions.size())) return std::nullopt;
  return positions[static_cast<std::size_t>(index)];
}

bool isHex(std::string_view text) {
  return std::ranges::all_of(text, [](char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; });
}

}  // namespace

// Compares texts without regard to case, so "#FF0000" matches "#ff0000" but not "#ff0000ff". Of
// duplicate colours the lowest index wins.
std::optional<int> currentPaletteIndex(const std::vector<std::string>& palette, std::string_view color) {
  const std::string wanted = lowerAscii(color);
  for (std::size_t i = 1; i < palette.size(); ++i)
    if (lowerAscii(palette[i]) == wanted) return static_cast<int>(i);
  return std::nullopt;
}

Cell usedPaletteExtent(const PalettePositions& positions) {
  Cell extent{-1, -1};
  for (std::size_t i = 1; i < positions.size(); ++i)
    if (const auto& cell = positions[i]) {
      extent.x = std::max(extent.x, cell->x);
      extent.y = std::max(extent.y, cell->y);
    }
  return extent;
}

int shownPaletteRows(const PalettePositions& positions, std::optional<int> gridRows) {
  if (gridRows) return *gridRows;
  // The extent is a zero-based row, so adding 2 gives the used rows and one spare: a lowest row of
  // 5 shows 7 rows. With nothing placed it is -1, and the minimum of 4 applies.
  return std::min(kMaxGridRows, std::max(4, usedPaletteExtent(positions).y + 2));
}

std::vector<int> paletteTray(const PalettePositions& positions, int paletteSize) {
  std::vector<int> tray;
  for (int i = 1; i < paletteSize; ++i)
    if (!positionOf(positions, i)) tray.push_back(i);
  return tray;
}

std::optional<int> indexAtCell(const PalettePositions& positions, Cell cell) {
  for (std::size_t i = 1; i < positions.size(); ++i)
    if (positions[i] == cell) return static_cast<int>(i);
  return std::nullopt;
}

SwatchSelection toggledSelection(const SwatchSelection& selection, int index, int paletteSize) {
  SwatchSelection next = selection;
  if (contains(next.indices, index)) {
    std::erase(next.indices, index);
  } else if (next.indices.empty() && next.anchor && *next.anchor != index && *next.anchor > 0 &&
             *next.anchor < paletteSize) {
    next.indices = {*next.anchor, index};
  } else {
    next.indices.push_back(index);
  }
  // The anchor moves even when the toggle removed the index, so the next range starts from there.
  next.anchor = index;
  return next;
}

std::optional<std::vector<int>> shiftRange(const SwatchSelection& selection, std::optional<int> current,
                                           int clicked, const PalettePositions& positions, int paletteSize) {
  const int from = selection.anchor.value_or(current.value_or(clicked));
  const auto a = positionOf(positions, from);
  const auto b = positionOf(positions, clicked);
  std::vector<int> run;
  if (a && b) {
    // Rows in the direction from the anchor, each row's columns likewise.
    const int dy = b->y >= a->y ? 1 : -1, dx = b->x >= a->x ? 1 : -1;
    // Each loop tests for its end after handling a cell, so both corners are included in either
    // direction. From (2,1) to (0,0) it visits (2,1), (1,1), (0,1), (2,0), (1,0), (0,0); empty
    // cells add nothing.
    for (int y = a->y;; y += dy) {
      for (int x = a->x;; x += dx) {
        if (auto index = indexAtCell(positions, {x, y})) run.push_back(*index);
        if (x == b->x) break;
      }
      if (y == b->y) break;
    }
    return run;
  }
  // A placed colour and one in the tray share no order, so there is no range between them.
  if (a || b || from <= 0 || from >= paletteSize) return std::nullopt;
  const std::vector<int> tray = paletteTray(positions, paletteSize);
  auto ia = std::ranges::find(tray, from), ib = std::ranges::find(tray, clicked);
  if (ia == tray.end() || ib == tray.end()) return std::nullopt;
  if (ia <= ib) {
    run.assign(ia, ib + 1);
  } else {
    // Walks backwards so that the run starts at the anchor, and stops before stepping past the
    // clicked entry.
    for (auto it = ia;; --it) {
      run.push_back(*it);
      if (it == ib) break;
    }
  }
  return run;
}

// For a selection that outlives a palette change: only indices from 1 to paletteSize - 1 are kept,
// and an anchor outside that range is cleared.
SwatchSelection prunedSelection(const SwatchSelection& selection, int paletteSize) {
  SwatchSelection next = selection;
  std::erase_if(next.indices, [paletteSize](int i) { return i <= 0 || i >= paletteSize; });
  if (next.anchor && (*next.anchor <= 0 || *next.anchor >= paletteSize)) next.anchor.reset();
  return next;
}

std::vector<int> draggedIndices(const SwatchSelection& selection, int pressed) {
  // Pressing a swatch outside the selection drags that swatch alone.
  if (selection.indices.size() >= 2 && contains(selection.indices, pressed)) return selection.indices;
  return {pressed};
}

// Plans a drop without carrying it out. No target sends the placed colours back to the tray. A
// blocked plan has targets but no moves, and a group dropped where it already lies has targets and
// is not blocked, but has no moves either.
DropPlan paletteDropPlan(const std::vector<int>& dragged, int pressed, std::optional<Cell> target,
                         const PalettePositions& positions, int cols, std::optional<int> gridRows) {
  DropPlan plan;
  if (dragged.empty()) return plan;
  if (!target) {
    for (int index : dragged)
      if (positionOf(positions, index)) plan.moves.push_back({index, std::nullopt});
    return plan;
  }
  if (dragged.size() == 1) {
    // A lone colour's plan does not look at who holds the target; the held-cell test below is for
    // groups.
    if (positionOf(positions, dragged[0]) != target) {
      plan.moves.push_back({dragged[0], target});
      plan.targets.push_back(*target);
    }
    return plan;
  }
  const bool allPlaced = std::ranges::all_of(dragged, [&](int i) { return positionOf(positions, i).has_value(); });
  const auto pressedCell = positionOf(positions, pressed);
  for (std::size_t k = 0; k < dragged.size(); ++k) {
    // A fully placed group keeps its shape: pressed at (2,1) and dropped on (4,1), its member at
    // (3,2) goes to (5,2). Otherwise the colours fill cells in reading order from the target: with
    // 8 columns and target (6,1), three colours get (6,1), (7,1) and (0,2).
    if (allPlaced && pressedCell) {
      const Cell from = *positionOf(positions, dragged[k]);
      plan.targets.push_back({from.x + target->x - pressedCell->x, from.y + target->y - pressedCell->y});
    } else {
      const int linear = target->y * cols + target->x + static_cast<int>(k);
      plan.targets.push_back({linear % cols, linear / cols});
    }
  }
  const int rows = gridRows.value_or(kMaxGridRows);
  for (const Cell& cell : plan.targets) {
    const auto holder = indexAtCell(positions, cell);
    const bool outside = cell.x < 0 || cell.y < 0 || cell.x >= cols || cell.y >= rows;
    // A cell held by another dragged colour counts as free, because that colour leaves it too.
    if (outside || (holder && !contains(dragged, *holder))) {
      plan.blocked = true;
      return plan;
    }
  }
  bool changes = false;
  for (std::size_t k = 0; k < dragged.size(); ++k) changes = changes || positionOf(positions, dragged[k]) != plan.targets[k];
  if (!changes) return plan;
  // The whole group is lifted before any of it is placed. When two neighbours move one cell right,
  // the first one's target is the second one's old cell, so the moves must run in this order.
  for (int index : dragged)
    if (positionOf(positions, index)) plan.moves.push_back({index, std::nullopt});
  for (std::size_t k = 0; k < dragged.size(); ++k) plan.moves.push_back({dragged[k], plan.targets[k]});
  return plan;
}

// Drops index 0 and repeats, keeping the order of first appearance; there is no upper bound check,
// as the palette's size is not known here.
std::vector<int> deletableIndices(const std::vector<int>& indices) {
  std::vector<int> out;
  for (int index : indices)
    if (index > 0 && !contains(out, index)) out.push_back(index);
  return out;
}

// Six digits replace the colour and keep the alpha: "FF8800" over "#11223380" gives "#ff880080".
// Eight digits replace the alpha as well, and any other length, including an empty entry, gives
// nothing.
std::optional<std::string> hexFieldApply(std::string_view entry, std::string_view value) {
  std::string text;
  for (char c : entry)
    if (c != '#' && !std::isspace(static_cast<unsigned char>(c))) text += c;
  text = lowerAscii(text);
  if (!isHex(text)) return std::nullopt;
  if (text.size() == 8) return "#" + text;
  if (text.size() != 6) return std::nullopt;
  // The value's alpha suffix stays.
  const std::string_view digits = value.starts_with('#') ? value.substr(1) : value;
  return "#" + text + (digits.size() == 8 ? lowerAscii(digits.substr(6)) : std::string());
}

std::string hexFieldText(std::string_view value) {
  std::string text(value.starts_with('#') ? value.substr(1) : value);
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

int opacityPercent(std::string_view color) {
  return static_cast<int>(jsRound(unpackRgba(parseColor(color)).a / 255.0 * 100));
}

std::string colorWithOpacity(std::string_view color, int percent) {
  const Rgba rgba = unpackRgba(parseColor(color));
  const int alpha = std::clamp(static_cast<int>(jsRound(percent * 2.55)), 0, 255);
  // Formatted as opaque first, so that the text has no alpha suffix of its own before the two
  // digits are added. For "#ff8800" at 40 percent, alpha is 102 and the result "#ff880066"; at 100
  // percent no suffix is added.
  std::string out = formatColor(packRgba(rgba.r, rgba.g, rgba.b, 255));
  if (alpha == 255) return out;
  static constexpr char kDigits[] = "0123456789abcdef";
  out += kDigits[alpha >> 4];
  out += kDigits[alpha & 15];
  return out;
}

// Each entry is checked against the palette alone, so a new colour listed twice counts as two.
int newColorCount(const std::vector<std::string>& palette, const std::vector<std::string>& colors) {
  int count = 0;
  for (const std::string& color : colors)
    if (!currentPaletteIndex(palette, color)) ++count;
  return count;
}

int cycleStepMs(std::optional<double> value) {
  // Zero is treated like a missing value and becomes 100, while 5 is raised to the lower limit of
  // 20.
  const double ms = value && *value != 0 ? *value : 100;
  return static_cast<int>(std::clamp(jsRound(ms), 20.0, 60000.0));
}

std::vector<int> cycleSnapOptions(const std::vector<double>& durations) {
  std::set<int> values;
  // Offers a quarter, half, the whole and double of each frame duration, in whole milliseconds
  // within the limits cycleStepMs clamps to. The set sorts them and drops repeats, and the four
  // smallest stay: {100, 30} yields 25, 30, 50, 60, 100, 200 and returns 25, 30, 50, 60.
  for (double d : durations)
    for (double v : {jsRound(d / 4), jsRound(d / 2), d, 2 * d})
      if (v == static_cast<double>(static_cast<long long>(v)) && v >= 20 && v <= 60000) values.insert(static_cast<int>(v));
  std::vector<int> out(values.begin(), values.end());
  if (out.size() > 4) out.resize(4);
  return out;
}

}  // namespace dad
