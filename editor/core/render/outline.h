#pragma once
// Automatic layer outlines: a ring of one palette colour outside and/or inside a
// layer's silhouette, computed when compositing and never stored as pixels.
//
// Growing by `width` passes of a kernel reaches every pixel within that distance of
// the shape (Chebyshev for square, 4-neighbour for circle, along one axis for
// horizontal and vertical), measured on the canvas with its wrapped edges. The
// functions compute that distance directly, so the cost does not rise with the
// width, and they allocate only whole buffers.

#include <array>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "editor/core/model/document.h"
#include "editor/core/raster/wrap_mode.h"

namespace dad {

inline constexpr std::array<std::string_view, 4> outlineShapes = {"square", "circle",
                                                                  "horizontal", "vertical"};
inline constexpr std::array<std::string_view, 3> outlinePlaces = {"outside", "inside",
                                                                  "both"};
inline constexpr int kMaxOutlineWidth = 8;

struct KernelOffset {
  int dx = 0;
  int dy = 0;
};

struct OutlineKernel {
  std::string_view shape;
  std::span<const KernelOffset> offsets;
};

namespace detail {
inline constexpr KernelOffset kSquareKernel[] = {{-1, -1}, {0, -1}, {1, -1}, {-1, 0},
                                                 {1, 0},   {-1, 1}, {0, 1},  {1, 1}};
inline constexpr KernelOffset kCircleKernel[] = {{0, -1}, {-1, 0}, {1, 0}, {0, 1}};
inline constexpr KernelOffset kHorizontalKernel[] = {{-1, 0}, {1, 0}};
inline constexpr KernelOffset kVerticalKernel[] = {{0, -1}, {0, 1}};
}  // namespace detail

// The neighbour offsets of one growth pass, per shape.
inline constexpr std::array<OutlineKernel, 4> outlineKernels = {{
    {"square", detail::kSquareKernel},
    {"circle", detail::kCircleKernel},
    {"horizontal", detail::kHorizontalKernel},
    {"vertical", detail::kVerticalKernel},
}};

// The kernel of a shape; empty for a name that is no shape.
std::span<const KernelOffset> outlineKernel(std::string_view shape);

// Colour 1, width 1, "square", "outside".
LayerOutline defaultLayerOutline();

// Colour 1 .. paletteSize - 1, width 1..8, a known shape and a known place.
bool isValidOutline(const LayerOutline& outline, int paletteSize);

// "color:width:shape:place", the render cache's key.
std::string outlineKey(const LayerOutline& outline);

// The mask grown by `times` passes of the shape's kernel (any non-zero byte counts as
// set; the answer holds 1 and 0). Neighbours off a bounded axis don't count. `times`
// below 1 or an unknown shape grows nothing; a mask with a side below 1 is answered
// unchanged.
Pixels dilateOutline(ImageView mask, std::string_view shape, int times, WrapAxes mode);

// Buffers of the outline colour where each ring lies, 0 elsewhere; a ring that would
// be empty is absent.
struct OutlineRings {
  std::optional<Pixels> under;  // outside the silhouette, drawn below the layer
  std::optional<Pixels> over;   // inside the silhouette, drawn above the layer
};

// No rings for an empty or completely filled layer, for an image with a side below 1,
// or for an outline whose width is below 1, whose shape or place
// is unknown or whose colour is not a pixel value 1..255. Widths above 8 still grow
// (validity against the palette is `isValidOutline`'s job).
OutlineRings computeOutline(ImageView pixels, const LayerOutline& outline, WrapAxes mode);

}  // namespace dad
