/*
 * Turns the JSON arguments of drawing ops into palette indices, painters, symmetry groups and wrap
 * axes, then uses such values to write canvas-sized buffers of palette indices. The argument half
 * reports bad input as a failed Result, while the pixel half skips what it cannot use and returns
 * no error. Document state changes only in resolveColor, which ditherPainter also calls for its
 * background, so building a painter can grow the palette. Painters meet the pixel code in
 * floodFill and plotPointList, where a value outside 0..255 means that the pixel keeps its
 * content.
 */
#include "editor/core/values/result.h"
#include "editor/ops/draw_helpers.h"

#include <cstddef>
#include <cstdint>
#include <utility>

#include <nlohmann/json.hpp>

#include "editor/core/colour/color.h"
#include "editor/core/colour/dither.h"
#include "editor/core/values/js_value.h"
#include "editor/core/colour/palette.h"

namespace dad {

namespace {

// Answers null both for a missing key and for a holder that is not an object, so callers need no
// type test first. A key that holds JSON null gives a non-null pointer, which is why absentOrNull
// tests both. The pointer leads into the caller's JSON and must not outlive it.
const OpJson* field(const OpJson* object, const char* key) {
  if (object == nullptr || !object->is_object()) return nullptr;
  auto it = object->find(key);
  return it == object->end() ? nullptr : &*it;
}

bool absentOrNull(const OpJson* value) { return value == nullptr || value->is_null(); }

std::string joined(const auto& items, std::string_view separator) {
  std::string out;
  for (const auto& item : items) {
    if (!out.empty()) out += separator;
    out += item;
  }
  return out;
}

// Shared by validateDither and ditherPainter so that both fail with the same text.
const char* const kDitherBgMessage = "dither.bg must be a color string (hex or transparent)";

// Whether a painter or point value is a palette index to write.
bool writable(int value) { return value >= 0 && value <= 255; }

}  // namespace

// ---- palette policy and colours --------------------------------------------------------------

PalettePolicy palettePolicyFrom(const OpJson* value) {
  if (value != nullptr && value->is_string()) {
    const auto& text = value->get_ref<const std::string&>();
    if (text == "snap") return PalettePolicy::Snap;
    if (text == "reject") return PalettePolicy::Reject;
  }
  return PalettePolicy::Add;
}

Result<int> resolveColor(OpContext& context, std::string_view colour,
                         PalettePolicy policy) {
  if (colour == "transparent") return 0;
  const Color c = parseColor(colour);
  if (c == 0) return 0;
  Document& doc = context.doc();
  // The lookups below dereference the palette under every policy, so a document without one gets
  // an empty palette first, even when Reject then fails.
  if (!doc.palette) doc.palette = std::make_shared<Palette>();
  const Palette& palette = *doc.palette;
  switch (policy) {
    case PalettePolicy::Snap:
      return nearestPaletteIndex(palette, c);
    case PalettePolicy::Reject: {
      const int i = paletteIndexOf(palette, c);
      if (i < 0) {
        return fail("color " + std::string(colour) + " is not in the palette (palette policy: reject)");
      }
      return i;
    }
    case PalettePolicy::Add:
      break;
  }
  // The lookup comes before the size test, so a full palette still resolves the colours it already
  // holds.
  if (const int i = paletteIndexOf(palette, c); i >= 0) return i;
  if (static_cast<int>(palette.colors.size()) >= kMaxPaletteSize) {
    return fail("palette is full (255 opaque colors): remove a color or use palette:'snap'");
  }
  context.apply(directEditCommand<Palette>(
      "addPaletteColor", [](Document& d, LayerStack&) { return d.palette.get(); },
      [c](Palette& p) { findOrAddPaletteColor(p, c); }));
  // The palette is read again through the context, not through the reference taken before the
  // command ran. The lookup above showed the colour to be missing, so it was appended last: a
  // palette of 5 colours becomes 6 and the answer is 5.
  return static_cast<int>(context.doc().palette->colors.size()) - 1;
}

Result<int> resolveColor(OpContext& context, const OpJson* colour,
                         PalettePolicy policy, std::string_view name) {
  if (colour == nullptr) return 0;
  if (!colour->is_string()) {
    return fail(std::string(name) +
                " must be a color string (hex or transparent), got: " + jsJsonText(colour));
  }
  return resolveColor(context, colour->get_ref<const std::string&>(), policy);
}

// ---- painters and dither ---------------------------------------------------------------------

namespace {

// The pattern value of a dither argument: absent or null stand for "d12".
std::optional<DitherTile> patternTile(const OpJson* pattern) {
  if (absentOrNull(pattern)) return ditherTileFor("d12");
  if (!pattern->is_string()) return std::nullopt;
  return ditherTileFor(pattern->get_ref<const std::string&>());
}

// Applies the same default as patternTile, so a message names the pattern that was really looked
// up.
std::string patternText(const OpJson* pattern) {
  return absentOrNull(pattern) ? std::string("d12") : jsPlainText(pattern);
}

}  // namespace

Result<> validateDither(const OpJson* dither) {
  if (absentOrNull(dither)) return {};
  const OpJson* pattern = field(dither, "pattern");
  if (!patternTile(pattern)) {
    return fail("unknown dither pattern: " + patternText(pattern) + " (expected " +
                joined(ditherPatternIds, " | ") + ")");
  }
  const OpJson* bg = field(dither, "bg");
  // Unlike the pattern, bg has no default, so an empty object fails here. Only the type is
  // checked; whether the colour resolves under the palette policy shows up in ditherPainter.
  if (bg == nullptr || !bg->is_string()) return fail(std::string(kDitherBgMessage));
  return {};
}

Result<std::optional<Painter>> ditherPainter(OpContext& context, const OpJson* dither,
                                             int fg, PalettePolicy policy) {
  if (absentOrNull(dither)) return std::optional<Painter>();
  const OpJson* pattern = field(dither, "pattern");
  const std::optional<DitherTile> tile = patternTile(pattern);
  if (!tile) return fail("unknown dither pattern: " + patternText(pattern));
  const OpJson* bg = field(dither, "bg");
  if (bg == nullptr || !bg->is_string()) return fail(std::string(kDitherBgMessage));
  const auto& bgText = bg->get_ref<const std::string&>();
  // Transparent backgrounds must be caught before resolveColor, which would answer 0 for them.
  // Index 0 is writable and would overwrite the pixels between the dither dots, whereas -1 leaves
  // them alone.
  int bgIndex = -1;
  if (bgText != "transparent" && parseColor(bgText) != 0) {
    auto resolved = resolveColor(context, std::string_view(bgText), policy);
    if (!resolved) return fail(std::move(resolved.error()));
    bgIndex = *resolved;
  }
  // Everything is captured by value, so the painter does not depend on the lifetime of the JSON
  // argument or the locals here.
  Painter painter = [t = *tile, fg, bgIndex](int x, int y) {
    return ditherHit(t, x, y) ? fg : bgIndex;
  };
  return std::optional<Painter>(std::move(painter));
}

// ---- flood fill ------------------------------------------------------------------------------

Pixels floodFill(ImageView pixels, ImageView region, int x, int y, int index, const Mask* mask,
                 const Painter* painter, WrapAxes wrap) {
  const int width = pixels.width, height = pixels.height;
  // The copy is made first because every early return answers it unchanged.
  Pixels out = pixelsOf(pixels);
  if (!isCanvasBuffer(pixels.size(), width, height) || region.width != width ||
      region.height != height)
    return out;
  if (x < 0 || y < 0 || x >= width || y >= height) return out;
  // A mask of the wrong size is never indexed: selected tests this flag before it reads the mask,
  // so the seed test below ends the fill.
  const bool maskUsable = mask == nullptr || mask->size() == pixels.size();
  const auto selected = [&](int i) {
    return mask == nullptr || (maskUsable && (*mask)[static_cast<std::size_t>(i)] != 0);
  };
  const int seed = y * width + x;
  if (!selected(seed)) return out;
  // Matching reads region while painting goes to out, so painted pixels cannot change which
  // neighbours still match.
  const std::uint8_t target = region[static_cast<std::size_t>(seed)];
  // A non-null pointer may hold an empty std::function, and calling that would throw, so both are
  // tested.
  const bool usePainter = painter != nullptr && *painter;

  // Pixels are marked when pushed, so each enters the stack at most once; the painted
  // area is the same as when checking on pop.
  std::vector<std::uint8_t> visited(pixels.size(), 0);
  std::vector<int> stack;
  const auto push = [&](int i) {
    // A negative index stands for a neighbour that does not exist, such as one past the edge of an
    // unwrapped axis.
    if (i < 0) return;
    const auto at = static_cast<std::size_t>(i);
    if (visited[at] || region[at] != target || !selected(i)) return;
    visited[at] = 1;
    stack.push_back(i);
  };
  push(seed);
  while (!stack.empty()) {
    const int i = stack.back();
    stack.pop_back();
    // Undoes y * width + x: at width 16, index 35 is x 3, y 2.
    const int px = i % width;
    const int py = i / width;
    const int value = usePainter ? (*painter)(px, py) : index;
    // A skipped write does not stop the spread, so a dithered fill still reaches the area beyond
    // its unpainted pixels.
    if (writable(value)) out[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(value);
    push(pixelIndexWrapped(px + 1LL, py, width, height, wrap));
    push(pixelIndexWrapped(px - 1LL, py, width, height, wrap));
    push(pixelIndexWrapped(px, py + 1LL, width, height, wrap));
    push(pixelIndexWrapped(px, py - 1LL, width, height, wrap));
  }
  return out;
}

// ---- symmetry and wrap -----------------------------------------------------------------------

namespace {

Result<> centreAxisError(const OpJson* value, const char* key, int size) {
  // Doubled units let a centre sit on a half pixel and stay an integer. For a side of 16 the range
  // is 0..32, and 15 is the point 7.5.
  const long long limit = 2LL * size;
  const std::optional<int> v = value == nullptr ? std::nullopt : toIntChecked(*value);
  if (v && *v >= 0 && *v <= limit) return {};
  return fail(std::string("symmetry.") + key + " must be an integer in 0.." + std::to_string(limit) +
              " (doubled pixel units), got: " + jsPlainText(value));
}

}  // namespace

Result<> validateSymmetryCentre(const OpJson& symmetry, int width, int height) {
  // TRY returns at the first failure, so the ax2 message wins when both values are bad.
  TRY(centreAxisError(field(&symmetry, "ax2"), "ax2", width));
  return centreAxisError(field(&symmetry, "by2"), "by2", height);
}

Result<std::optional<Symmetry>> parseSymmetry(const OpJson* symmetry, int width,
                                              int height) {
  if (absentOrNull(symmetry)) return std::optional<Symmetry>();
  if (auto e = validateSymmetryCentre(*symmetry, width, height); !e) return fail(std::move(e.error()));
  const OpJson* mirrors = field(symmetry, "mirrors");
  if (mirrors == nullptr || !mirrors->is_array()) {
    return fail("symmetry.mirrors must be an array");
  }
  Symmetry out;
  // Both values are dereferenced without a test, which holds only because validateSymmetryCentre
  // has already accepted them. Keep that check first.
  out.ax2 = *toIntChecked(*field(symmetry, "ax2"));
  out.by2 = *toIntChecked(*field(symmetry, "by2"));
  // An empty list passes and leaves no mirrors, and repeated names are kept as given. Entries that
  // are not text fail as unknown mirrors.
  for (const OpJson& mirror : *mirrors) {
    bool known = false;
    if (mirror.is_string()) {
      const auto& text = mirror.get_ref<const std::string&>();
      for (std::string_view axis : mirrorAxes) known = known || text == axis;
    }
    if (!known) return fail("unknown mirror: " + jsPlainText(&mirror) + " (expected x | y | d | a)");
    out.mirrors.push_back(mirror.get<std::string>());
  }
  return std::optional<Symmetry>(std::move(out));
}

Result<std::optional<SymmetryGroup>> validateSymmetry(const OpJson* symmetry,
                                                      int width, int height) {
  auto parsed = parseSymmetry(symmetry, width, height);
  if (!parsed) return fail(std::move(parsed.error()));
  return symmetryGroup(*parsed);
}

Result<> validateWrap(const OpJson* wrap) {
  if (absentOrNull(wrap)) return {};
  if (wrap->is_string() && isTileMode(wrap->get_ref<const std::string&>())) return {};
  return fail("invalid wrap: " + jsJsonText(wrap) + ". One of: " + joined(tileModes, ", ") +
              " (omit for a plain bounded canvas)");
}

WrapAxes wrapAxesFrom(const OpJson* wrap) {
  // No error is reported here, so validateWrap has to run first if a bad value should fail.
  if (wrap == nullptr || !wrap->is_string()) return {};
  return wrapAxes(wrap->get<std::string>());
}

std::vector<PixelPoint> symmetryPoints(const std::optional<SymmetryGroup>& group, int x, int y,
                                       int width, int height, WrapAxes wrap) {
  std::vector<PixelPoint> out;
  if (!group) {
    const int px = axisCoordWrapped(x, width, wrap.x);
    const int py = axisCoordWrapped(y, height, wrap.y);
    if (px >= 0 && py >= 0) out.push_back({px, py});
    return out;
  }
  SymmetryImageBuffer images{};
  // The coordinates go in as given, and symmetryImages does the wrapping and dropping.
  const int n = symmetryImages(*group, x, y, width, height, images, wrap);
  out.reserve(static_cast<std::size_t>(n));
  // Images lie flat as x, y pairs: image k is at 2k and 2k + 1, so two images fill slots 0 to 3.
  // Slots past 2n are not part of the result.
  for (int k = 0; k < n; ++k) {
    out.push_back(
        {images[static_cast<std::size_t>(2 * k)], images[static_cast<std::size_t>(2 * k + 1)]});
  }
  return out;
}

// ---- plotting --------------------------------------------------------------------------------

namespace {

template <typename Point>
std::optional<int> ownIndex(const Point& point) {
  // Decided at compile time, so one template serves point types with and without an idx member.
  if constexpr (requires { point.idx; }) {
    return point.idx;
  } else {
    return std::nullopt;
  }
}

template <typename Point>
void plotPointList(MutableImageView buffer, const std::vector<Point>& points, int index,
                   const std::optional<SymmetryGroup>& group, const Painter* painter,
                   WrapAxes wrap) {
  const int width = buffer.width, height = buffer.height;
  // The write lambda below does no bounds check of its own; it relies on this test and on
  // coordinates that were already wrapped or dropped.
  if (!isCanvasBuffer(buffer.size(), width, height)) return;
  const bool usePainter = painter != nullptr && *painter;
  const auto write = [&](int px, int py, std::optional<int> own) {
    // A painter overrides even a point's own index. It is asked at the image's position, not the
    // source point's, so a dither stays aligned to the canvas grid in every mirrored copy.
    const int value = usePainter ? (*painter)(px, py) : own.value_or(index);
    if (writable(value)) {
      buffer[static_cast<std::size_t>(py) * static_cast<std::size_t>(width) +
             static_cast<std::size_t>(px)] = static_cast<std::uint8_t>(value);
    }
  };
  SymmetryImageBuffer images{};
  // Later points overwrite earlier ones on the same pixel, so list order matters.
  for (const Point& point : points) {
    const int px = axisCoordWrapped(point.x, width, wrap.x);
    const int py = axisCoordWrapped(point.y, height, wrap.y);
    // A point off a bounded axis is dropped with all its mirror images, even those that would land
    // on the canvas.
    if (px < 0 || py < 0) continue;
    const std::optional<int> own = ownIndex(point);
    if (!group) {
      write(px, py, own);
      continue;
    }
    const int n = symmetryImages(*group, px, py, width, height, images, wrap);
    for (int k = 0; k < n; ++k) {
      write(images[static_cast<std::size_t>(2 * k)], images[static_cast<std::size_t>(2 * k + 1)],
            own);
    }
  }
}

}  // namespace

void plotPoints(MutableImageView buffer, const std::vector<PlotPoint>& points, int index,
                const std::optional<SymmetryGroup>& group, const Painter* painter, WrapAxes wrap) {
  plotPointList(buffer, points, index, group, painter, wrap);
}

void plotPoints(MutableImageView buffer, const std::vector<PixelPoint>& points, int index,
                const std::optional<SymmetryGroup>& group, const Painter* painter, WrapAxes wrap) {
  plotPointList(buffer, points, index, group, painter, wrap);
}

}  // namespace dad
