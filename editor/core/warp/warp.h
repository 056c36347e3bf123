#pragma once
// The warps of the deformer kinds over indexed images. Each returns a new buffer of the
// source's size in which every pixel is 0 or an index copied from the source: colours
// are never blended. Pure translations, exact quarter turns and axis-aligned scalings
// copy pixels directly; everything else reads the smooth 8x copy (warp_sampler.h).
//
// A source with a side below 1 gives an empty buffer.

#include <optional>
#include <vector>

#include "editor/core/model/document.h"
#include "editor/core/warp/mesh_grid.h"
#include "editor/core/warp/triangle_warp.h"

namespace dad {

// Turns about the canvas centre, clockwise for positive radians. A square canvas turned
// by a whole number of quarter turns (within 1e-9) is copied exactly, jitter ignored.
Pixels rotatePixels(ImageView pixels, double radians,
                    const std::optional<Jitter>& jitter = std::nullopt);

// Two triangles per cell, (TL, TR, BR) then (TL, BR, BL); pixels that no target cell
// covers become transparent. A grid whose lists do not fit cols and rows leaves the
// source unchanged (a copy).
Pixels meshWarp(ImageView pixels, const MeshGrid& grid,
                const std::optional<Jitter>& jitter = std::nullopt);

// Rigid moving least squares carrying each pin's src to its dst. No pins: a copy; all
// pins moved by one vector (a single pin always is): a whole-pixel shift.
Pixels puppetWarp(ImageView pixels, const std::vector<PuppetPin>& pins,
                  const std::optional<Jitter>& jitter = std::nullopt);

// The projective map carrying srcCorners (default the canvas corners) onto corners.
// A singular map gives a transparent buffer; corner lists that do not hold four points
// leave the source unchanged (a copy).
Pixels freeTransformWarp(ImageView pixels, const std::vector<Point>& corners,
                         const std::optional<std::vector<Point>>& srcCorners = std::nullopt,
                         const std::optional<Jitter>& jitter = std::nullopt);

// The warp of the params' kind with the params' jitter. Params that fail
// validateDeformerParams leave the source unchanged (a copy), so a malformed deformer
// never wipes a cel.
Pixels warpPixels(ImageView pixels, const DeformerParams& params);

// Warps only the selected pixels (mask non-zero) and draws them over the unselected
// ones; their old places become transparent unless something lands there. No mask is
// warpPixels. A mask shorter than the canvas leaves the missing pixels unselected.
Pixels warpPixelsMasked(ImageView pixels, const DeformerParams& params, const Pixels* mask);

}  // namespace dad
