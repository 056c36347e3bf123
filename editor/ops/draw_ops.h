#pragma once
// The drawing ops' executors, each in two halves: parse<Op> checks the op against the
// document it will run on and answers typed parameters (or the failure), execute<Op>
// resolves the op's colours under its palette policy and writes one new buffer through
// commitPixels.
//
// Under palette "add" a colour joins the palette the moment it is resolved (a direct
// change that stays when the op then fails). Some ops make checks after their colours
// are resolved; parse reports the first such failure as `later`, and the op resolves
// its colours before answering it, so the palette changes as it always did.

#include <array>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "editor/core/raster/brush.h"
#include "editor/core/values/result.h"
#include "editor/core/warp/deformer.h"
#include "editor/core/model/editor.h"
#include "editor/core/raster/iso_line.h"
#include "editor/core/raster/iso_shapes.h"
#include "editor/core/raster/raster_point.h"
#include "editor/core/raster/symmetry.h"
#include "editor/core/raster/text_layout.h"
#include "editor/core/raster/wrap_mode.h"
#include "editor/ops/commit_pixels.h"
#include "editor/ops/draw_helpers.h"
#include "editor/ops/mask_spec.h"
#include "editor/ops/op_result.h"

namespace dad {

struct DrawDither {
  std::string pattern = "d12";  // one of ditherPatternIds
  std::string bg;               // colour text; "transparent" (or alpha 0) leaves the pixel
};

// What every drawing op may carry; each op reads the members it takes.
struct DrawParams {
  DrawTarget target;
  std::string color = "transparent";  // colour text; an absent colour draws index 0
  PalettePolicy palette = PalettePolicy::Add;
  std::optional<Mask> mask;
  std::optional<SymmetryGroup> symmetry;
  WrapAxes wrap;
  std::optional<DrawDither> dither;
};

// A parse that got past the op's colours: `later`, when set, is the failure of a check
// made after them (the params then hold what was read up to it).
template <class P>
struct DrawParse {
  P params;
  std::optional<std::string> later;
};
template <class P>
using DrawParseResult = Result<DrawParse<P>>;

// Resolves the colour texts in order, stopping at the first that fails.
Result<std::vector<int>> resolveColors(OpContext& context,
                                       const std::vector<std::string>& colors,
                                       PalettePolicy policy);

struct DrawPixel {
  int x = 0;
  int y = 0;
  std::string color = "transparent";
};
struct DrawPixelsParams {
  DrawParams draw;
  std::vector<DrawPixel> pixels;
};
DrawParseResult<DrawPixelsParams> parseDrawPixels(const Document& doc, const OpJson& op);
std::vector<std::string> colorsOf(const DrawPixelsParams& params);
OpResult executeDrawPixels(OpContext& context, const DrawPixelsParams& params);

struct FillParams {
  DrawParams draw;
  int x = 0;
  int y = 0;
  bool sampleAllLayers = false;
};
DrawParseResult<FillParams> parseFill(const Document& doc, const OpJson& op);
std::vector<std::string> colorsOf(const FillParams& params);
OpResult executeFill(OpContext& context, const FillParams& params);

OpResult executeClearLayer(OpContext& context, const DrawParams& params);

struct DrawShapeParams {
  DrawParams draw;
  std::string shape;  // line | rect | ellipse
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  bool filled = false;
  std::optional<IsoPattern> iso;       // lines only
  std::optional<std::string> outline;  // filled rect or ellipse only
};
DrawParseResult<DrawShapeParams> parseDrawShape(const Document& doc, const OpJson& op);
std::vector<std::string> colorsOf(const DrawShapeParams& params);
OpResult executeDrawShape(OpContext& context, const DrawShapeParams& params);
// Writes the shape with its dither and outline into `buffer` as the op would, with the
// colours already resolved; the canvas previews a drag with it too.
void plotShape(MutableImageView buffer, const DrawShapeParams& params, int color, int ditherBg,
               int outline);

struct DrawPolygonParams {
  DrawParams draw;
  std::vector<PixelPoint> points;
  bool filled = false;
};
DrawParseResult<DrawPolygonParams> parseDrawPolygon(const Document& doc, const OpJson& op);
std::vector<std::string> colorsOf(const DrawPolygonParams& params);
OpResult executeDrawPolygon(OpContext& context, const DrawPolygonParams& params);

struct DrawGradientParams {
  DrawParams draw;
  PixelPoint from;
  PixelPoint to;
  std::vector<std::string> colors;  // fg and bg texts; empty with a ramp
  std::vector<int> ramp;            // palette indices, already reversed when asked
  bool bands = false;
};
DrawParseResult<DrawGradientParams> parseDrawGradient(const Document& doc, const OpJson& op);
std::vector<std::string> colorsOf(const DrawGradientParams& params);
OpResult executeDrawGradient(OpContext& context, const DrawGradientParams& params);
// Writes colours[band] at every pixel the mask allows; the canvas previews a drag with it.
void plotGradient(MutableImageView buffer, const DrawGradientParams& params,
                  const std::vector<int>& colours);

struct DrawStrokeParams {
  DrawParams draw;
  std::vector<PixelPoint> path;
  Brush brush;
  bool erase = false;
};
DrawParseResult<DrawStrokeParams> parseDrawStroke(const Document& doc, const OpJson& op);
std::vector<std::string> colorsOf(const DrawStrokeParams& params);
OpResult executeDrawStroke(OpContext& context, const DrawStrokeParams& params);

struct DrawTextParams {
  DrawParams draw;
  std::string text;
  std::string font;  // a bitmap font id; characters it lacks are not drawn
  double x = 0;      // integers, possibly far off the canvas
  double y = 0;
  TextLayoutOptions options;  // scale, letterSpacing, lineHeight (clip is set on execute)
};
DrawParseResult<DrawTextParams> parseDrawText(const Document& doc, const OpJson& op);
std::vector<std::string> colorsOf(const DrawTextParams& params);
OpResult executeDrawText(OpContext& context, const DrawTextParams& params);

struct DrawIsoShapeParams {
  DrawParams draw;
  IsoShape shape;
  std::optional<std::array<std::string, 3>> faces;  // top, left, right
  std::optional<std::string> edges;                 // only with faces
};
DrawParseResult<DrawIsoShapeParams> parseDrawIsoShape(const Document& doc, const OpJson& op);
std::vector<std::string> colorsOf(const DrawIsoShapeParams& params);
OpResult executeDrawIsoShape(OpContext& context, const DrawIsoShapeParams& params);

struct TranslatePixelsParams {
  DrawParams draw;  // target, mask, wrap
  double dx = 0;    // integers, any size
  double dy = 0;
};
Result<TranslatePixelsParams> parseTranslatePixels(const Document& doc,
                                                   const OpJson& op);
OpResult executeTranslatePixels(OpContext& context, const TranslatePixelsParams& params);

struct FlipPixelsParams {
  DrawParams draw;   // target, mask
  std::string axis;  // x | y
};
Result<FlipPixelsParams> parseFlipPixels(const Document& doc, const OpJson& op);
OpResult executeFlipPixels(OpContext& context, const FlipPixelsParams& params);

struct MirrorHalfParams {
  DrawParams draw;        // target
  std::string direction;  // one of mirrorHalfDirections
  Symmetry axes;          // only the centre is read
};
Result<MirrorHalfParams> parseMirrorHalf(const Document& doc, const OpJson& op);
OpResult executeMirrorHalf(OpContext& context, const MirrorHalfParams& params);

struct RotateLayerParams {
  DrawParams draw;      // target, mask
  DeformerParams warp;  // kind "rotate", degrees and jitter
};
Result<RotateLayerParams> parseRotateLayer(const Document& doc, const OpJson& op);
OpResult executeRotateLayer(OpContext& context, const RotateLayerParams& params);

struct ShadePixelsParams {
  DrawParams draw;        // target; mask is the pixels to shade (required)
  std::vector<int> ramp;  // palette indices
  double step = 1;        // a non-zero integer, any size
};
Result<ShadePixelsParams> parseShadePixels(const Document& doc,
                                           const OpJson& op);
OpResult executeShadePixels(OpContext& context, const ShadePixelsParams& params);

OpResult runDrawPixels(OpContext& context, const OpJson& op);
OpResult runFill(OpContext& context, const OpJson& op);
OpResult runDrawShape(OpContext& context, const OpJson& op);
OpResult runDrawPolygon(OpContext& context, const OpJson& op);
OpResult runDrawIsoShape(OpContext& context, const OpJson& op);
OpResult runDrawStroke(OpContext& context, const OpJson& op);
OpResult runDrawText(OpContext& context, const OpJson& op);
OpResult runDrawGradient(OpContext& context, const OpJson& op);
OpResult runMirrorHalf(OpContext& context, const OpJson& op);
OpResult runClearLayer(OpContext& context, const OpJson& op);
OpResult runTranslatePixels(OpContext& context, const OpJson& op);
OpResult runFlipPixels(OpContext& context, const OpJson& op);
OpResult runRotateLayer(OpContext& context, const OpJson& op);
OpResult runShadePixels(OpContext& context, const OpJson& op);

}  // namespace dad
