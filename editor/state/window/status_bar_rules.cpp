/*
 * Formats plain values into status bar texts, and works out two of those values itself: the colour
 * under a cell and the bounds of a selection. colorUnderAt reads the pixel and looks up its
 * palette index, and colorUnderText prints the result, with a dash when there was none. The
 * functions keep no state between calls, so they can be called in any order.
 */
#include "editor/state/window/status_bar_rules.h"

#include <algorithm>
#include <cctype>
#include <charconv>

#include "editor/state/timeline/timeline_view_rules.h"

namespace dad {

std::string_view statusToolName(ToolId tool) { return toolInfo(tool).statusName; }

std::string cursorText(const std::optional<CursorCell>& cell) {
  if (!cell) return "—, —";
  return std::to_string(cell->x) + ", " + std::to_string(cell->y);
}

namespace {

std::string hexByte(int v) {
  static constexpr char digits[] = "0123456789abcdef";
  return {digits[(v >> 4) & 15], digits[v & 15]};
}

bool sameColorText(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           // The casts are needed because tolower is undefined for negative char values.
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

}  // namespace

std::optional<ColorUnder> colorUnderAt(const std::vector<std::uint8_t>& rgba, int width, int height,
                                       CursorCell cell, const std::vector<std::string>& palette) {
  if (cell.x < 0 || cell.y < 0 || cell.x >= width || cell.y >= height) return std::nullopt;
  // Rows are packed at four bytes a pixel: in a picture 10 wide, cell (3, 2) starts at (2 * 10 +
  // 3) * 4 = 92. Widening before multiplying avoids int overflow.
  const std::size_t at = (static_cast<std::size_t>(cell.y) * static_cast<std::size_t>(width) +
                          static_cast<std::size_t>(cell.x)) * 4;
  if (at + 3 >= rgba.size() || rgba[at + 3] == 0) return std::nullopt;
  ColorUnder under{"", rgba[at], rgba[at + 1], rgba[at + 2], rgba[at + 3], 0};
  under.hex = "#" + hexByte(under.r) + hexByte(under.g) + hexByte(under.b) + (under.a < 255 ? hexByte(under.a) : "");
  // The search skips entry 0, since index 0 already means no match, and the first of several equal
  // entries wins. An opaque colour also matches an entry written with a trailing "ff".
  for (std::size_t i = 1; i < palette.size(); ++i)
    if (sameColorText(palette[i], under.hex) || (under.a == 255 && sameColorText(palette[i], under.hex + "ff"))) {
      under.index = static_cast<int>(i);
      break;
    }
  return under;
}

std::string colorUnderText(const std::optional<ColorUnder>& color) {
  if (!color) return "—";
  std::string text = std::to_string(color->r) + " " + std::to_string(color->g) + " " + std::to_string(color->b);
  if (color->a < 255) text += " " + std::to_string(color->a);
  return text + " (idx" + std::to_string(color->index) + ")";
}

std::string sizeText(int width, int height) { return std::to_string(width) + "×" + std::to_string(height); }

std::optional<std::string> tileText(const std::optional<std::string>& tileMode) {
  if (!tileMode || tileMode->empty()) return std::nullopt;
  return "tile " + (*tileMode == "both" ? std::string("x+y") : *tileMode);
}

std::string orderText(int frameNumber) { return "order f" + twoDigits(frameNumber); }

std::string upperColorText(std::string_view color) {
  std::string text(color);
  for (char& c : text)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return text;
}

}  // namespace dad

namespace dad {

std::optional<SelectionSize> selectionSizeOf(const std::vector<std::string>& cells) {
  bool any = false;
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  for (const std::string& cell : cells) {
    const auto comma = cell.find(',');
    if (comma == std::string::npos) continue;
    int x = 0, y = 0;
    const char* mid = cell.data() + comma;
    const char* end = cell.data() + cell.size();
    // A cell is used only when both halves start with a number that fits an int; otherwise it is
    // skipped and the rest still count.
    if (std::from_chars(cell.data(), mid, x).ec != std::errc() || std::from_chars(mid + 1, end, y).ec != std::errc())
      continue;
    // The first accepted cell sets all four bounds, so the initial zeros never widen the result.
    x0 = any ? std::min(x0, x) : x;
    y0 = any ? std::min(y0, y) : y;
    x1 = any ? std::max(x1, x) : x;
    y1 = any ? std::max(y1, y) : y;
    any = true;
  }
  if (!any) return std::nullopt;
  // Both ends are inclusive: "2,3" and "5,3" span 4 by 1.
  return SelectionSize{x1 - x0 + 1, y1 - y0 + 1};
}

}  // namespace dad
