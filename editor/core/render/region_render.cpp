/*
 * Cuts a rectangle out of a frame's flattened RGBA pixels, enlarges it by an integer factor, and
 * works out which slices become PNG files. A render checks the request, flattens the whole frame,
 * then copies the visible rows into a transparent buffer, so the result keeps the requested size
 * even where the rectangle leaves the canvas. The slice plan renders nothing and shares only the
 * clamping with the renders.
 */
#include "editor/core/render/region_render.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>
#include <map>

#include "editor/core/render/composite.h"
#include "editor/core/values/file_naming.h"

namespace dad {

namespace {

// Output side lengths, or nullopt when the image would not fit in memory terms we accept
// (a side beyond int, or a byte count beyond what size_t holds).
std::optional<std::pair<int, int>> scaledSize(const PixelRect& rect, int scale) {
  const std::int64_t w = static_cast<std::int64_t>(rect.w) * scale;
  const std::int64_t h = static_cast<std::int64_t>(rect.h) * scale;
  constexpr std::int64_t kMaxSide = std::numeric_limits<int>::max();
  if (w > kMaxSide || h > kMaxSide) return std::nullopt;
  // Four bytes a pixel: with a 32-bit size_t, 40000 x 40000 is 1.6 billion pixels, above the limit
  // of 1073741823, and is refused although both sides fit an int.
  if (static_cast<std::uint64_t>(w) * static_cast<std::uint64_t>(h) >
      std::numeric_limits<std::size_t>::max() / 4)
    return std::nullopt;
  return std::pair{static_cast<int>(w), static_cast<int>(h)};
}

}  // namespace

std::optional<PixelRect> clampRectToCanvas(const PixelRect& rect, int width, int height) {
  const std::int64_t left = std::max<std::int64_t>(0, rect.x);
  const std::int64_t top = std::max<std::int64_t>(0, rect.y);
  // Adding in 64 bits keeps x + w from overflowing an int. {-2, 1, 5, 4} on an 8 x 3 canvas
  // becomes {0, 1, 3, 2}; a rectangle that only touches an edge leaves right <= left and yields
  // nullopt.
  const std::int64_t right = std::min<std::int64_t>(width, std::int64_t{rect.x} + rect.w);
  const std::int64_t bottom = std::min<std::int64_t>(height, std::int64_t{rect.y} + rect.h);
  if (right <= left || bottom <= top) return std::nullopt;
  return PixelRect{static_cast<int>(left), static_cast<int>(top), static_cast<int>(right - left),
                   static_cast<int>(bottom - top)};
}

void scalePixelRow(std::uint8_t* out, const std::uint8_t* src, std::size_t pixels, int scale) {
  if (scale == 1) {
    std::memcpy(out, src, pixels * 4);
    return;
  }
  for (std::size_t x = 0; x < pixels; ++x)
    for (int s = 0; s < scale; ++s) std::memcpy(out + (x * scale + s) * 4, src + x * 4, 4);
}

RenderedImage renderRegion(const Document& doc, const std::string& frameId, const PixelRect& rect,
                           int scale) {
  if (rect.w <= 0 || rect.h <= 0 || scale < 1) return {};
  const auto size = scaledSize(rect, scale);
  if (!size) return {};
  Pixels source = flattenFrameRgba(doc, frameId);
  const std::size_t canvasBytes = pixelCount(doc.width, doc.height) * 4;
  // The whole canvas at its own size is the composite itself.
  if (scale == 1 && rect == PixelRect{0, 0, doc.width, doc.height} && source.size() == canvasBytes)
    return {size->first, size->second, std::move(source)};
  const std::size_t stride = static_cast<std::size_t>(size->first) * 4;
  RenderedImage out{size->first, size->second, Pixels(stride * size->second, 0)};
  const auto visible = clampRectToCanvas(rect, doc.width, doc.height);
  // A composite shorter than the canvas would be read past its end below, so it gives the blank
  // image instead.
  if (source.size() < canvasBytes || !visible) return out;
  // The gap between the asked and the visible corner, in output bytes: x = -2 at scale 3 leaves 2
  // * 3 * 4 = 24 transparent bytes before each row's pixels.
  const std::size_t left = static_cast<std::size_t>(visible->x - std::int64_t{rect.x}) * scale * 4;
  const auto top = static_cast<std::size_t>(visible->y - std::int64_t{rect.y}) * scale;
  for (int sy = visible->y; sy < visible->y + visible->h; ++sy) {
    std::uint8_t* first = out.rgba.data() + (top + static_cast<std::size_t>(sy - visible->y) * scale) * stride;
    const std::uint8_t* src = source.data() + (static_cast<std::size_t>(sy) * doc.width + visible->x) * 4;
    scalePixelRow(first + left, src, static_cast<std::size_t>(visible->w), scale);
    // The row is widened once; its scale - 1 repeats below copy the finished bytes.
    for (int s = 1; s < scale; ++s) std::memcpy(first + s * stride + left, first + left, static_cast<std::size_t>(visible->w) * scale * 4);
  }
  return out;
}

RenderedImage renderFrame(const Document& doc, const std::string& frameId, int scale) {
  return renderRegion(doc, frameId, PixelRect{0, 0, doc.width, doc.height}, scale);
}

SlicePngPlan planSlicePngs(const Document& doc) {
  std::vector<std::pair<const Slice*, std::string>> named;
  std::map<std::string, std::string> ownerOfFile;
  for (const Slice& slice : doc.slices) {
    if (!slice.exported) continue;
    std::string file = sanitizeFileName(slice.name) + ".png";
    const auto [it, added] = ownerOfFile.emplace(file, slice.name);
    // Different names can sanitise to one file, as "a:b" and "a?b" both give "a_b.png"; the whole
    // plan is then dropped. This runs before clamping, so a slice outside the canvas can collide
    // too.
    if (!added && it->second != slice.name)
      return {{}, {}, it->second + " / " + slice.name + " \u2192 " + file};
    named.emplace_back(&slice, std::move(file));
  }
  SlicePngPlan plan;
  for (auto& [slice, file] : named) {
    const auto rect = clampRectToCanvas({slice->x, slice->y, slice->w, slice->h}, doc.width,
                                        doc.height);
    if (!rect) {
      plan.skipped.push_back(slice->name);
      continue;
    }
    plan.items.push_back({*slice, std::move(file), *rect});
  }
  return plan;
}

}  // namespace dad
