#pragma once
// Text laid out in a bitmap font as pixel points: integer scale, letter spacing, line
// height, and optional boxes ("tofu") where the font lacks a character.

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "editor/core/raster/bitmap_font.h"
#include "editor/core/raster/raster_point.h"

namespace dad {

// A pixel of the text block, relative to its top-left corner.
using TextPoint = PixelPoint;

// A rectangle of the text block's coordinates: x .. x + w - 1 by y .. y + h - 1.
struct TextClip {
  int x = 0;
  int y = 0;
  int w = 0;
  int h = 0;
};

inline constexpr int kMinTextScale = 1;
inline constexpr int kMaxTextScale = 8;
// Bounds the memory of one layout: 2^24 points (128 MiB) is far more than any canvas
// shows, yet a huge text at scale 8 could ask for billions.
inline constexpr std::size_t kMaxTextLayoutPoints = std::size_t{1} << 24;

struct TextLayoutOptions {
  int scale = 1;                  // clamped to 1..8
  int letterSpacing = 0;          // may be negative
  std::optional<int> lineHeight;  // absent: the font's; values below 1 count as 1
  bool tofu = false;              // draw a box for each missing character
  // When given, only points inside it are produced (width, height and missing are
  // unchanged); callers that clip anyway save the points they would drop.
  std::optional<TextClip> clip;
  std::size_t maxPoints = kMaxTextLayoutPoints;
};

struct TextLayout {
  std::vector<TextPoint> points;  // in plotting order, not de-duplicated
  std::vector<char32_t> missing;  // distinct characters without a glyph, first use first
  int width = 0;                  // block size in pixels after scaling
  int height = 0;
  // Set when points were left out because they passed `maxPoints` or lay beyond the
  // int range (far off any canvas); `points` then holds the first ones only.
  bool truncated = false;
  friend bool operator==(const TextLayout&, const TextLayout&) = default;
};

// Width of the missing-glyph box including its one blank column: max(3, round(0.75 * cellH)).
int tofuWidth(int cellH);

// Lays out a UTF-8 text: carriage returns are dropped, line feeds start new lines,
// bytes that are not valid UTF-8 read as U+FFFD. Width and height saturate at the
// largest int.
TextLayout layoutText(std::string_view text, const DecodedBitmapFont& font, const TextLayoutOptions& options = {});

// The characters as UTF-8, joined by `separator` (for messages naming missing characters).
std::string charactersText(std::span<const char32_t> chars, std::string_view separator);

}  // namespace dad
