/*
 * Checks the path from the editing state to a changed document. First come the builders, which
 * turn colours, inks, selection, symmetry and tile into the JSON of one op without applying it.
 * Then come the operations that apply such ops, refuse blocked layers and ask for a rebuild when
 * something changed, and last those that change the canvas size. The Fixture stands in for the
 * editor's state: its context refers to the fixture's own members, so a test sets a member and the
 * next call sees it.
 */
#include "editor/state/tools/tool_operations.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include <nlohmann/json.hpp>

#include "editor/core/colour/color.h"
#include "editor/ops/apply_op.h"
#include "editor/ops/op_result_fields.h"
#include "editor/state/canvas/canvas_size.h"
#include "editor/state/document_reads.h"
#include "editor/state/canvas/render_cache.h"
#include "tests/support/document_snapshot.h"

namespace tool_operations_test {

using namespace dad;
using namespace dad::test;

namespace {

// Palette: 1 red, 2 green, then a grey ramp that gets lighter: 3 dark, 4 mid, 5 light.
const char* const kPalette[] = {"#ff0000", "#00ff00", "#202020", "#808080", "#e0e0e0"};

// The editing state's side of the tool operations. `events` lists the feedback codes
// and the rebuilds ("refresh") in the order they came.
struct Fixture {
  Editor editor;
  std::string frame;
  std::optional<std::string> layer;
  ToolId tool = ToolId::Pen;
  ToolOptions options;
  std::string color = "#ff0000";
  std::string bgColor = "#00ff00";
  std::optional<std::string> rampId;
  SelectionState sel;
  std::optional<Symmetry> symmetry;
  std::optional<std::string> tile;
  RenderCache cache;
  RenderSnapshotP snapshot;
  std::vector<std::string> events;
  // The context sees the members themselves, not copies: setting f.tool or f.options later changes
  // the next op. The lambdas hold `this`, so a Fixture must stay where it was built and must not
  // be copied.
  ToolOperations ops{{editor, frame, layer, tool, options, [this] { return color; },
                      [this] { return bgColor; }, rampId, sel, symmetry, tile, snapshot,
                      [this](std::string_view code, const std::optional<std::string>&) {
                        events.emplace_back(code);
                      },
                      [this] {
                        // Recorded before the rebuild, so `events` shows where the request came
                        // among the feedback codes.
                        events.emplace_back("refresh");
                        rebuild();
                      }}};

  explicit Fixture(int width = 8, int height = 8, int frames = 1)
      : editor(createDocument(width, height)) {
    // A new document already has a colour at index 0, the empty pixel, which is why red gets index
    // 1.
    for (const char* c : kPalette) doc().palette->colors.push_back(parseColor(c));
    for (int i = 1; i < frames; ++i) applyOp(editor, {{"op", "addFrame"}});
    // Adding frames goes through the op system and leaves undo steps; the reset clears them, so
    // steps() counts only what a test does. The ids are read after it, from the document the
    // editor then holds.
    editor.reset(cloneDocument(doc()));  // no undo steps to start with
    frame = documentFrames(doc())[0]->id;
    layer = documentLayers(doc())[0]->id;
    rebuild();
  }

