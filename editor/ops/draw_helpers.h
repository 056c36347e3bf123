#pragma once
// Argument rules and pixel helpers shared by the drawing ops: a colour argument turned
// into a palette index under the op's palette policy, the dither argument and its
// per-pixel colour choice, the contiguous flood fill, the checks of the `symmetry` and
// `wrap` arguments, and the plotting of point lists through symmetry, dither and wrap.
//
// Every check answers the message the op returns through opError; values of the
// wrong JSON type fail as values and never throw.

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "editor/core/model/document.h"
#include "editor/core/model/editor.h"
#include "editor/core/raster/raster_point.h"
#include "editor/core/raster/symmetry.h"
#include "editor/core/raster/wrap_mode.h"
#include "editor/core/values/result.h"
#include "editor/ops/mask_spec.h"
#include "editor/ops/op_result.h"

namespace dad {

// ---- palette policy and colours --------------------------------------------------------------

// add: the exact colour, appended when missing; snap: the nearest palette colour;
// reject: the exact colour or a failure.
enum class PalettePolicy { Add, Snap, Reject };

// The op's `palette` value: "snap" and "reject" name those policies; absent, "add"
// and every other value mean Add.
PalettePolicy palettePolicyFrom(const OpJson* value);

// The palette index of a colour text, or the message. "transparent" and every text
// that parses to alpha 0 give 0 under every policy. Under Add a new colour is
// appended to the document's palette at once by a direct command through the context:
// it is not part of any undo step, and a part view reaches its root's palette, which
// it shares.
Result<int> resolveColor(OpContext& context, std::string_view colour,
                         PalettePolicy policy);
// The same for an op value: absent gives 0; a value that is not text (null included)
// fails with "{name} must be a color string (hex or transparent), got: {JSON}".
Result<int> resolveColor(OpContext& context, const OpJson* colour,
                         PalettePolicy policy, std::string_view name = "color");

// ---- painters and dither ---------------------------------------------------------------------

// The palette index to write at canvas pixel (x, y), or -1 to leave the pixel as it is.
using Painter = std::function<int(int x, int y)>;

// Nothing when the dither is absent or null, else the first failing check: the
// pattern (absent or null: "d12") must be one of the five ids, then bg must be a
// text. A value that is not an object reads as one without fields.
Result<> validateDither(const OpJson* dither);

// Nothing without a dither; else a painter giving `fg` where the pattern's tile (tiled
// from canvas pixel (0, 0)) is set and, elsewhere, the index of bg resolved under the
// policy, or -1 when bg is "transparent" or has alpha 0. An unknown pattern fails with
// "unknown dither pattern: {pattern}", a bg that is not text with the bg message of
// validateDither, a bg that does not resolve with its resolve message.
Result<std::optional<Painter>> ditherPainter(OpContext& context, const OpJson* dither,
                                             int fg, PalettePolicy policy);

// ---- flood fill ------------------------------------------------------------------------------

// A copy of `pixels` in which the 4-connected area around the seed (x, y) whose
// `region` values equal the region value at the seed, and which the mask selects, is
// painted with the painter's value (or `index` without a painter). A painter value
// outside 0..255 (-1 among them) leaves its pixel. Neighbours wrap around the axes
// `wrap` wraps. Answers the copy unchanged when the seed lies off the canvas, the mask
// does not select the seed, or the region is not the size of the pixels (a mask of the
// wrong size selects nothing).
Pixels floodFill(ImageView pixels, ImageView region, int x, int y, int index, const Mask* mask,
                 const Painter* painter, WrapAxes wrap);

// ---- symmetry and wrap -----------------------------------------------------------------------

// The checked symmetry record, nothing when absent or null, or the message: ax2 an
// integer in 0..2*width, by2 an integer in 0..2*height, mirrors a list, each mirror one
// of x, y, d, a. A value that is not an object reads as one without fields.
Result<std::optional<Symmetry>> parseSymmetry(const OpJson* symmetry, int width,
                                              int height);

// Only the centre checks of parseSymmetry (its mirrors are ignored): nothing when the
// centre is usable, else the ax2 or by2 message.
Result<> validateSymmetryCentre(const OpJson& symmetry, int width, int height);

// The symmetry group of a checked argument; nothing when the argument is absent or
// null or no mirror remains in force (diagonals need a centre of matching parity).
Result<std::optional<SymmetryGroup>> validateSymmetry(const OpJson* symmetry,
                                                      int width, int height);

// Nothing when absent, null or one of "x", "y", "both", else
// "invalid wrap: {JSON of wrap}. One of: x, y, both (omit for a plain bounded canvas)".
Result<> validateWrap(const OpJson* wrap);
// The axes of a checked wrap argument; a bounded canvas for anything else.
WrapAxes wrapAxesFrom(const OpJson* wrap);

// The distinct images of (x, y) under the group, the pixel itself first, wrapped on the
// axes `wrap` wraps and dropped off the others. Without a group: the pixel alone (or
// nothing when it lies off a bounded axis).
std::vector<PixelPoint> symmetryPoints(const std::optional<SymmetryGroup>& group, int x, int y,
                                       int width, int height, WrapAxes wrap);

// ---- plotting --------------------------------------------------------------------------------

// A point to plot, optionally with its own palette index.
struct PlotPoint {
  int x = 0;
  int y = 0;
  std::optional<int> idx;
  friend bool operator==(const PlotPoint&, const PlotPoint&) = default;
};

// Writes the points in list order into `buffer` in place: each point is wrapped on the
// axes `wrap` wraps (skipped when off a bounded axis), then written at every image of
// the wrapped point under the group (at the point alone without one). The value at a
// pixel is the painter's there, else the point's own idx, else `index`; a value outside
// 0..255 (-1 among them) leaves the pixel. An image with a side below 1 is left
// unchanged.
void plotPoints(MutableImageView buffer, const std::vector<PlotPoint>& points, int index,
                const std::optional<SymmetryGroup>& group, const Painter* painter, WrapAxes wrap);
void plotPoints(MutableImageView buffer, const std::vector<PixelPoint>& points, int index,
                const std::optional<SymmetryGroup>& group, const Painter* painter, WrapAxes wrap);

}  // namespace dad
