// Executors of the pixel ops that paint or move pixels on one cel: drawPixels, fill,
// clearLayer, drawShape, drawPolygon, drawGradient, drawStroke, drawText,
// drawIsoShape, translatePixels, flipPixels, mirrorHalf, rotateLayer and shadePixels.
//
// Parse checks every argument in the op's order (the first failing check is the op's
// message); execute resolves the colours, copies the cel's pixels, computes the new
// buffer and hands it to commitPixels, which records at most one undo step. Nothing
// here writes into a cel.
#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

#include "editor/core/raster/bitmap_font.h"
#include "editor/core/raster/brush.h"
#include "editor/core/colour/color.h"
#include "editor/core/render/composite.h"
#include "editor/core/values/result.h"
#include "editor/core/warp/deformer_json.h"
#include "editor/core/colour/dither.h"
#include "editor/core/model/document.h"
#include "editor/core/colour/gradient.h"
#include "editor/core/raster/iso_line.h"
#include "editor/core/raster/iso_shapes.h"
#include "editor/core/values/js_value.h"
#include "editor/core/raster/raster_window.h"
#include "editor/core/raster/shape_raster.h"
#include "editor/core/raster/text_layout.h"
#include "editor/core/warp/warp.h"
#include "editor/core/raster/symmetry.h"
#include "editor/core/raster/wrap_mode.h"
#include "editor/ops/draw_ops.h"
#include "editor/ops/commit_pixels.h"
#include "editor/ops/draw_helpers.h"
#include "editor/ops/mask_spec.h"
#include "editor/ops/op_result_fields.h"
#include "editor/ops/run_parsed.h"
#include "editor/ops/palette_checks.h"

