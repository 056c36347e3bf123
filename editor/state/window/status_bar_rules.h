#pragma once
// The texts of the status bar's segments, each from the plain values it shows.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "editor/state/tools/tool_ids.h"

namespace dad {

// A fixed English table, the same in every language.
std::string_view statusToolName(ToolId tool);

struct CursorCell {
  int x = 0;
  int y = 0;
  bool operator==(const CursorCell&) const = default;
};
// "x, y", or "—, —" without a cell.
std::string cursorText(const std::optional<CursorCell>& cell);

struct ColorUnder {
  std::string hex;
  int r = 0, g = 0, b = 0, a = 255;
  int index = 0;
  bool operator==(const ColorUnder&) const = default;
};
// The visible colour of an RGBA composite at the cell, none for a transparent one or a
// cell off the picture; its index is its place in the palette, 0 when it has none.
std::optional<ColorUnder> colorUnderAt(const std::vector<std::uint8_t>& rgba, int width, int height,
                                       CursorCell cell, const std::vector<std::string>& palette);
// "r g b (idx n)", with the alpha after the blue only when it is below 255; "—"
// without a colour.
std::string colorUnderText(const std::optional<ColorUnder>& color);
// "w×h".
std::string sizeText(int width, int height);
// "tile x", "tile y" or "tile x+y" for both; none without wrap.
std::optional<std::string> tileText(const std::optional<std::string>& tileMode);
// "order f07".
std::string orderText(int frameNumber);
// The colour text in capitals: "#FFAA00".
std::string upperColorText(std::string_view color);

}  // namespace dad

namespace dad {

struct SelectionSize {
  int width = 0;
  int height = 0;
  bool operator==(const SelectionSize&) const = default;
};
// The bounds of "x,y" cell texts; none for an empty selection.
std::optional<SelectionSize> selectionSizeOf(const std::vector<std::string>& cells);

}  // namespace dad