  Document& doc() { return editor.doc(); }
  void rebuild() { snapshot = buildRenderSnapshot(editor, frame, cache); }
  std::string frameId(int i) { return documentFrames(doc())[static_cast<std::size_t>(i)]->id; }
  // Gives the live pixels: writing through it makes no undo step and records no event.
  Pixels& cel(const std::string& frameId) { return *ensureCel(doc(), *layer, frameId)->pixels; }
  Pixels& cel() { return cel(frame); }
  // Pixels lie row by row, so (1,1) on a canvas 4 wide is at 1 * 4 + 1 = 5. The width is the
  // current one, which matters after a resize. An x past the edge would land in the next row.
  std::uint8_t at(int x, int y) { return cel()[static_cast<std::size_t>(y * doc().width + x)]; }
  void put(int x, int y, std::uint8_t index) {
    cel()[static_cast<std::size_t>(y * doc().width + x)] = index;
  }
  std::size_t steps() { return editor.undoStack().size(); }
  // Straight into the document: the ramp op refuses a ramp of one colour.
  std::string addRamp(std::vector<int> indices) {
    // The id comes from the number of ramps, so two calls in a row give different ids.
    std::string id = "ramp-" + std::to_string(doc().ramps.size());
    doc().ramps.push_back({id, "greys", std::move(indices), std::nullopt});
    editor.touch();
    // Calls rebuild() directly, so no "refresh" is recorded and a test's events still start empty.
    rebuild();
    return id;
  }
  int count(const char* event) {
    return static_cast<int>(std::count(events.begin(), events.end(), event));
  }
};

OpJson points(std::initializer_list<std::pair<int, int>> list) {
  OpJson out = OpJson::array();
  for (auto [x, y] : list) out.push_back({{"x", x}, {"y", y}});
  return out;
}

}  // namespace

// ---- the ops built ------------------------------------------------------------------

TEST(ToolOps, FillSendsTheStateAndTheSelectionInItsOrder) {
  Fixture f;
  // On this 8 by 8 canvas only three of the texts name a cell. The mask keeps them in the
  // selection's order, not sorted.
  f.sel.selection = {"3,1", "0,0", "9,9", "bad", "1,2"};  // off-canvas and bad texts skipped
  f.options.fillSampleAllLayers = true;
  // The centre is stored doubled so that it can also lie in the middle of a pixel: 8 means x = 4,
  // the middle of an 8 wide canvas.
  f.symmetry = Symmetry{8, 8, {"x", "d"}};
  f.tile = "both";
  OpJson op = fillOp(f.ops.ctx, 2, 3);
  EXPECT_EQ(op["op"], "fill");
  EXPECT_EQ(op["layerId"], *f.layer);
  EXPECT_EQ(op["frameId"], f.frame);
  EXPECT_EQ(op["color"], "#ff0000");
  EXPECT_EQ(op["mask"], OpJson({{"points", points({{3, 1}, {0, 0}, {1, 2}})}}));
  EXPECT_EQ(op["sampleAllLayers"], true);
  EXPECT_EQ(op["symmetry"], OpJson({{"ax2", 8}, {"by2", 8}, {"mirrors", {"x", "d"}}}));
  EXPECT_EQ(op["wrap"], "both");
  EXPECT_FALSE(op.contains("dither"));

  // With no selected cell on the canvas the mask is left out altogether, not sent as an empty
  // list. Options that are not set are left out in the same way.
  f.sel.selection = {"20,20"};
  f.symmetry.reset();
  f.tile.reset();
  op = fillOp(f.ops.ctx, 2, 3);
  for (const char* absent : {"mask", "symmetry", "wrap", "palette"})
    EXPECT_FALSE(op.contains(absent)) << absent;
}

TEST(ToolOps, DitherFollowsTheToolsInkAndItsBackground) {
  Fixture f;
  f.options.inks.pattern = "d25";
  f.options.inks.inks.fill = Ink::Dither;
  EXPECT_EQ(fillOp(f.ops.ctx, 0, 0)["dither"],
            OpJson({{"pattern", "d25"}, {"bg", "transparent"}}));
  // The background is now the second colour, sent as a colour text and not as a palette index.
  f.options.inks.ditherBg = DitherBg::Bg;
  EXPECT_EQ(fillOp(f.ops.ctx, 0, 0)["dither"], OpJson({{"pattern", "d25"}, {"bg", "#00ff00"}}));

  // The shape ink decides for shapes, and only a filled shape is dithered.
  f.options.inks.inks.fill = Ink::Solid;
  // The fill ink is solid again, so a dither on the shape below can only come from the shape ink.
  f.options.inks.inks.shape = Ink::Dither;
  f.options.shapeOutline = true;
  f.tool = ToolId::RectFill;
  OpJson filled = *drawShapeOp(f.ops.ctx, 0, 0, 3, 3);
  EXPECT_EQ(filled["outline"], "#00ff00");
  EXPECT_EQ(filled["dither"], OpJson({{"pattern", "d25"}, {"bg", "#00ff00"}}));
  EXPECT_FALSE(fillOp(f.ops.ctx, 0, 0).contains("dither"));
  // The outline option and the dither ink are still on, but a shape that is not filled has no
  // inside for either to apply to.
  f.tool = ToolId::Rect;
  OpJson outline = *drawShapeOp(f.ops.ctx, 0, 0, 3, 3);
  EXPECT_FALSE(outline.contains("outline"));
  EXPECT_FALSE(outline.contains("dither"));
}

TEST(ToolOps, ShapeTakesThePresetOfTheCurrentTool) {
  struct Case {
    ToolId tool;
    const char* shape;  // null: no shape is drawn
    bool filled;
  };
  // The polyline tool shares the line's preset, since its segments are drawn as lines. Tools
  // without a preset answer nothing, so a caller must test the result before using it.
  const Case cases[] = {
      {ToolId::Line, "line", false},          {ToolId::Polyline, "line", false},
      {ToolId::Rect, "rect", false},          {ToolId::RectFill, "rect", true},
      {ToolId::Ellipse, "ellipse", false},    {ToolId::EllipseFill, "ellipse", true},
      {ToolId::Eyedropper, nullptr, false},   {ToolId::Pen, nullptr, false},
      {ToolId::IsoShape, nullptr, false},
  };
  Fixture f;
  for (const Case& c : cases) {
    f.tool = c.tool;
    auto op = drawShapeOp(f.ops.ctx, 1, 2, 5, 6);
    if (!c.shape) {
      EXPECT_FALSE(op) << toolName(c.tool);
      continue;
    }
    ASSERT_TRUE(op) << toolName(c.tool);
    EXPECT_EQ((*op)["shape"], c.shape) << toolName(c.tool);
    EXPECT_EQ((*op)["filled"], c.filled) << toolName(c.tool);
  }
}

TEST(ToolOps, ShapesAndPolygonsIgnoreTheSelectionWhileTextAndGradientsHonourIt) {
  Fixture f;
  f.sel.selection = {"1,1", "2,1"};
  f.tool = ToolId::Line;
  // Tiling is set too, to show that a polygon leaves out the mask but still wraps.
  f.tile = "x";
  const OpJson mask = {{"points", points({{1, 1}, {2, 1}})}};
  EXPECT_FALSE(drawShapeOp(f.ops.ctx, 0, 0, 3, 3)->contains("mask"));
  OpJson polygon = drawPolygonOp(f.ops.ctx, {{0, 0}, {4, 0}, {2, 3}}, true);
  EXPECT_FALSE(polygon.contains("mask"));
  EXPECT_EQ(polygon["points"], points({{0, 0}, {4, 0}, {2, 3}}));
  EXPECT_EQ(polygon["wrap"], "x");
  EXPECT_EQ(drawTextOp(f.ops.ctx, 0, 0, {"A", "k5x7", 1, 0, std::nullopt})["mask"], mask);
  EXPECT_EQ(drawGradientOp(f.ops.ctx, 0, 0, 3, 0)["mask"], mask);
}

TEST(ToolOps, TextSendsLineHeightOnlyWhenGiven) {
  Fixture f;
  OpJson op = drawTextOp(f.ops.ctx, 2, 3, {"Hi", "k4x6", 2, 1, std::nullopt});
  // Comparing the whole op also proves that no other field is sent, so lineHeight is absent and
  // not null.
  EXPECT_EQ(op, OpJson({{"op", "drawText"},
                        {"layerId", *f.layer},
                        {"frameId", f.frame},
                        {"text", "Hi"},
                        {"font", "k4x6"},
                        {"x", 2},
                        {"y", 3},
                        {"scale", 2},
                        {"letterSpacing", 1},
                        {"color", "#ff0000"}}));
  EXPECT_EQ(drawTextOp(f.ops.ctx, 2, 3, {"Hi", "k4x6", 2, 1, 9})["lineHeight"], 9);
}

TEST(ToolOps, GradientSourceIsTheActiveRampOrTheTwoColours) {
  Fixture f;
  const std::string greys = f.addRamp({3, 4, 5});
  // A ramp of one colour has nothing to blend between, so it has to fall back to the two colours.
  const std::string single = f.addRamp({1});
  struct Case {
    const char* name;
    GradientSource source;
    bool reverse;
    std::optional<std::string> rampId;
    OpJson expected;
  };
  const OpJson colors = {{"kind", "colors"}, {"fg", "#ff0000"}, {"bg", "#00ff00"}};
  const OpJson swapped = {{"kind", "colors"}, {"fg", "#00ff00"}, {"bg", "#ff0000"}};
  // Reverse works differently for each source: two colours are swapped before they are sent, while
  // a ramp keeps its id and gets a flag. The fallback still honours it, so the one-colour ramp
  // with reverse gives the swapped pair.
  const Case cases[] = {
      {"colours", GradientSource::FgBg, false, greys, colors},
      {"colours reversed", GradientSource::FgBg, true, greys, swapped},
      {"ramp", GradientSource::Ramp, false, greys, {{"kind", "ramp"}, {"rampId", greys}}},
      {"ramp reversed",
       GradientSource::Ramp,
       true,
       greys,
       {{"kind", "ramp"}, {"rampId", greys}, {"reverse", true}}},
      {"a one-colour ramp falls back", GradientSource::Ramp, true, single, swapped},
      {"no active ramp", GradientSource::Ramp, false, std::nullopt, colors},
      {"an unknown ramp", GradientSource::Ramp, false, "ramp-gone", colors},
  };
  for (const Case& c : cases) {
    // The middle field is bands. It is off here, and the op must then leave it out.
    f.options.gradient = {c.source, false, c.reverse};
    f.rampId = c.rampId;
    OpJson op = drawGradientOp(f.ops.ctx, 1, 2, 6, 2);
    EXPECT_EQ(op["source"], c.expected) << c.name;
    EXPECT_EQ(op["shape"], "linear");
    EXPECT_EQ(op["from"], OpJson({{"x", 1}, {"y", 2}}));
    EXPECT_EQ(op["to"], OpJson({{"x", 6}, {"y", 2}}));
    EXPECT_FALSE(op.contains("bands")) << c.name;
  }
  f.options.gradient.bands = true;
  EXPECT_EQ(drawGradientOp(f.ops.ctx, 1, 2, 6, 2)["bands"], true);
}

TEST(ToolOps, IsoSolidTakesFacesEdgesAndChamferOnlyWhenTheyApply) {
  Fixture f;
  f.options.isoShapeEdges = true;
  // The size holds width, depth, height and diameter. A cube uses the first three, so its diameter
  // of 0 is not sent.
  const IsoSolid cube{IsoShapeKind::Cube, 10, 12, {6, 4, 3, 0}, {2, 1}, 0};
  const IsoFaceColors faces{"#808080", "#e0e0e0", "#202020"};
  // Edges are switched on, yet without face colours the solid is flat and gets none; a chamfer of
  // 0 is left out too.
  OpJson flat = drawIsoShapeOp(f.ops.ctx, cube, std::nullopt);
  EXPECT_EQ(flat, OpJson({{"op", "drawIsoShape"},
                          {"layerId", *f.layer},
                          {"frameId", f.frame},
                          {"shape", "cube"},
                          {"x", 10},
                          {"y", 12},
                          {"size", {{"w", 6}, {"d", 4}, {"h", 3}}},
                          {"ratio", {2, 1}},
                          {"color", "#ff0000"}}));
  IsoSolid chamfered = cube;
  chamfered.chamfer = 2;
  OpJson shaded = drawIsoShapeOp(f.ops.ctx, chamfered, faces);
  EXPECT_EQ(shaded["faces"],
            OpJson({{"top", "#808080"}, {"left", "#e0e0e0"}, {"right", "#202020"}}));
  EXPECT_EQ(shaded["edges"], "#00ff00");
  EXPECT_EQ(shaded["chamfer"], 2);
  f.options.isoShapeEdges = false;
  EXPECT_FALSE(drawIsoShapeOp(f.ops.ctx, cube, faces).contains("edges"));
  // A cone takes only the height, 5, and the diameter, 8.
  const IsoSolid cone{IsoShapeKind::Cone, 0, 0, {0, 0, 5, 8}, {1, 1}, 0};
  EXPECT_EQ(drawIsoShapeOp(f.ops.ctx, cone, std::nullopt)["size"], OpJson({{"dia", 8}, {"h", 5}}));
}

// ---- the operations -----------------------------------------------------------------

TEST(ToolOps, ABlockedOrHiddenCelRefusesEveryDrawingTool) {
  struct Case {
    const char* name;
    void (*block)(Layer&);
    const char* code;
  };
  const Case cases[] = {
      {"locked", [](Layer& l) { l.locked = true; }, "drawOnLocked"},
      {"hidden", [](Layer& l) { l.visible = false; }, "drawOnHidden"},
  };
  using Draw = void (*)(ToolOperations&);
  // The lambdas capture nothing, so they convert to plain function pointers; each gets its
  // operations as an argument.
  const std::pair<const char*, Draw> tools[] = {
      {"fill", [](ToolOperations& t) { fill(t, 0, 0); }},
      {"text", [](ToolOperations& t) { stampText(t, 0, 0, {"A", "k5x7", 1, 0, std::nullopt}); }},
      {"shape", [](ToolOperations& t) { drawShape(t, 0, 0, 5, 5); }},
      {"polygon", [](ToolOperations& t) { drawPolygon(t, {{0, 0}, {5, 0}, {0, 5}}); }},
      {"iso",
       [](ToolOperations& t) {
         drawIsoShape(t, {IsoShapeKind::Cube, 4, 4, {4, 4, 2, 0}, {2, 1}, 0});
       }},
      {"gradient", [](ToolOperations& t) { drawGradient(t, 0, 0, 7, 0); }},
  };
  for (const Case& c : cases) {
    for (const auto& [name, draw] : tools) {
      // A new fixture for each pair keeps one tool's events and undo steps out of the next check.
      Fixture f;
      // Only the shape operation needs this: with the pen it would return before testing the
      // layer, and no code would be sent.
      f.tool = ToolId::Rect;
      c.block(*documentLayers(f.doc())[0]);
      const DocumentSnapshot before = snapshotOf(f.doc());
      draw(f.ops);
      // Exactly one code and no "refresh": a refused tool says why once and asks for no rebuild.
      EXPECT_EQ(f.events, std::vector<std::string>{c.code}) << c.name << " " << name;
      EXPECT_EQ(snapshotOf(f.doc()), before) << c.name << " " << name;
      EXPECT_EQ(f.steps(), 0u) << c.name << " " << name;
    }
  }
}

TEST(ToolOps, DrawingRebuildsOnlyWhenPixelsChanged) {
  Fixture f;
  fill(f.ops, 3, 3);
  // The canvas is empty, so the fill from (3,3) spreads over all of it, to the far corner.
  EXPECT_EQ(f.at(7, 7), 1);
  EXPECT_EQ(f.steps(), 1u);
  EXPECT_EQ(f.events, std::vector<std::string>{"refresh"});

  // Filling what is already that colour changes nothing and rebuilds nothing.
  fill(f.ops, 3, 3);
  EXPECT_EQ(f.count("refresh"), 1);

  // A failing op changes nothing and says nothing.
  const DocumentSnapshot before = snapshotOf(f.doc());
  stampText(f.ops, 0, 0, {"A", "no-such-font", 1, 0, std::nullopt});
  drawPolygon(f.ops, {});
  EXPECT_EQ(snapshotOf(f.doc()), before);
  EXPECT_EQ(f.events, std::vector<std::string>{"refresh"});
}

TEST(ToolOps, TextAndGradientsPaintOnlyInsideTheSelection) {
  Fixture f;
  f.sel.selection = {"0,0", "1,0", "2,0", "3,0", "4,0", "5,0", "6,0", "7,0"};
  auto paintedBelowRow0 = [&f] {
    // Row 0 of the 8 wide canvas is positions 0 to 7, so 8 to 63 are all the pixels outside the
    // selection.
    for (int i = 8; i < 64; ++i)
      if (f.cel()[static_cast<std::size_t>(i)] != 0) return true;
    return false;
  };
  drawGradient(f.ops, 0, 0, 7, 0);
  EXPECT_EQ(f.at(0, 0), 1);  // the gradient's first colour
  EXPECT_EQ(f.at(7, 0), 2);  // its last
  EXPECT_FALSE(paintedBelowRow0());
  f.color = "#808080";
  // At scale 2 the 7 high glyph is 14 rows tall, so without the mask it would paint well below row
  // 0.
  stampText(f.ops, 0, 0, {"H", "k5x7", 2, 0, std::nullopt});
  EXPECT_EQ(f.at(0, 0), 4);
  EXPECT_FALSE(paintedBelowRow0());
  EXPECT_EQ(f.steps(), 2u);
}

TEST(ToolOps, AnEmptyTextDoesNothingEvenOnALockedLayer) {
  Fixture f;
  documentLayers(f.doc())[0]->locked = true;
  // The test for empty text comes before the lock test; the other way round, typing nothing would
  // bring up a warning.
  stampText(f.ops, 0, 0, {"", "k5x7", 1, 0, std::nullopt});
  EXPECT_TRUE(f.events.empty());
  EXPECT_EQ(f.steps(), 0u);
}

TEST(ToolOps, ThePolylineDrawsLinesAndTheEyedropperNothing) {
  Fixture f;
  f.tool = ToolId::Eyedropper;
  documentLayers(f.doc())[0]->locked = true;
  drawShape(f.ops, 0, 0, 7, 0);
  EXPECT_TRUE(f.events.empty());  // not a shape tool: not even refused

  documentLayers(f.doc())[0]->locked = false;
  f.tool = ToolId::Polyline;
  drawShape(f.ops, 0, 0, 7, 0);
  for (int x = 0; x < 8; ++x) EXPECT_EQ(f.at(x, 0), 1) << x;
  EXPECT_EQ(f.at(0, 1), 0);
  EXPECT_EQ(f.steps(), 1u);
}

TEST(ToolOps, IsoSolidWithoutARampIsFlatThenSaysSo) {
  Fixture f;
  f.color = "#808080";  // index 4, in no ramp yet
  const IsoSolid cube{IsoShapeKind::Cube, 4, 2, {4, 4, 2, 0}, {2, 1}, 0};
  drawIsoShape(f.ops, cube);
  // The order matters: the message comes after the drawing, as the solid is drawn all the same,
  // only in one colour.
  EXPECT_EQ(f.events, (std::vector<std::string>{"refresh", "isoNoRamp"}));
  // The set of indices shows what was painted wherever the solid lies: 0 is untouched and 4 is the
  // one colour used.
  std::set<int> used(f.cel().begin(), f.cel().end());
  EXPECT_EQ(used, (std::set<int>{0, 4}));
}

TEST(ToolOps, IsoSolidFacesComeFromTheRampInBaseColoursWhileViewsSeeTheVariant) {
  Fixture f;
  f.addRamp({3, 4, 5});
  OpResult variant = applyOp(f.editor, {{"op", "addVariant"}, {"name", "night"}});
  const std::string variantId = variant.ids["variantId"].get<std::string>();
  // Index 5 now looks yellow in the variant, while the base palette keeps its light grey.
  applyOp(f.editor,
          {{"op", "setVariantColor"}, {"variantId", variantId}, {"index", 5}, {"color", "#ffff00"}});
  f.doc().palette->activeVariantId = variantId;
  // The variant was made active straight in the document, so the snapshot has to be rebuilt before
  // it shows the variant's colours.
  f.rebuild();
  f.color = "#808080";
  // The top takes the current colour, the left the next lighter step of the ramp and the right the
  // next darker one. The left is yellow because this answer is meant for display.
  EXPECT_EQ(isoFaces(f.ops), (IsoFaceColors{"#808080", "#ffff00", "#202020"}));

  const std::size_t paletteSize = f.doc().palette->colors.size();
  drawIsoShape(f.ops, {IsoShapeKind::Cube, 4, 2, {4, 4, 2, 0}, {2, 1}, 0});
  EXPECT_EQ(f.events, std::vector<std::string>{"refresh"});
  std::set<int> used(f.cel().begin(), f.cel().end());
  EXPECT_EQ(used, (std::set<int>{0, 3, 4, 5}));
  // Drawing has to use the base colour of index 5. The variant's yellow is not in the base
  // palette, so sending it would add a sixth colour there.
  EXPECT_EQ(f.doc().palette->colors.size(), paletteSize);  // no view colour was added
}

TEST(ToolOps, IsoFacesNeedAColourInARampOfTwoOrMore) {
  Fixture f;
  f.addRamp({3, 4, 5});
  f.addRamp({1});
  // Four ways to have no ramp: no colour at all, a colour outside the palette, red in a ramp of
  // one, and green in none.
  for (const char* color : {"transparent", "#123456", "#ff0000", "#00ff00"}) {
    f.color = color;
    EXPECT_EQ(isoFaces(f.ops), std::nullopt) << color;
  }
  f.color = "#202020";
  // The darkest step has nothing darker beside it, so the right face repeats the colour itself.
  EXPECT_EQ(isoFaces(f.ops), (IsoFaceColors{"#202020", "#808080", "#202020"}));
}

TEST(ToolOps, MirrorAndClearLeaveTheLockTestToTheOp) {
  Fixture f;
  f.put(0, 0, 1);
  OpResult mirrored = mirrorHalf(f.ops, "l2r");
  EXPECT_TRUE(mirrored.ok);
  // On 8 columns x goes to 7 - x, so column 0 lands in column 7.
  EXPECT_EQ(f.at(7, 0), 1);

  documentLayers(f.doc())[0]->locked = true;
  OpResult refused = mirrorHalf(f.ops, "r2l");
  EXPECT_FALSE(refused.ok);
  // The refusal comes back in the result and not as a feedback code, so the caller has to look at
  // it.
  EXPECT_FALSE(refused.error.empty());
  clearCanvas(f.ops);
  EXPECT_EQ(f.at(0, 0), 1);
  EXPECT_EQ(f.events, std::vector<std::string>{"refresh"});  // the first mirror only

  documentLayers(f.doc())[0]->locked = false;
  clearCanvas(f.ops);
  EXPECT_EQ(f.at(0, 0), 0);
  EXPECT_EQ(f.at(7, 0), 0);
}

TEST(ToolOps, MirrorTakesTheSymmetryCentre) {
  Fixture f;
  // The stored centre is doubled, so 4 is the line at x = 2. A column x goes to 4 - 1 - x, which
  // takes 0 to 3 and not to 7 as the canvas middle would.
  f.symmetry = Symmetry{4, 8, {"x"}};  // the line between columns 1 and 2
  f.put(0, 0, 1);
  EXPECT_TRUE(mirrorHalf(f.ops, "l2r").ok);
  EXPECT_EQ(f.at(3, 0), 1);
  EXPECT_EQ(f.at(7, 0), 0);
}

TEST(ToolOps, FlipInsideTheSelectionAnswersThePixelsChanged) {
  Fixture f;
  f.put(0, 0, 1);
  f.put(0, 5, 2);
  f.sel.selection = {"0,0", "1,0", "2,0", "3,0"};
  FlipOutcome out = flipPixels(f.ops, "x");
  // The pixel moves from (0,0) to (3,0) within the selection's four columns. That changes two
  // pixels: one is emptied and one is set.
  EXPECT_EQ(out, (FlipOutcome{std::nullopt, 2}));
  EXPECT_EQ(f.at(3, 0), 1);
  EXPECT_EQ(f.at(0, 5), 2);  // outside the selection
  EXPECT_EQ(f.count("refresh"), 1);

  documentLayers(f.doc())[0]->locked = true;
  FlipOutcome refused = flipPixels(f.ops, "x");
  EXPECT_TRUE(refused.error);
  EXPECT_EQ(refused.changed, 0);
  EXPECT_EQ(flipPixels(f.ops, "z").changed, 0);
}

TEST(ToolOps, FlipOverARangeFlipsALinkedImageOnceInOneStep) {
  Fixture f(4, 2, 3);
  f.put(0, 0, 1);
  applyOp(f.editor, {{"op", "linkCels"},
                     {"layerId", *f.layer},
                     {"frameIds", {f.frameId(0), f.frameId(1)}}});
  // Compares the pointers, not the contents: both frames must share one image, or the test below
  // proves nothing.
  ASSERT_EQ(getCel(f.doc(), *f.layer, f.frameId(1))->pixels,
            getCel(f.doc(), *f.layer, f.frameId(0))->pixels);
  f.cel(f.frameId(2))[1] = 2;
  // Counted after the linking, which went through an op as well.
  const std::size_t before = f.steps();
  const CelRange range{{*f.layer}, {f.frameId(0), f.frameId(1), f.frameId(2)}};
  FlipOutcome out = flipPixels(f.ops, "x", range);
  // Two pixels change in the shared image and two in the third frame. Visiting the shared image
  // once per frame would flip it back and leave (0,0) set.
  EXPECT_EQ(out, (FlipOutcome{std::nullopt, 4}));
  EXPECT_EQ(f.at(3, 0), 1);  // flipped once, not back again
  // Position 1 is (1,0), and on 4 columns it goes to 3 - 1 = 2.
  EXPECT_EQ(f.cel(f.frameId(2))[2], 2);
  EXPECT_EQ(f.steps(), before + 1);
  EXPECT_EQ(f.count("refresh"), 1);
}

TEST(ToolOps, AFailingFlipOverARangeChangesNothing) {
  Fixture f(4, 2);
  const std::string top =
      applyOp(f.editor, {{"op", "addLayer"}, {"name", "top"}}).ids["layerId"].get<std::string>();
  f.put(0, 0, 1);
  ensureCel(f.doc(), top, f.frame)->pixels->at(1) = 1;
  // The unlocked layer comes first in the range, so its flip could succeed before the locked one
  // fails. The whole range has to be undone then, not only the failing layer.
  documentLayers(f.doc())[1]->locked = true;
  const DocumentSnapshot before = snapshotOf(f.doc());
  const std::size_t steps = f.steps();
  FlipOutcome out = flipPixels(f.ops, "x", CelRange{{*f.layer, top}, {f.frame}});
  ASSERT_TRUE(out.error);
  EXPECT_EQ(out.changed, 0);
  EXPECT_EQ(snapshotOf(f.doc()), before);
  EXPECT_EQ(f.steps(), steps);
  EXPECT_EQ(f.count("refresh"), 0);
}

// ---- canvas size --------------------------------------------------------------------

TEST(CanvasSize, AResizeDropsTheSelectionAndFloatingPixelsOnlyWhenItSucceeds) {
  Fixture f;
  f.sel.selection = {"1,1"};
  f.sel.floating = FloatingPixels{};
  // A width of 201 is refused, and the selection and floating pixels must outlive that.
  EXPECT_FALSE(resizeCanvas(f.ops, 201, 8));
  EXPECT_EQ(f.sel.selection, Selection{"1,1"});
  EXPECT_TRUE(f.sel.floating);
  EXPECT_TRUE(f.events.empty());

  EXPECT_TRUE(resizeCanvas(f.ops, 12, 6, 2, -1));
  EXPECT_EQ(canvasWidth(f.doc()), 12);
  EXPECT_EQ(canvasHeight(f.doc()), 6);
  EXPECT_TRUE(f.sel.selection.empty());
  EXPECT_FALSE(f.sel.floating);
  EXPECT_EQ(f.events, std::vector<std::string>{"refresh"});
  // The refresh came after the resize, so the snapshot already has the new width.
  EXPECT_EQ(f.snapshot->canvasSize->width, 12);
}

TEST(CanvasSize, AResizePutsLiftedPixelsBackFirst) {
  Fixture f(4, 4);
  // The move tool lifted the pixel at (1, 1): it is out of the cel, floating.
  f.sel.lift = MoveLift{f.frame, true, {"1,1"}, {{*f.layer, {5}, {1}, {1}}}};
  f.sel.floating = FloatingPixels{1, 1, {{"#ff0000"}}, 1, 1, FloatingKind::Move, 1, 1};
  f.sel.selection = {"2,1"};
  EXPECT_TRUE(resizeCanvas(f.ops, 6, 6, 1, 1));
  EXPECT_FALSE(f.sel.lift);
  // The pixel returns to where it was lifted, (1,1), not to where it was dragged, and the resize
  // offset of (1,1) then takes it to (2,2). Resizing first would make the stored position 5 point
  // to another cell.
  EXPECT_EQ(f.at(2, 2), 1);  // back in the cel, then moved with the canvas
  EXPECT_TRUE(f.sel.selection.empty());
  EXPECT_EQ(f.steps(), 1u);  // the resize alone

  // A refused resize still puts the pixels back, and the view is rebuilt for it.
  Fixture g(4, 4);
  g.sel.lift = MoveLift{g.frame, true, {"1,1"}, {{*g.layer, {5}, {1}, {1}}}};
  EXPECT_FALSE(resizeCanvas(g.ops, 0, 4));
  EXPECT_EQ(g.at(1, 1), 1);
  // The fixture had no selection, so this one comes from the cells kept in the lift.
  EXPECT_EQ(g.sel.selection, Selection{"1,1"});
  EXPECT_EQ(g.events, std::vector<std::string>{"refresh"});
}

TEST(CanvasSize, TrimCutsToThePixelsOfEveryImage) {
  Fixture f(10, 10, 2);
  // With no pixels there is no box to cut to, so the call answers false and changes nothing.
  EXPECT_FALSE(trimCanvas(f.ops));
  EXPECT_EQ(f.steps(), 0u);
  EXPECT_EQ(canvasWidth(f.doc()), 10);

  f.put(2, 3, 1);
  f.cel(f.frameId(1))[static_cast<std::size_t>(6 * 10 + 5)] = 2;  // (5, 6) on another frame
  EXPECT_TRUE(trimCanvas(f.ops));
  // The box spans both frames, from (2,3) to (5,6), so it is 4 by 4. Looking at the current frame
  // alone would cut off the second pixel, which now lies at (5 - 2, 6 - 3) = (3,3).
  EXPECT_EQ(canvasWidth(f.doc()), 4);
  EXPECT_EQ(canvasHeight(f.doc()), 4);
  EXPECT_EQ(f.at(0, 0), 1);
  EXPECT_EQ(f.cel(f.frameId(1))[static_cast<std::size_t>(3 * 4 + 3)], 2);
}

TEST(CanvasSize, CentreMovesTheContentToTheMiddle) {
  Fixture f(10, 10);
  f.put(0, 0, 1);
  EXPECT_TRUE(centerContent(f.ops));
  EXPECT_EQ(canvasWidth(f.doc()), 10);
  // One pixel on 10 columns leaves 9 free; half of that, rounded down, is 4.
  EXPECT_EQ(f.at(4, 4), 1);
  EXPECT_EQ(f.at(0, 0), 0);

  // Already in the middle: something to act on, nothing to do.
  const std::size_t steps = f.steps();
  // True means there was content to centre, not that it moved, so a caller cannot take it as a
  // sign of a change.
  EXPECT_TRUE(centerContent(f.ops));
  EXPECT_EQ(f.steps(), steps);

  Fixture blank(10, 10);
  EXPECT_FALSE(centerContent(blank.ops));
}

TEST(CanvasSize, CropToTheSelectedCellsOnTheCanvas) {
  Fixture f(8, 8);
  EXPECT_FALSE(cropToSelection(f.ops));
  // Columns and rows run from 0 to 7, so "8,3" is just outside and no cell is left to crop to.
  f.sel.selection = {"-1,-1", "8,3", "20,20"};
  EXPECT_FALSE(cropToSelection(f.ops));
  EXPECT_EQ(f.steps(), 0u);

  f.put(2, 5, 1);
  // "9,9" is skipped before the box is measured; it would otherwise stretch it. The other two give
  // columns 2 to 6 and rows 2 to 5, a canvas of 5 by 4.
  f.sel.selection = {"6,2", "2,5", "9,9"};
  EXPECT_TRUE(cropToSelection(f.ops));
  EXPECT_EQ(canvasWidth(f.doc()), 5);
  EXPECT_EQ(canvasHeight(f.doc()), 4);
  // The box starts at (2,2), so the pixel at (2,5) moves to (0,3).
  EXPECT_EQ(f.at(0, 3), 1);
  // The selected cells were named by their old positions, which no longer fit the cropped canvas.
  EXPECT_TRUE(f.sel.selection.empty());
}

}  // namespace tool_operations_test