namespace dad {
namespace {

// Turns JSON drawing ops into new buffers of palette indices. A run function joins a parser to an
// executor: ops that take colour text go through runDraw, whose parsers can hold back a failure
// until the colours read so far are resolved, and the rest go through runParsed. Each colorsOf
// lists an op's colour texts in a fixed order and the executor picks the resolved indices by
// position, so the two must change together. Executors resolve colours before they open the cel,
// because opening may add a cel to the document. The painting itself runs on a private copy,
// mostly inside paintCel, and reaches the document through commit.
const OpJson* field(const OpJson& object, const char* key) { return opField(object, key); }

// Looks only at the pointer, not at the value behind it; ditherOf and parseMirrorHalf therefore
// test is_null() themselves.
bool given(const OpJson* value) { return value != nullptr; }

// Whether a number lies inside 0..limit-1 (numbers only).
bool inRange(const OpJson& v, int limit) {
  // Fractions pass this test: with a limit of 16, 15.5 is in range and 16 is not. Callers run the
  // integer check afterwards, so 15.5 gets the integer message and 16 the bounds message.
  if (!v.is_number()) return false;
  const double d = v.get<double>();
  return d >= 0 && d < static_cast<double>(limit);
}

// A coordinate that passed an integer check, as int when it lies in the raster window.
std::optional<int> windowCoordinate(const OpJson& v) {
  // The comparison is done on the double because casting a double beyond int's range is undefined.
  // get<double>() throws on a value that is not a number, hence the need for the earlier integer
  // check.
  const double d = v.get<double>();
  if (d < kRasterMin || d > kRasterMax) return std::nullopt;
  return static_cast<int>(d);
}

std::string windowMessage(std::string_view what) {
  return std::string(what) + " must lie within " + std::to_string(kRasterMin) + ".." +
         std::to_string(kRasterMax);
}

// The cel to draw on, created empty when the frame has none, and a copy of its pixels.
struct Canvas {
  // The cel as it stood when the copy was taken; commit passes it to commitPixels along with the
  // new buffer.
  CelP cel;
  Pixels pixels;
};

// A cel created here stays even when nothing is drawn (a direct change).
Canvas openCel(OpContext& context, const DrawTarget& target) {
  // Must run before the document is read, so that getCel below finds the cel. Its result is
  // dereferenced without a null test and relies on this command.
  context.apply(ensureCelCommand(target.layer->id, target.frameId));
  const Document& doc = context.doc();
  CelP cel = getCel(doc, target.layer->id, target.frameId);
  // A cel may hold no pixel buffer yet; it then reads as width * height pixels of index 0, so
  // painters get a full-sized canvas in both cases.
  Pixels pixels = cel->pixels ? *cel->pixels : Pixels(pixelCount(doc.width, doc.height), 0);
  return {std::move(cel), std::move(pixels)};
}

// Takes the buffer by value so that callers can move it in. Whatever commitPixels returns becomes
// the value of the successful result.
OpResult commit(OpContext& context, const Canvas& canvas, Pixels next) {
  return opSuccess(commitPixels(context, *canvas.cel, std::move(next)));
}

// Opens the target's cel, hands `paint` a copy of its pixels and the document, and
// commits what it leaves.
template <class Paint>
OpResult paintCel(OpContext& context, const DrawTarget& target, Paint paint) {
  // From here on the frame may have gained a cel, so a caller returns its colour failures before
  // it calls paintCel.
  Canvas canvas = openCel(context, target);
  Pixels next = canvas.pixels;
  // The buffer is passed by reference: some painters write single pixels into it, others assign a
  // whole new buffer to it. The document is fetched again after openCel, so it is the one that
  // holds the cel.
  paint(next, context.doc());
  return commit(context, canvas, std::move(next));
}

// The pointer reaches into the params' own optional and is valid only while they live. Null stands
// for no mask, which leaves the whole canvas paintable.
const Mask* maskOf(const DrawParams& draw) { return draw.mask ? &*draw.mask : nullptr; }

// A non-empty list of {x, y} with integer coordinates, or the message naming `what`.
Result<> checkIntegerPoints(const OpJson* list, std::string_view what) {
  if (list == nullptr || !list->is_array() || list->empty()) {
    return fail("points must be a non-empty array of {x,y}");
  }
  for (const OpJson& point : *list) {
    const OpJson* x = field(point, "x");
    const OpJson* y = field(point, "y");
    // Only the type is checked here. The range is left to pointsInWindow, which parsers call after
    // reading the colour, so a bad colour is answered before a point that lies too far out.
    if (x == nullptr || y == nullptr || !jsIsInteger(*x) || !jsIsInteger(*y)) {
      return fail(std::string(what) + " points must be integers, got: (" + jsPlainText(x) + ", " +
                  jsPlainText(y) + ")");
    }
  }
  return {};
}

// The checked points as ints, or the message when one lies outside the raster window.
Result<std::vector<PixelPoint>> pointsInWindow(const OpJson& list,
                                               std::string_view what) {
  std::vector<PixelPoint> out;
  out.reserve(list.size());
  for (const OpJson& point : list) {
    // The fields are dereferenced without a test, so checkIntegerPoints must have accepted the
    // same list first.
    auto x = windowCoordinate(*field(point, "x"));
    auto y = windowCoordinate(*field(point, "y"));
    if (!x || !y) return fail(windowMessage(what));
    out.push_back({*x, *y});
  }
  return out;
}

// ---- colours, dither, symmetry and wrap as arguments ----------------------------------------

// The text of a colour argument ("transparent" when absent), or the message for a value
// that is not text.
std::variant<std::string, OpResult> colorArgument(const OpJson* colour,
                                                  std::string_view name = "color") {
  // A missing colour is no error here: the op paints with whatever index "transparent" resolves
  // to. drawStroke, which requires a colour, tests for null before calling this.
  if (colour == nullptr) return std::string("transparent");
  // Only the JSON type is judged. Text that names no valid colour passes and fails later, in
  // resolveColor.
  if (!colour->is_string()) {
    return opError(std::string(name) +
                   " must be a color string (hex or transparent), got: " + jsJsonText(colour));
  }
  return colour->get<std::string>();
}

// Null means the variant holds text. Otherwise the pointer reaches into the variant, so callers
// copy the message while the variant is still alive.
const std::string* colorFailure(const std::variant<std::string, OpResult>& v) {
  const auto* e = std::get_if<OpResult>(&v);
  return e != nullptr ? &e->error : nullptr;
}

// A dither argument that passed validateDither.
std::optional<DrawDither> ditherOf(const OpJson* dither) {
  // Both an absent field and a JSON null mean a plain, undithered paint.
  if (dither == nullptr || dither->is_null()) return std::nullopt;
  DrawDither out;
  const OpJson* pattern = field(*dither, "pattern");
  // An absent or null pattern stays unset, and ditherTileFor is then given the empty optional to
  // choose a tile from.
  if (pattern != nullptr && !pattern->is_null()) out.pattern = pattern->get<std::string>();
  // Dereferenced without a test: validateDither must have accepted the argument before this runs.
  out.bg = field(*dither, "bg")->get<std::string>();
  return out;
}

// The painter of a dither whose colours are resolved: fg where the tile is set, else
// bg (-1 for a transparent bg, which leaves the pixel).
std::optional<Painter> ditherPainterOf(const std::optional<DrawDither>& dither, int fg, int bg) {
  if (!dither) return std::nullopt;
  // The tile lookup is dereferenced unchecked, so the pattern must be one that validateDither let
  // through.
  const DitherTile tile = *ditherTileFor(dither->pattern);
  // The text decides, not the resolved index: "transparent" and any colour that parses to 0 both
  // give -1. With fg 5 and bg 9 a missed tile cell gives 9; with a transparent bg it gives -1.
  const int bgIndex = dither->bg == "transparent" || parseColor(dither->bg) == 0 ? -1 : bg;
  // Captures by value, so the painter stays usable after this function's locals are gone.
  return Painter([tile, fg, bgIndex](int x, int y) { return ditherHit(tile, x, y) ? fg : bgIndex; });
}

// Reads symmetry then wrap into the params; the message of the first that fails.
Result<> readSymmetryAndWrap(const Document& doc, const OpJson& op,
                             DrawParams& draw) {
  // TRY returns from this function on failure, so a bad symmetry hides a bad wrap. The symmetry is
  // checked against the canvas size.
  auto group = TRY(validateSymmetry(field(op, "symmetry"), doc.width, doc.height));
  draw.symmetry = group;
  TRY(validateWrap(field(op, "wrap")));
  // Reads the same field again once validateWrap has accepted it, as this conversion has no way to
  // report a failure.
  draw.wrap = wrapAxesFrom(field(op, "wrap"));
  return {};
}

// An op without a mask leaves draw.mask empty, which maskOf turns into null. The inner value is
// itself optional, so success does not mean that a mask was given.
Result<> readMask(const Document& doc, const OpJson& op, DrawParams& draw) {
  auto mask = parseOptionalMask(field(op, "mask"), doc.width, doc.height, &doc);
  if (!mask) return fail(mask.error());
  draw.mask = std::move(*mask);
  return {};
}

// The first check of every parser here, so an unknown layer or frame is reported ahead of any
// other bad argument. clearLayer has nothing else to read and uses it as its whole parser.
Result<DrawParams> drawTarget(const Document& doc, const OpJson& op) {
  auto target = TRY(resolveDrawTarget(doc, field(op, "layerId"), field(op, "frameId")));
  DrawParams draw;
  draw.target = std::move(target);
  return draw;
}

// Wraps a failure found after some colours were read. The params go along because runDraw still
// needs their colours and palette policy before it may answer with the message.
template <class P>
DrawParse<P> later(P params, std::string message) {
  return DrawParse<P>{std::move(params), std::move(message)};
}

// Parse, then (for a failure made after the colours) resolve them before answering it.
template <class P>
OpResult runDraw(OpContext& context, const OpJson& op,
                 DrawParseResult<P> (*parse)(const Document&, const OpJson&),
                 OpResult (*execute)(OpContext&, const P&)) {
  auto parsed = parse(context.doc(), op);
  if (!parsed) return opError(parsed.error());
  const DrawParse<P>& result = *parsed;
  if (result.later) {
    // A colour that fails here replaces the held-back message. For drawPixels with a bad colour in
    // the first pixel and x = 99 in the second on a canvas 16 wide, params hold only the first
    // colour, and its error is the answer.
    auto resolved = resolveColors(context, colorsOf(result.params), result.params.draw.palette);
    if (!resolved) return opError(resolved.error());
    return opError(*result.later);
  }
  return execute(context, result.params);
}

}  // namespace

// Gives one index per text in the same order, repeats included, so result k belongs to text k. It
// stops at the first text that fails, and an empty list gives an empty result.
Result<std::vector<int>> resolveColors(OpContext& context,
                                       const std::vector<std::string>& colors,
                                       PalettePolicy policy) {
  std::vector<int> out;
  out.reserve(colors.size());
  for (const std::string& text : colors) {
    auto index = TRY(resolveColor(context, std::string_view(text), policy));
    out.push_back(index);
  }
  return out;
}

// ---- drawPixels ----------------------------------------------------------------------------

DrawParseResult<DrawPixelsParams> parseDrawPixels(const Document& doc, const OpJson& op) {
  auto draw = drawTarget(doc, op);
  if (!draw) return fail(draw.error());
  DrawPixelsParams params;
  params.draw = std::move(*draw);
  const OpJson* list = field(op, "pixels");
  // An empty array is accepted: it resolves no colours and commits an unchanged copy.
  if (list == nullptr || !list->is_array()) return fail("pixels must be an array of {x, y, color}");
  // Set before the loop because a failure inside it hands these params to runDraw, which resolves
  // the collected colours under this policy.
  params.draw.palette = palettePolicyFrom(field(op, "palette"));
  params.pixels.reserve(list->size());
  // Each pixel's colour is resolved before the next pixel is checked.
  for (const OpJson& entry : *list) {
    const OpJson* x = field(entry, "x");
    const OpJson* y = field(entry, "y");
    const bool numbers = x != nullptr && y != nullptr && x->is_number() && y->is_number();
    // Range comes before the integer test: on a canvas 16 wide, x = 20.5 is out of bounds while x
    // = 3.5 is not an integer. A value that is no number skips this and gets the integer message.
    if (numbers && (!inRange(*x, doc.width) || !inRange(*y, doc.height))) {
      return later(std::move(params),
                   "pixel out of bounds: (" + jsPlainText(x) + ", " + jsPlainText(y) + ")");
    }
    if (!numbers || !jsIsInteger(*x) || !jsIsInteger(*y)) {
      return later(std::move(params), "pixel coordinates must be integers, got: (" +
                                          jsPlainText(x) + ", " + jsPlainText(y) + ")");
    }
    auto colour = colorArgument(field(entry, "color"));
    // Held back like the coordinate failures above, so an earlier pixel's unresolvable colour is
    // still reported first.
    if (auto* e = colorFailure(colour)) return later(std::move(params), *e);
    // toIntChecked can be dereferenced because the tests above left only whole numbers inside the
    // canvas.
    params.pixels.push_back(
        {*toIntChecked(*x), *toIntChecked(*y), std::get<std::string>(std::move(colour))});
  }
  return DrawParse<DrawPixelsParams>{std::move(params), std::nullopt};
}

// Repeated colours are kept, one entry per pixel; dropping duplicates would break the pairing of
// index[k] with pixels[k] in executeDrawPixels.
std::vector<std::string> colorsOf(const DrawPixelsParams& params) {
  std::vector<std::string> out;
  out.reserve(params.pixels.size());
  for (const DrawPixel& p : params.pixels) out.push_back(p.color);
  return out;
}

OpResult executeDrawPixels(OpContext& context, const DrawPixelsParams& params) {
  auto indices = resolveColors(context, colorsOf(params), params.draw.palette);
  if (!indices) return opError(indices.error());
  const auto& index = *indices;
  return paintCel(context, params.draw.target, [&](Pixels& next, const Document& doc) {
    // Runs in list order, so when two entries name the same pixel the later one wins.
    for (std::size_t k = 0; k < params.pixels.size(); ++k) {
      const DrawPixel& p = params.pixels[k];
      // Here a pixel outside the canvas is skipped rather than refused, which keeps the write
      // below in bounds whatever params are passed in.
      if (p.x < 0 || p.y < 0 || p.x >= doc.width || p.y >= doc.height) continue;
      // Buffers are row by row: with a width of 16, pixel (3, 2) is at 2 * 16 + 3 = 35. Widening
      // before the multiplication keeps it out of int arithmetic, and each index is stored in one
      // byte.
      next[static_cast<std::size_t>(p.y) * static_cast<std::size_t>(doc.width) +
           static_cast<std::size_t>(p.x)] = static_cast<std::uint8_t>(index[k]);
    }
  });
}

OpResult runDrawPixels(OpContext& context, const OpJson& op) {
  return runDraw(context, op, parseDrawPixels, executeDrawPixels);
}

// ---- fill ----------------------------------------------------------------------------------

DrawParseResult<FillParams> parseFill(const Document& doc, const OpJson& op) {
  auto draw = drawTarget(doc, op);
  if (!draw) return fail(draw.error());
  FillParams params;
  params.draw = std::move(*draw);
  const OpJson* x = field(op, "x");
  const OpJson* y = field(op, "y");
  const bool numbers = x != nullptr && y != nullptr && x->is_number() && y->is_number();
  // Same order as in parseDrawPixels, range before integer, but answered at once because no colour
  // has been read yet.
  if (numbers && (!inRange(*x, doc.width) || !inRange(*y, doc.height))) {
    return fail("fill origin out of bounds: (" + jsPlainText(x) + ", " + jsPlainText(y) + ")");
  }
  if (!numbers || !jsIsInteger(*x) || !jsIsInteger(*y)) {
    return fail("fill origin must be integers, got: (" + jsPlainText(x) + ", " + jsPlainText(y) + ")");
  }
  params.x = *toIntChecked(*x);
  params.y = *toIntChecked(*y);
  // Mask, dither and colour failures are answered directly. Only the symmetry and wrap failure
  // further down waits for the colours, so moving a check across that point changes which message
  // the op gives.
  TRY(readMask(doc, op, params.draw));
  const OpJson* dither = field(op, "dither");
  TRY(validateDither(dither));
  params.draw.dither = ditherOf(dither);
  params.draw.palette = palettePolicyFrom(field(op, "palette"));
  auto colour = colorArgument(field(op, "color"));
  if (auto* e = colorFailure(colour)) return fail(*e);
  params.draw.color = std::get<std::string>(std::move(colour));
  // Any truthy value switches this on, unlike the filled flag of shapes, which must be a real
  // boolean.
  params.sampleAllLayers = jsTruthy(field(op, "sampleAllLayers"));
  if (auto e = readSymmetryAndWrap(doc, op, params.draw); !e) return later(std::move(params), e.error());
  return DrawParse<FillParams>{std::move(params), std::nullopt};
}

namespace {

// The op's colour, then its dither's bg.
std::vector<std::string> colorAndDither(const DrawParams& draw) {
  // The colour is at 0 and the dither's bg, if there is one, at 1. executeFill and
  // executeDrawPolygon read index[1] only when a dither is set.
  std::vector<std::string> out{draw.color};
  if (draw.dither) out.push_back(draw.dither->bg);
  return out;
}

}  // namespace

std::vector<std::string> colorsOf(const FillParams& params) { return colorAndDither(params.draw); }

OpResult executeFill(OpContext& context, const FillParams& params) {
  auto indices = resolveColors(context, colorsOf(params), params.draw.palette);
  if (!indices) return opError(indices.error());
  const auto& index = *indices;
  const DrawParams& draw = params.draw;
  // Without a dither the 0 passed as bg is unused, since ditherPainterOf returns nothing before it
  // looks at the colours.
  const std::optional<Painter> painter =
      ditherPainterOf(draw.dither, index[0], draw.dither ? index[1] : 0);
  return paintCel(context, draw.target, [&](Pixels& next, const Document& doc) {
    // Taken once, before the loop: either the flattened frame or a copy of the unpainted cel.
    // Every mirrored seed is thus given the same source, not one already changed by an earlier
    // seed's fill.
    const Pixels source = params.sampleAllLayers ? flattenIndexed(doc, draw.target.frameId) : next;
    // Symmetry and wrap act on the starting point: each point listed starts a fill of its own.
    for (const PixelPoint& seed :
         symmetryPoints(draw.symmetry, params.x, params.y, doc.width, doc.height, draw.wrap)) {
      // Each fill starts from the buffer the previous one returned, so their results add up in
      // next.
      next = floodFill(viewOf(next, doc.width, doc.height), viewOf(source, doc.width, doc.height), seed.x,
                       seed.y, index[0], maskOf(draw), painter ? &*painter : nullptr, draw.wrap);
    }
  });
}

OpResult runFill(OpContext& context, const OpJson& op) {
  return runDraw(context, op, parseFill, executeFill);
}

// ---- clearLayer ----------------------------------------------------------------------------

OpResult executeClearLayer(OpContext& context, const DrawParams& params) {
  Canvas canvas = openCel(context, params.target);
  // The old pixels serve only for their count; the new buffer is index 0 throughout. Clearing a
  // frame that has no cel still creates one, through openCel.
  return commit(context, canvas, Pixels(canvas.pixels.size(), 0));
}

// Uses runParsed because there are no colours to resolve and so no failure to hold back.
OpResult runClearLayer(OpContext& context, const OpJson& op) {
  return runParsed(context, op, drawTarget, executeClearLayer);
}

// ---- drawShape -----------------------------------------------------------------------------

DrawParseResult<DrawShapeParams> parseDrawShape(const Document& doc, const OpJson& op) {
  auto draw = drawTarget(doc, op);
  if (!draw) return fail(draw.error());
  DrawShapeParams params;
  params.draw = std::move(*draw);
  const OpJson* shapeValue = field(op, "shape");
  // A shape that is missing or not text becomes an empty string, which the next test refuses; the
  // message still shows the value that was passed.
  params.shape =
      shapeValue != nullptr && shapeValue->is_string() ? shapeValue->get<std::string>() : "";
  const std::string& shape = params.shape;
  if (shape != "line" && shape != "rect" && shape != "ellipse") {
    return fail("unknown shape: " + jsPlainText(shapeValue));
  }
  // The order matches the pointer array at the end of this parser, where endKeys[i] names the
  // field stored through ends[i].
  const char* endKeys[4] = {"x0", "y0", "x1", "y1"};
  for (const char* key : endKeys) {
    const OpJson* v = field(op, key);
    if (v == nullptr || !jsIsInteger(*v)) {
      return fail("shape endpoints must be integers, got: " + jsPlainText(v));
    }
  }
  const OpJson* iso = field(op, "iso");
  // A pattern on another shape is refused before its contents are looked at, so plotShape may take
  // a set iso to mean a line.
  if (given(iso) && shape != "line") return fail("iso pattern is only valid for line, got: " + shape);
  if (given(iso)) {
    IsoPattern pattern;
    bool valid = iso->is_array() && !iso->empty();
    if (valid) {
      for (const OpJson& run : *iso) {
        // The integer test comes first, so the numeric read is not tried on other JSON types. One
        // bad run rejects the whole pattern.
        if (!jsIsInteger(run) || run.get<double>() < 1) {
          valid = false;
          break;
        }
        // A run longer than any line in the raster window climbs nowhere; cap it so
        // it fits an int.
        pattern.push_back(static_cast<int>(std::min(run.get<double>(), 1048576.0)));
      }
    }
    if (!valid) return fail("iso pattern must be a non-empty list of positive integers");
    params.iso = std::move(pattern);
  }
  const OpJson* f = field(op, "filled");
  // Only a JSON true fills. The number 1 or the text "true" counts as unfilled without an error,
  // and the dither and outline checks below then treat the shape as unfilled.
  params.filled = f != nullptr && f->is_boolean() && f->get<bool>();
  const OpJson* dither = field(op, "dither");
  // Tested before the dither itself is validated, so an unfilled shape with a malformed dither
  // gets this message.
  if (given(dither) && !params.filled) {
    return fail("dither is only valid for filled shapes (filled: true)");
  }
  const OpJson* outline = field(op, "outline");
  if (given(outline)) {
    if (!outline->is_string()) return fail("outline must be a color string (hex or transparent)");
    // The line test is needed in addition to filled, because a line with filled set to true is
    // otherwise accepted by this parser.
    if (!params.filled || shape == "line") {
      return fail(std::string(
               "outline needs a filled rect/ellipse (filled: true) — for a plain outline pass color "
               "without filled"));
    }
    // Kept as text; it becomes an index only when colorsOf passes it on, right after the main
    // colour.
    params.outline = outline->get<std::string>();
  }
  TRY(validateDither(dither));
  params.draw.dither = ditherOf(dither);
  params.draw.palette = palettePolicyFrom(field(op, "palette"));
  auto colour = colorArgument(field(op, "color"));
  if (auto* e = colorFailure(colour)) return fail(*e);
  params.draw.color = std::get<std::string>(std::move(colour));
  if (auto e = readSymmetryAndWrap(doc, op, params.draw); !e) return later(std::move(params), e.error());
  // Rasterisers list only raster-window pixels, which a wrapped canvas would fold in
  // differently from the full shape; ends outside the window are refused.
  int* ends[4] = {&params.x0, &params.y0, &params.x1, &params.y1};
  for (int i = 0; i < 4; ++i) {
    // The fields are known to be present integers from the loop above, so only the range can fail.
    // The colours have been read by now, which is why that failure is held back.
    auto v = windowCoordinate(*field(op, endKeys[i]));
    if (!v) return later(std::move(params), windowMessage("shape endpoints"));
    *ends[i] = *v;
  }
  return DrawParse<DrawShapeParams>{std::move(params), std::nullopt};
}

// The main colour comes first, then the outline if set, then the dither's bg if set. The bg
// therefore sits at 2 with an outline and at 1 without, which executeDrawShape works out again.
std::vector<std::string> colorsOf(const DrawShapeParams& params) {
  std::vector<std::string> out{params.draw.color};
  if (params.outline) out.push_back(*params.outline);
  if (params.draw.dither) out.push_back(params.draw.dither->bg);
  return out;
}

// Paints the body first and the outline over it, so the outline wins wherever the two share a
// pixel. The colours arrive as resolved indices.
void plotShape(MutableImageView buffer, const DrawShapeParams& params, int color, int ditherBg,
               int outline) {
  const DrawParams& draw = params.draw;
  const std::optional<Painter> painter = ditherPainterOf(draw.dither, color, ditherBg);
  std::vector<PixelPoint> points;
  // An iso line is built from its run pattern alone; shape and filled play no part in this branch.
  if (params.iso) {
    points = isoLinePoints(params.x0, params.y0, params.x1, params.y1, *params.iso);
  } else {
    // points is still empty when it serves as the fallback, so a shape the rasteriser refuses
    // draws nothing.
    points = rasterizeShape(params.shape, params.x0, params.y0, params.x1, params.y1, params.filled)
                 .value_or(points);
  }
  plotPoints(buffer, points, color, draw.symmetry, painter ? &*painter : nullptr, draw.wrap);
  if (params.outline) {
    const auto border =
        rasterizeShape(params.shape, params.x0, params.y0, params.x1, params.y1, false)
            .value_or(points);
    // Gets a null painter, so the outline stays solid even when the body is dithered. Symmetry and
    // wrap apply to it just as to the body, which keeps the two aligned in every mirrored copy.
    plotPoints(buffer, border, outline, draw.symmetry, nullptr, draw.wrap);
  }
}

OpResult executeDrawShape(OpContext& context, const DrawShapeParams& params) {
  auto indices = resolveColors(context, colorsOf(params), params.draw.palette);
  if (!indices) return opError(indices.error());
  const auto& index = *indices;
  const std::size_t outlineAt = 1;
  // With colour 4, outline 7 and bg 9, index is {4, 7, 9} and the bg is read at 2. Without the
  // outline it is {4, 9} and the bg is read at 1.
  const std::size_t ditherAt = params.outline ? 2 : 1;
  return paintCel(context, params.draw.target, [&](Pixels& next, const Document& doc) {
    // The zeros only fill the arguments; plotShape ignores the bg without a dither and the outline
    // index without an outline.
    plotShape(viewOf(next, doc.width, doc.height), params, index[0], params.draw.dither ? index[ditherAt] : 0,
              params.outline ? index[outlineAt] : 0);
  });
}

OpResult runDrawShape(OpContext& context, const OpJson& op) {
  return runDraw(context, op, parseDrawShape, executeDrawShape);
}

// ---- drawPolygon ---------------------------------------------------------------------------

DrawParseResult<DrawPolygonParams> parseDrawPolygon(const Document& doc, const OpJson& op) {
  auto draw = drawTarget(doc, op);
  if (!draw) return fail(draw.error());
  DrawPolygonParams params;
  params.draw = std::move(*draw);
  const OpJson* list = field(op, "points");
  // Asks only for at least one point, so lists of one or two points pass as well.
  TRY(checkIntegerPoints(list, "polygon"));
  const OpJson* filledValue = field(op, "filled");
  params.filled = filledValue != nullptr && filledValue->is_boolean() && filledValue->get<bool>();
  const OpJson* dither = field(op, "dither");
  if (given(dither) && !params.filled) {
    return fail("dither is only valid for a filled polygon (filled: true)");
  }
  TRY(validateDither(dither));
  params.draw.dither = ditherOf(dither);
  params.draw.palette = palettePolicyFrom(field(op, "palette"));
  auto colour = colorArgument(field(op, "color"));
  if (auto* e = colorFailure(colour)) return fail(*e);
  params.draw.color = std::get<std::string>(std::move(colour));
  if (auto e = readSymmetryAndWrap(doc, op, params.draw); !e) return later(std::move(params), e.error());
  // The same list is read a second time, now for range, after the colour, symmetry and wrap
  // checks. The failure is held back because the colour has been collected by then.
  auto listed = pointsInWindow(*list, "polygon points");
  if (!listed) return later(std::move(params), listed.error());
  params.points = std::move(*listed);
  return DrawParse<DrawPolygonParams>{std::move(params), std::nullopt};
}

std::vector<std::string> colorsOf(const DrawPolygonParams& params) {
  return colorAndDither(params.draw);
}

OpResult executeDrawPolygon(OpContext& context, const DrawPolygonParams& params) {
  auto indices = resolveColors(context, colorsOf(params), params.draw.palette);
  if (!indices) return opError(indices.error());
  const auto& index = *indices;
  const DrawParams& draw = params.draw;
  // Relies on the layout set by colorAndDither: the colour at 0 and the bg at 1.
  const std::optional<Painter> painter =
      ditherPainterOf(draw.dither, index[0], draw.dither ? index[1] : 0);
  return paintCel(context, draw.target, [&](Pixels& next, const Document& doc) {
    // The polygon is rasterised from the original points; mirroring and wrapping are left to
    // plotPoints.
    plotPoints(viewOf(next, doc.width, doc.height), polygonPoints(params.points, params.filled), index[0],
               draw.symmetry, painter ? &*painter : nullptr, draw.wrap);
  });
}

OpResult runDrawPolygon(OpContext& context, const OpJson& op) {
  return runDraw(context, op, parseDrawPolygon, executeDrawPolygon);
}

// ---- drawGradient --------------------------------------------------------------------------

DrawParseResult<DrawGradientParams> parseDrawGradient(const Document& doc, const OpJson& op) {
  auto draw = drawTarget(doc, op);
  if (!draw) return fail(draw.error());
  DrawGradientParams params;
  params.draw = std::move(*draw);
  const OpJson* shape = field(op, "shape");
  if (shape == nullptr || !shape->is_string() || shape->get<std::string>() != "linear") {
    return fail("unknown gradient shape: " + jsPlainText(shape) + " (expected linear)");
  }
  const OpJson* from = field(op, "from");
  const OpJson* to = field(op, "to");
  static const OpJson kNone = OpJson::object();
  // A missing from or to is read as an empty object, so its coordinates come out null and get the
  // endpoint message instead of a null dereference here.
  const OpJson& fromRecord = from == nullptr ? kNone : *from;
  const OpJson& toRecord = to == nullptr ? kNone : *to;
  const OpJson* ends[4] = {field(fromRecord, "x"), field(fromRecord, "y"), field(toRecord, "x"),
                           field(toRecord, "y")};
  for (const OpJson* v : ends) {
    if (v == nullptr || !jsIsInteger(*v)) {
      return fail("gradient endpoints must be integers, got: " + jsPlainText(v));
    }
  }
  // One differing coordinate is enough: (2, 5) to (2, 9) passes. Equal ends would leave a linear
  // gradient without a direction.
  if (ends[0]->get<double>() == ends[2]->get<double>() &&
      ends[1]->get<double>() == ends[3]->get<double>()) {
    return fail("gradient endpoints must differ (from === to)");
  }
  TRY(readMask(doc, op, params.draw));
  params.draw.palette = palettePolicyFrom(field(op, "palette"));
  const OpJson* source = field(op, "source");
  const OpJson* kind = source == nullptr ? nullptr : field(*source, "kind");
  const std::string kindText = kind != nullptr && kind->is_string() ? kind->get<std::string>() : "";
  if (kindText == "colors") {
    // fg is resolved before bg is read.
    for (const char* key : {"fg", "bg"}) {
      auto colour = colorArgument(field(*source, key), key);
      // Held back so that fg, already in the list, is resolved first: an unresolvable fg is
      // reported before a bg of the wrong type.
      if (auto* e = colorFailure(colour)) return later(std::move(params), *e);
      params.colors.push_back(std::get<std::string>(std::move(colour)));
    }
  } else if (kindText == "ramp") {
    const OpJson* rampId = field(*source, "rampId");
    const Ramp* ramp = nullptr;
    if (rampId != nullptr && rampId->is_string()) {
      for (const Ramp& r : doc.ramps) {
        if (r.id == rampId->get<std::string>()) {
          ramp = &r;
          break;
        }
      }
    }
    if (ramp == nullptr) return fail("unknown ramp: " + jsPlainText(rampId));
    // Counts entries, not different colours, so a ramp that repeats one index twice passes.
    if (ramp->indices.size() < 2) {
      return fail("ramp \"" + ramp->name + "\" needs at least 2 colors for a gradient");
    }
    // A ramp already holds palette indices, so colors stays empty and nothing needs resolving.
    // executeDrawGradient uses that emptiness to tell the two sources apart.
    params.ramp = ramp->indices;
    // Reverses the copy held in the params; the document's ramp keeps its order.
    if (jsTruthy(field(*source, "reverse"))) std::reverse(params.ramp.begin(), params.ramp.end());
  } else {
    return fail(std::string(
             "gradient source must be {kind:'colors', fg, bg} or {kind:'ramp', rampId}"));
  }
  int coords[4] = {0, 0, 0, 0};
  for (int i = 0; i < 4; ++i) {
    auto v = windowCoordinate(*ends[i]);
    // Out-of-window ends are reported after the colours and after an unknown ramp or source kind.
    if (!v) return later(std::move(params), windowMessage("gradient endpoints"));
    coords[i] = *v;
  }
  params.from = {coords[0], coords[1]};
  params.to = {coords[2], coords[3]};
  const OpJson* bands = field(op, "bands");
  // Needs a JSON true; other truthy values leave bands off.
  params.bands = bands != nullptr && bands->is_boolean() && bands->get<bool>();
  return DrawParse<DrawGradientParams>{std::move(params), std::nullopt};
}

std::vector<std::string> colorsOf(const DrawGradientParams& params) { return params.colors; }

void plotGradient(MutableImageView buffer, const DrawGradientParams& params,
                  const std::vector<int>& colours) {
  // Paints nothing when there are no colours or the buffer does not fit its stated size. The clamp
  // and the indexing below depend on both conditions.
  if (colours.empty() || !isCanvasBuffer(buffer.size(), buffer.width, buffer.height)) return;
  const Mask* mask = maskOf(params.draw);
  const int n = static_cast<int>(colours.size());
  for (int y = 0; y < buffer.height; ++y) {
    for (int x = 0; x < buffer.width; ++x) {
      const std::size_t i = static_cast<std::size_t>(y) * static_cast<std::size_t>(buffer.width) +
                            static_cast<std::size_t>(x);
      // The mask is laid out row by row like the buffer, so one index serves both. Pixels outside
      // it keep their old value.
      if (mask && !(*mask)[i]) continue;
      const int band = gradientIndexAt(x, y, params.from, params.to, n, params.bands);
      // The clamp keeps the lookup inside the list: with three colours, a band of 3 is painted
      // with colour 2.
      buffer[i] = static_cast<std::uint8_t>(colours[static_cast<std::size_t>(std::clamp(band, 0, n - 1))]);
    }
  }
}

OpResult executeDrawGradient(OpContext& context, const DrawGradientParams& params) {
  auto indices = resolveColors(context, colorsOf(params), params.draw.palette);
  if (!indices) return opError(indices.error());
  // For a ramp source the resolved list is empty, and the ramp's own indices are used in their
  // place.
  const std::vector<int> colours =
      params.colors.empty() ? params.ramp : std::move(*indices);
  // Returns before paintCel, so a gradient without colours does not create a cel.
  if (colours.empty()) return opSuccess(0);
  return paintCel(context, params.draw.target, [&](Pixels& next, const Document& doc) {
    plotGradient(viewOf(next, doc.width, doc.height), params, colours);
  });
}

OpResult runDrawGradient(OpContext& context, const OpJson& op) {
  return runDraw(context, op, parseDrawGradient, executeDrawGradient);
}

// ---- drawStroke ----------------------------------------------------------------------------

namespace {

// Erasing and colour brushes do without the op's colour. The parser and colorsOf both ask here, so
// the colour is listed exactly when it was required and read.
bool usesColor(const DrawStrokeParams& params) {
  return !params.erase && !isColorBrush(params.brush);
}

}  // namespace

DrawParseResult<DrawStrokeParams> parseDrawStroke(const Document& doc, const OpJson& op) {
  auto draw = drawTarget(doc, op);
  if (!draw) return fail(draw.error());
  DrawStrokeParams params;
  params.draw = std::move(*draw);
  const OpJson* list = field(op, "points");
  TRY(checkIntegerPoints(list, "stroke"));
  if (const OpJson* brushValue = field(op, "brush")) {
    auto parsed = TRY(parseBrush(*brushValue));
    params.brush = std::move(parsed);
  }
  // Brush and erase must both be known before usesColor is asked below. Reading the colour earlier
  // would demand one from strokes that have no use for it.
  params.erase = jsTruthy(field(op, "erase"));
  params.draw.palette = palettePolicyFrom(field(op, "palette"));
  if (usesColor(params)) {
    const OpJson* colour = field(op, "color");
    // A plain stroke does not fall back to transparent when the colour is missing; it is refused.
    if (colour == nullptr) return fail("color is required unless erase:true");
    auto text = colorArgument(colour);
    if (auto* e = colorFailure(text)) return fail(*e);
    params.draw.color = std::get<std::string>(std::move(text));
  }
  if (auto e = readSymmetryAndWrap(doc, op, params.draw); !e) return later(std::move(params), e.error());
  auto listed = pointsInWindow(*list, "stroke points");
  if (!listed) return later(std::move(params), listed.error());
  params.path = std::move(*listed);
  return DrawParse<DrawStrokeParams>{std::move(params), std::nullopt};
}

// The colour of a plain stroke; a colour brush's own colours are resolved as it stamps.
std::vector<std::string> colorsOf(const DrawStrokeParams& params) {
  if (!usesColor(params)) return {};
  return {params.draw.color};
}

OpResult executeDrawStroke(OpContext& context, const DrawStrokeParams& params) {
  auto indices = resolveColors(context, colorsOf(params), params.draw.palette);
  if (!indices) return opError(indices.error());
  const auto& resolvedIndex = *indices;
  // The list is empty for an erasing stroke or a colour brush. Erasing then paints index 0, while
  // a colour brush sets an index on each point below.
  const int index = resolvedIndex.empty() ? 0 : resolvedIndex[0];
  // Erase takes precedence: a colour brush used to erase has its own colours ignored and writes
  // index 0.
  const bool colourBrush = !params.erase && isColorBrush(params.brush);
  const std::vector<ColorPixel> stamped = stampStroke(params.path, params.brush);
  std::vector<PlotPoint> points;
  points.reserve(stamped.size());
  std::vector<std::pair<std::string, int>> resolvedColours;  // in order of first use
  for (const ColorPixel& pixel : stamped) {
    PlotPoint point{pixel.x, pixel.y, std::nullopt};
    if (colourBrush) {
      // A stamped pixel without a colour of its own is treated as "transparent".
      const std::string text = pixel.color.value_or("transparent");
      // A stamp repeats its colours along the path, so each different text is resolved once and
      // then looked up. Stamps coloured a, b, a, b lead to two calls of resolveColor, first a and
      // then b.
      auto known = std::find_if(resolvedColours.begin(), resolvedColours.end(),
                                [&](const auto& entry) { return entry.first == text; });
      if (known == resolvedColours.end()) {
        auto resolved = resolveColor(context, text, params.draw.palette);
        // Returns before paintCel, so a brush colour that cannot be resolved leaves the pixels
        // untouched.
        if (!resolved) return opError(resolved.error());
        resolvedColours.emplace_back(text, *resolved);
        // emplace_back may move the vector's storage and invalidate known, so it is taken again
        // from the end.
        known = resolvedColours.end() - 1;
      }
      // Set only for a colour brush. Other strokes leave idx empty, and the shared index passed to
      // plotPoints supplies their value.
      point.idx = known->second;
    }
    points.push_back(point);
  }
  return paintCel(context, params.draw.target, [&](Pixels& next, const Document& doc) {
    plotPoints(viewOf(next, doc.width, doc.height), points, index, params.draw.symmetry, nullptr, params.draw.wrap);
  });
}

OpResult runDrawStroke(OpContext& context, const OpJson& op) {
  return runDraw(context, op, parseDrawStroke, executeDrawStroke);
}

// ---- rotateLayer ---------------------------------------------------------------------------

Result<RotateLayerParams> parseRotateLayer(const Document& doc,
                                           const OpJson& op) {
  auto draw = TRY(drawTarget(doc, op));
  RotateLayerParams params;
  params.draw = std::move(draw);
  const OpJson* degrees = field(op, "degrees");
  // Only finite numbers pass. Negative angles and angles beyond a full turn are accepted and
  // handed on unreduced.
  if (degrees == nullptr || !jsIsFiniteNumber(*degrees)) {
    return fail("invalid angle: " + jsPlainText(degrees));
  }
  // Checked before the mask, so a bad jitter is reported ahead of a bad mask.
  auto jitter = TRY(parseJitter(field(op, "jitter")));
  TRY(readMask(doc, op, params.draw));
  params.warp.kind = "rotate";
  params.warp.degrees = degrees->get<double>();
  params.warp.jitter = jitter;
  return params;
}

OpResult executeRotateLayer(OpContext& context, const RotateLayerParams& params) {
  return paintCel(context, params.draw.target, [&](Pixels& next, const Document& doc) {
    // The view reads the old contents of next while the warp builds its result; the assignment
    // replaces the buffer only after the call has returned.
    next = warpPixelsMasked(viewOf(next, doc.width, doc.height), params.warp, maskOf(params.draw));
  });
}

OpResult runRotateLayer(OpContext& context, const OpJson& op) {
  return runParsed(context, op, parseRotateLayer, executeRotateLayer);
}

// ---- drawText ------------------------------------------------------------------------------

namespace {

// An integer argument that passed its check, saturated to int (text layout saturates
// its own sums; a spacing or line height past int's range already leaves the canvas).
int saturatedInt(const OpJson& v) {
  const double d = v.get<double>();
  // Clamping comes before the cast because a double beyond int's range cannot be converted. Both
  // int limits are exact as doubles, so 3000000000 becomes 2147483647.
  return static_cast<int>(std::clamp(d, static_cast<double>(std::numeric_limits<int>::min()),
                                     static_cast<double>(std::numeric_limits<int>::max())));
}

// The canvas seen from the text block: an origin too far off leaves nothing to draw.
bool originVisible(const DrawTextParams& params) {
  // The bound stays below int's limit, so an origin that passes can be cast to int and negated
  // without overflow.
  const double reach = static_cast<double>(std::numeric_limits<int>::max()) - 512;
  return std::abs(params.x) <= reach && std::abs(params.y) <= reach;
}

TextLayout layoutOnCanvas(const DrawTextParams& params, const DecodedBitmapFont& font, int width,
                          int height) {
  TextLayoutOptions options = params.options;
  if (originVisible(params)) {
    // The clip is the canvas in the text block's own coordinates, hence the negated origin. Text
    // at (10, -4) on a 32 by 32 canvas gets a clip that starts at (-10, 4) and measures 32 by 32.
    options.clip =
        TextClip{-static_cast<int>(params.x), -static_cast<int>(params.y), width, height};
  } else {
    // The layout still runs with an empty clip, because the parser needs its list of missing
    // characters even when the text is far off the canvas.
    options.clip = TextClip{0, 0, 0, 0};
  }
  return layoutText(params.text, font, options);
}

}  // namespace

DrawParseResult<DrawTextParams> parseDrawText(const Document& doc, const OpJson& op) {
  auto draw = drawTarget(doc, op);
  if (!draw) return fail(draw.error());
  DrawTextParams params;
  params.draw = std::move(*draw);
  const OpJson* text = field(op, "text");
  if (text == nullptr || !text->is_string() || text->get_ref<const std::string&>().empty()) {
    return fail("text must be a non-empty string");
  }
  params.text = text->get<std::string>();
  const OpJson* fontId = field(op, "font");
  const DecodedBitmapFont* font =
      fontId != nullptr && fontId->is_string() ? getBitmapFont(fontId->get<std::string>()) : nullptr;
  if (font == nullptr) {
    std::string ids;
    // Builds the list of accepted ids for the message from the font table, so a new font shows up
    // without an edit here.
    for (std::string_view id : bitmapFontIds()) {
      if (!ids.empty()) ids += " | ";
      ids += id;
    }
    return fail("unknown font: " + jsPlainText(fontId) + " (expected " + ids + ")");
  }
  params.font = fontId->get<std::string>();
  const OpJson* x = field(op, "x");
  const OpJson* y = field(op, "y");
  if (x == nullptr || y == nullptr || !jsIsInteger(*x) || !jsIsInteger(*y)) {
    return fail("text origin must be integers, got: (" + jsPlainText(x) + ", " + jsPlainText(y) + ")");
  }
  // Kept as a double because the origin, unlike shape ends, is not limited to the raster window
  // and may exceed int. originVisible decides later whether it can be cast.
  params.x = x->get<double>();
  params.y = y->get<double>();
  TextLayoutOptions& options = params.options;
  const OpJson* scale = field(op, "scale");
  if (scale != nullptr) {
    const auto v = toIntChecked(*scale);
    // toIntChecked gives nothing for a value that is no int, which is refused too. The message
    // spells out the range itself and must be changed together with the two limits.
    if (!v || *v < kMinTextScale || *v > kMaxTextScale) {
      return fail("scale must be an integer in 1..8, got: " + jsPlainText(scale));
    }
    options.scale = *v;
  }
  const OpJson* spacing = field(op, "letterSpacing");
  // An absent option keeps the default of TextLayoutOptions. Negative spacing is accepted, whereas
  // lineHeight must be at least 1.
  if (spacing != nullptr) {
    if (!jsIsInteger(*spacing)) return fail("letterSpacing must be an integer, got: " + jsPlainText(spacing));
    options.letterSpacing = saturatedInt(*spacing);
  }
  const OpJson* lineHeight = field(op, "lineHeight");
  if (lineHeight != nullptr) {
    if (!jsIsInteger(*lineHeight) || lineHeight->get<double>() < 1) {
      return fail("lineHeight must be a positive integer, got: " + jsPlainText(lineHeight));
    }
    options.lineHeight = saturatedInt(*lineHeight);
  }
  // Run here only to find missing characters, then dropped; executeDrawText lays the text out
  // again. Scale, spacing and line height must be set before this call.
  const TextLayout layout = layoutOnCanvas(params, *font, doc.width, doc.height);
  if (!layout.missing.empty()) {
    return fail("text contains characters not in font '" + params.font +
                "': " + charactersText(layout.missing, " "));
  }
  TRY(readMask(doc, op, params.draw));
  params.draw.palette = palettePolicyFrom(field(op, "palette"));
  auto colour = colorArgument(field(op, "color"));
  if (auto* e = colorFailure(colour)) return fail(*e);
  params.draw.color = std::get<std::string>(std::move(colour));
  // No check follows the colour, so this parser has no failure to hold back.
  return DrawParse<DrawTextParams>{std::move(params), std::nullopt};
}

std::vector<std::string> colorsOf(const DrawTextParams& params) { return {params.draw.color}; }

OpResult executeDrawText(OpContext& context, const DrawTextParams& params) {
  // The params carry the font's id rather than a pointer, so it is looked up again, with its own
  // failure message.
  const DecodedBitmapFont* font = getBitmapFont(params.font);
  if (font == nullptr) return opError("unknown font: " + params.font);
  auto indices = resolveColors(context, colorsOf(params), params.draw.palette);
  if (!indices) return opError(indices.error());
  const int index = (*indices)[0];
  const Document& doc = context.doc();
  const TextLayout layout = layoutOnCanvas(params, *font, doc.width, doc.height);
  const Mask* mask = maskOf(params.draw);
  Canvas canvas = openCel(context, params.draw.target);
  Pixels next = canvas.pixels;
  // The casts below are valid only for an origin that passed this test. When it fails, the
  // unchanged copy is still committed.
  if (originVisible(params)) {
    const int dx = static_cast<int>(params.x);
    const int dy = static_cast<int>(params.y);
    for (const TextPoint& p : layout.points) {
      // Added as long long because a glyph offset plus a far origin can exceed int.
      const long long px = static_cast<long long>(p.x) + dx;
      const long long py = static_cast<long long>(p.y) + dy;
      if (px < 0 || py < 0 || px >= doc.width || py >= doc.height) continue;
      const std::size_t i = static_cast<std::size_t>(py) * static_cast<std::size_t>(doc.width) +
                            static_cast<std::size_t>(px);
      if (mask && !(*mask)[i]) continue;
      next[i] = static_cast<std::uint8_t>(index);
    }
  }
  return commit(context, canvas, std::move(next));
}

OpResult runDrawText(OpContext& context, const OpJson& op) {
  return runDraw(context, op, parseDrawText, executeDrawText);
}

// ---- drawIsoShape --------------------------------------------------------------------------

namespace {

// This order is shared by the texts read in the parser, by colorsOf and by faceIndex in the
// executor; changing it in one place would swap face colours.
constexpr const char* kFaceKeys[3] = {"top", "left", "right"};

}  // namespace

DrawParseResult<DrawIsoShapeParams> parseDrawIsoShape(const Document& doc, const OpJson& op) {
  auto draw = drawTarget(doc, op);
  if (!draw) return fail(draw.error());
  DrawIsoShapeParams params;
  params.draw = std::move(*draw);
  const OpJson* faces = field(op, "faces");
  if (given(faces)) {
    if (!faces->is_object()) {
      return fail(std::string(
               "faces must be {top, left, right} (omit it for a 1-color wireframe in 'color')"));
    }
    // Unknown keys are refused first and each of the three is required below, so a faces object
    // that passes has exactly top, left and right.
    for (const auto& item : faces->items()) {
      const std::string& key = item.key();
      if (key != "top" && key != "left" && key != "right") {
        return fail("unknown faces key '" + key + "'. Accepted: top, left, right");
      }
    }
    std::array<std::string, 3> texts;
    for (int i = 0; i < 3; ++i) {
      const OpJson* v = field(*faces, kFaceKeys[i]);
      if (v == nullptr || !v->is_string()) {
        return fail(std::string("faces.") + kFaceKeys[i] + " must be a color string (hex or transparent)");
      }
      texts[static_cast<std::size_t>(i)] = v->get<std::string>();
    }
    params.faces = std::move(texts);
  }
  const OpJson* edges = field(op, "edges");
  if (given(edges)) {
    if (!edges->is_string()) return fail("edges must be a color string (hex or transparent)");
    // Edge lines are an addition to coloured faces; a wireframe takes its line colour from color.
    if (!given(faces)) {
      return fail("edges needs faces — for a plain wireframe pass color without faces");
    }
    params.edges = edges->get<std::string>();
  }
  // The two flags say whether the shape is a wireframe and whether edges were asked for, so faces
  // and edges must have been read by now.
  auto shape = validateIsoShape(op, !given(faces), given(edges));
  if (!shape) return fail(shape.error());
  params.shape = std::move(*shape);
  params.draw.palette = palettePolicyFrom(field(op, "palette"));
  // Read even when faces are given, since colorsOf keeps it in the first slot in every case.
  auto colour = colorArgument(field(op, "color"));
  if (auto* e = colorFailure(colour)) return fail(*e);
  params.draw.color = std::get<std::string>(std::move(colour));
  return DrawParse<DrawIsoShapeParams>{std::move(params), std::nullopt};
}

// The main colour is at 0, the three faces at 1 to 3 when given, and edges at the end.
// executeDrawIsoShape depends on edges being last.
std::vector<std::string> colorsOf(const DrawIsoShapeParams& params) {
  std::vector<std::string> out{params.draw.color};
  if (params.faces) out.insert(out.end(), params.faces->begin(), params.faces->end());
  if (params.edges) out.push_back(*params.edges);
  return out;
}

OpResult executeDrawIsoShape(OpContext& context, const DrawIsoShapeParams& params) {
  auto indices = resolveColors(context, colorsOf(params), params.draw.palette);
  if (!indices) return opError(indices.error());
  const auto& index = *indices;
  int faceIndex[3] = {index[0], index[0], index[0]};
  if (params.faces) std::copy(index.begin() + 1, index.begin() + 4, faceIndex);
  const int lineIndex = params.edges ? index.back() : index[0];
  return paintCel(context, params.draw.target, [&](Pixels& next, const Document& doc) {
    for (const FacePoint& p : rasterizeIsoShape(params.shape)) {
      // The shape may hang over the canvas border; pixels beyond it are dropped. Where points
      // coincide, the later one in the list wins.
      if (p.x < 0 || p.y < 0 || p.x >= doc.width || p.y >= doc.height) continue;
      int value = lineIndex;
      switch (p.face) {
        case IsoFace::Top: value = faceIndex[0]; break;
        case IsoFace::Left: value = faceIndex[1]; break;
        case IsoFace::Right: value = faceIndex[2]; break;
        case IsoFace::Line: value = lineIndex; break;
      }
      next[static_cast<std::size_t>(p.y) * static_cast<std::size_t>(doc.width) + static_cast<std::size_t>(p.x)] =
          static_cast<std::uint8_t>(value);
    }
  });
}

OpResult runDrawIsoShape(OpContext& context, const OpJson& op) {
  return runDraw(context, op, parseDrawIsoShape, executeDrawIsoShape);
}

// ---- translatePixels -----------------------------------------------------------------------

namespace {

// A shift that passed the integer check, reduced to one that moves pixels the same way:
// modulo the size on a wrapped axis, else capped just past the canvas.
long long reducedShift(double d, int size, bool wraps) {
  // fmod keeps the sign: on a wrapped size of 16 a shift of -19 becomes -3. Without wrap, 1000
  // becomes 17, which still pushes every pixel off. Both reduce the double before the cast, as it
  // may exceed long long.
  if (wraps) return static_cast<long long>(std::fmod(d, static_cast<double>(size)));
  const double cap = static_cast<double>(size) + 1;
  return static_cast<long long>(std::clamp(d, -cap, cap));
}

}  // namespace

Result<TranslatePixelsParams> parseTranslatePixels(const Document& doc,
                                                   const OpJson& op) {
  auto draw = TRY(drawTarget(doc, op));
  TranslatePixelsParams params;
  params.draw = std::move(draw);
  const OpJson* dx = field(op, "dx");
  const OpJson* dy = field(op, "dy");
  if (dx == nullptr || dy == nullptr || !jsIsInteger(*dx) || !jsIsInteger(*dy)) {
    return fail("dx/dy must be integers, got: (" + jsPlainText(dx) + ", " + jsPlainText(dy) + ")");
  }
  // Held as a double so that shifts beyond int's range pass the parser; reducedShift brings them
  // down once the canvas size is known.
  params.dx = dx->get<double>();
  params.dy = dy->get<double>();
  TRY(readMask(doc, op, params.draw));
  // Translation has no symmetry, so wrap is validated and read here directly rather than through
  // readSymmetryAndWrap.
  TRY(validateWrap(field(op, "wrap")));
  params.draw.wrap = wrapAxesFrom(field(op, "wrap"));
  return params;
}

OpResult executeTranslatePixels(OpContext& context, const TranslatePixelsParams& params) {
  const WrapAxes wrap = params.draw.wrap;
  return paintCel(context, params.draw.target, [&](Pixels& next, const Document& doc) {
    // Each axis is reduced by its own size and its own wrap flag, so one axis can wrap while the
    // other pushes pixels off the canvas.
    next = translatePixelBuffer(viewOf(next, doc.width, doc.height), reducedShift(params.dx, doc.width, wrap.x),
                                reducedShift(params.dy, doc.height, wrap.y), maskOf(params.draw), wrap);
  });
}

OpResult runTranslatePixels(OpContext& context, const OpJson& op) {
  return runParsed(context, op, parseTranslatePixels, executeTranslatePixels);
}

// ---- flipPixels ----------------------------------------------------------------------------

Result<FlipPixelsParams> parseFlipPixels(const Document& doc, const OpJson& op) {
  auto draw = TRY(drawTarget(doc, op));
  FlipPixelsParams params;
  params.draw = std::move(draw);
  const OpJson* axis = field(op, "axis");
  // The comparison is exact, so "X" is refused. The string test has to come first, because
  // get<std::string>() throws on other types.
  const bool known = axis != nullptr && axis->is_string() &&
                     (axis->get<std::string>() == "x" || axis->get<std::string>() == "y");
  if (!known) return fail("unknown axis: " + jsPlainText(axis) + " (expected x | y)");
  params.axis = axis->get<std::string>();
  TRY(readMask(doc, op, params.draw));
  return params;
}

OpResult executeFlipPixels(OpContext& context, const FlipPixelsParams& params) {
  return paintCel(context, params.draw.target, [&](Pixels& next, const Document& doc) {
    next = flipPixelBuffer(viewOf(next, doc.width, doc.height), params.axis, maskOf(params.draw));
  });
}

OpResult runFlipPixels(OpContext& context, const OpJson& op) {
  return runParsed(context, op, parseFlipPixels, executeFlipPixels);
}

// ---- mirrorHalf ----------------------------------------------------------------------------

Result<MirrorHalfParams> parseMirrorHalf(const Document& doc, const OpJson& op) {
  auto draw = TRY(drawTarget(doc, op));
  MirrorHalfParams params;
  params.draw = std::move(draw);
  const OpJson* direction = field(op, "direction");
  bool known = false;
  std::string directions;
  for (std::string_view d : mirrorHalfDirections) {
    // The loop does not stop at a match, since it also gathers the accepted directions for the
    // message below.
    known = known || (direction != nullptr && direction->is_string() &&
                      direction->get<std::string>() == d);
    if (!directions.empty()) directions += " | ";
    directions += d;
  }
  if (!known) {
    return fail("unknown direction: " + jsPlainText(direction) + " (expected " + directions + ")");
  }
  params.direction = direction->get<std::string>();
  // The default when no symmetry is given: width and height take the places that ax2 and by2 fill
  // further down.
  params.axes = newSymmetry(doc.width, doc.height);
  const OpJson* symmetry = field(op, "symmetry");
  if (symmetry != nullptr && !symmetry->is_null()) {
    static const OpJson kNoFields = OpJson::object();
    // A value that is not an object is read as one without fields, so validateSymmetryCentre gets
    // to judge it. The dereferences below rely on that check having passed.
    const OpJson& record = symmetry->is_object() ? *symmetry : kNoFields;
    TRY(validateSymmetryCentre(record, doc.width, doc.height));
    params.axes =
        newSymmetry(*toIntChecked(*field(record, "ax2")), *toIntChecked(*field(record, "by2")));
  }
  return params;
}

OpResult executeMirrorHalf(OpContext& context, const MirrorHalfParams& params) {
  return paintCel(context, params.draw.target, [&](Pixels& next, const Document& doc) {
    next = mirrorHalfPixels(viewOf(next, doc.width, doc.height), params.axes, params.direction);
  });
}

OpResult runMirrorHalf(OpContext& context, const OpJson& op) {
  return runParsed(context, op, parseMirrorHalf, executeMirrorHalf);
}

// ---- shadePixels ---------------------------------------------------------------------------

namespace {

// The ramp's indices: a saved ramp by id, or an inline {indices} checked like a new ramp.
Result<std::vector<int>> shadeRamp(const Document& doc, const OpJson* ramp) {
  // Text is always taken as a saved ramp's id; anything else goes on to the inline check.
  if (ramp != nullptr && ramp->is_string()) {
    const std::string id = ramp->get<std::string>();
    for (const auto& r : doc.ramps)
      if (r.id == id) return r.indices;
    return fail("unknown ramp: " + id);
  }
  // A missing ramp arrives as null indices, leaving validateRampIndices to word the failure.
  // Inline indices are checked against the document's palette.
  return validateRampIndices(*doc.palette, ramp != nullptr ? field(*ramp, "indices") : nullptr);
}

}  // namespace

Result<ShadePixelsParams> parseShadePixels(const Document& doc,
                                           const OpJson& op) {
  auto draw = TRY(drawTarget(doc, op));
  ShadePixelsParams params;
  params.draw = std::move(draw);
  auto ramp = TRY(shadeRamp(doc, field(op, "ramp")));
  params.ramp = std::move(ramp);
  const OpJson* step = field(op, "step");
  // Zero is refused as well as fractions. The step stays a double, so a huge value needs no range
  // check here and is clamped to the ramp's ends when applied.
  if (step == nullptr || !jsIsInteger(*step) || step->get<double>() == 0) {
    return fail("step must be a non-zero integer, got: " + jsPlainText(step));
  }
  params.step = step->get<double>();
  const OpJson* points = field(op, "points");
  const OpJson* maskSpec = field(op, "mask");
  // Equal answers mean both or neither was given; either way the op is refused.
  if (given(points) == given(maskSpec)) {
    return fail("shadePixels needs exactly one of points or mask");
  }
  // A point list is wrapped as a mask of the form {points: [...]}, so both kinds go through
  // parseMask and the executor only ever deals with a mask. The wrapper has to outlive that call.
  const OpJson fromPoints = given(points) ? OpJson{{"points", *points}} : OpJson();
  auto mask = TRY(parseMask(given(points) ? &fromPoints : maskSpec, doc.width, doc.height, &doc));
  params.draw.mask = std::move(mask);
  return params;
}

OpResult executeShadePixels(OpContext& context, const ShadePixelsParams& params) {
  const std::vector<int>& indices = params.ramp;
  // Position of each index in the ramp; a repeated index takes its last position.
  int position[256];
  // -1 marks an index that is not in the ramp; pixels of such a colour are left alone. The table
  // has 256 slots because a pixel is one byte.
  std::fill(std::begin(position), std::end(position), -1);
  for (std::size_t p = 0; p < indices.size(); ++p)
    if (indices[p] >= 0 && indices[p] < 256) position[indices[p]] = static_cast<int>(p);
  // For an empty ramp this is -1, but every position is then -1 too, so the clamp below is not
  // reached with its bounds reversed.
  const double last = static_cast<double>(indices.size()) - 1;
  static const Mask kNone;
  // Without a mask nothing is shaded: the empty mask ends the loop at once. This is the opposite
  // of maskOf, where no mask means the whole canvas.
  const Mask& keep = params.draw.mask ? *params.draw.mask : kNone;
  return paintCel(context, params.draw.target, [&](Pixels& next, const Document&) {
    for (std::size_t i = 0; i < next.size() && i < keep.size(); ++i) {
      if (!keep[i] || position[next[i]] < 0) continue;
      // With ramp {4, 7, 9} and step 1, a pixel of 7 moves from position 1 to 2 and becomes 9.
      // Step 5 also ends at 9, and step -3 ends at 4. Each pixel depends only on itself, so
      // writing in place shades it once.
      double to = std::clamp(position[next[i]] + params.step, 0.0, last);
      next[i] = static_cast<std::uint8_t>(indices[static_cast<std::size_t>(to)]);
    }
  });
}

OpResult runShadePixels(OpContext& context, const OpJson& op) {
  return runParsed(context, op, parseShadePixels, executeShadePixels);
}

}  // namespace dad
