/*
 * Lays text out in a bitmap font as a list of canvas pixels, together with the block's size and
 * the characters the font lacks. layoutText moves a pen in unscaled font pixels and hands each set
 * pixel to Plotter, which scales, clips and counts it. Once the point budget is spent plotting
 * stops, but the pen walks on, so the size and the missing characters still cover the whole text.
 */
#include "editor/core/raster/text_layout.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <unordered_set>

#include "editor/core/values/js_value.h"

namespace dad {
namespace {

using i64 = std::int64_t;

// The pen stays within +-2^40 font pixels: far beyond any canvas, and at scale 8 still
// far from overflowing 64 bits, whatever the spacing and the text length.
constexpr i64 kPenLimit = i64{1} << 40;
// Held in 64 bits so that kIntMax + 1 can serve as an exclusive upper bound without overflow.
constexpr i64 kIntMin = std::numeric_limits<int>::min();
constexpr i64 kIntMax = std::numeric_limits<int>::max();

i64 clampPen(i64 v) { return std::clamp(v, -kPenLimit, kPenLimit); }
int saturate(i64 v) { return static_cast<int>(std::clamp(v, kIntMin, kIntMax)); }


// Adds the scale x scale block of one font pixel, rows outer and columns inner, keeping
// only what lies in the clip, in the int range and within the point budget.
class Plotter {
 public:
  Plotter(TextLayout& layout, int scale, const TextLayoutOptions& options)
      : layout_(layout), scale_(scale), maxPoints_(options.maxPoints) {
    if (options.clip) {
      const TextClip& c = *options.clip;
      clipX0_ = c.x;
      clipY0_ = c.y;
      // The clip becomes half-open, summed in 64 bits: x = 5 and w = 3 keep columns 5..7. A
      // negative size counts as zero and keeps nothing.
      clipX1_ = i64{c.x} + std::max(0, c.w);
      clipY1_ = i64{c.y} + std::max(0, c.h);
    }
  }

  bool full() const { return full_; }

  void plot(i64 px, i64 py) {
    if (full_) return;
    // Font pixel 2 at scale 3 covers canvas columns 6..8.
    const i64 x0 = px * scale_, y0 = py * scale_;
    const i64 x1 = x0 + scale_, y1 = y0 + scale_;
    // Leaving the int range marks the layout truncated; being cut by the clip alone does not.
    if (x0 < kIntMin || y0 < kIntMin || x1 > kIntMax + 1 || y1 > kIntMax + 1) layout_.truncated = true;
    const i64 ax = std::max({x0, clipX0_, kIntMin}), bx = std::min({x1, clipX1_, kIntMax + 1});
    const i64 ay = std::max({y0, clipY0_, kIntMin}), by = std::min({y1, clipY1_, kIntMax + 1});
    for (i64 y = ay; y < by; ++y) {
      for (i64 x = ax; x < bx; ++x) {
        // Tested before each push, so text that needs exactly maxPoints is not marked truncated.
        if (layout_.points.size() >= maxPoints_) {
          layout_.truncated = true;
          full_ = true;
          return;
        }
        layout_.points.push_back({static_cast<int>(x), static_cast<int>(y)});
      }
    }
  }

 private:
  TextLayout& layout_;
  i64 scale_;
  std::size_t maxPoints_;
  i64 clipX0_ = kIntMin, clipY0_ = kIntMin, clipX1_ = kIntMax + 1, clipY1_ = kIntMax + 1;
  bool full_ = false;
};

void plotGlyph(Plotter& plotter, const BitmapGlyph& g, i64 x, i64 y) {
  for (std::size_t r = 0; r < g.rows.size() && !plotter.full(); ++r) {
    for (int c = 0; c < 8; ++c) {
      // The high bit is the leftmost column: a row of 0xA0 sets columns 0 and 2.
      if (g.rows[r] & (0x80 >> c)) plotter.plot(x + c, y + static_cast<i64>(r));
    }
  }
}

// The outline of a (bw - 1) x (cellH - 1) box with its top-left at (x, y).
void plotTofu(Plotter& plotter, int bw, int cellH, i64 x, i64 y) {
  // With bw = 6 and cellH = 8 the box covers columns 0..4 and rows 0..6, leaving a blank column
  // and row before its neighbours.
  if (plotter.full()) return;
  for (i64 i = x; i <= x + bw - 2; ++i) plotter.plot(i, y);
  for (i64 i = x; i <= x + bw - 2; ++i) plotter.plot(i, y + cellH - 2);
  for (i64 r = y + 1; r <= y + cellH - 3 && !plotter.full(); ++r) {
    plotter.plot(x, r);
    plotter.plot(x + bw - 2, r);
  }
}

}  // namespace

int tofuWidth(int cellH) {
  // Three quarters of the cell height, so 8 gives 6. The minimum of 3 keeps the box at least two
  // pixels wide.
  return std::max(3, static_cast<int>(jsRound(0.75 * static_cast<double>(cellH))));
}

TextLayout layoutText(std::string_view text, const DecodedBitmapFont& font, const TextLayoutOptions& options) {
  TextLayout layout;
  const int scale = std::clamp(options.scale, kMinTextScale, kMaxTextScale);
  const i64 letterSpacing = options.letterSpacing;
  const i64 lineHeight = std::max(1, options.lineHeight.value_or(font.lineHeight));
  const int bw = tofuWidth(font.cellH);
  Plotter plotter(layout, scale, options);
  std::unordered_set<char32_t> seenMissing;

  bool empty = true;  // no character but carriage returns
  i64 x = 0, y = 0, blockWidth = 0;
  const auto endLine = [&] {
    // The spacing after the last character is not part of the width: two 5-wide glyphs with
    // spacing 1 leave x at 12 and count as 11. A pen at or left of zero adds no width.
    blockWidth = std::max(blockWidth, x > 0 ? x - letterSpacing : 0);
    x = 0;
    y = clampPen(y + lineHeight);
  };
  for (std::size_t p = 0; p < text.size();) {
    // The loop has no step of its own; it ends only because decoding moves p forward.
    const char32_t c = decodeUtf8At(text, p);
    if (c == U'\r') continue;
    empty = false;
    if (c == U'\n') {
      endLine();
      continue;
    }
    if (const BitmapGlyph* g = font.glyph(c)) {
      plotGlyph(plotter, *g, x, y);
      x = clampPen(x + g->w + letterSpacing);
      continue;
    }
    // Each missing character is listed once, in order of first appearance, whether or not tofu is
    // drawn.
    if (seenMissing.insert(c).second) layout.missing.push_back(c);
    // Without tofu a missing character takes no room at all, not even its letter spacing.
    if (options.tofu) {
      plotTofu(plotter, bw, font.cellH, x, y);
      x = clampPen(x + bw + letterSpacing);
    }
  }
  // Closes the last line, which has no newline of its own, so text ending in a newline counts one
  // more, empty line.
  endLine();

  layout.width = saturate(blockWidth * scale);
  // y has advanced once per line: three lines of height 10 at scale 2 give 60. The endLine above
  // also runs for empty text, hence the explicit 0.
  layout.height = empty ? 0 : saturate(y * scale);
  return layout;
}

std::string charactersText(std::span<const char32_t> chars, std::string_view separator) {
  std::string out;
  for (std::size_t i = 0; i < chars.size(); ++i) {
    // Separators go between characters only, so one character gets none and an empty span gives an
    // empty string.
    if (i > 0) out += separator;
    appendUtf8(out, chars[i]);
  }
  return out;
}

}  // namespace dad
