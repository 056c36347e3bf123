/*
 * Drives the warp and deformer operations with JSON text and compares the resulting pixels,
 * messages, deformer list and history with exact expectations. Most tests build a small
 * indexed-colour document, hand it to an editor, send one operation through a checking wrapper and
 * read the cel back as rows of characters. That wrapper also proves that a refused operation left
 * everything as it was. Pixel warps are expected to record an undo step only when they change
 * something, while edits to the deformer library never record one. Editors are mostly built afresh
 * for each case, so that one case cannot feed the next.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "editor/core/colour/color.h"
#include "editor/core/model/document.h"
#include "editor/core/model/editor.h"
#include "editor/core/values/js_value.h"
#include "editor/ops/apply_op.h"
#include "editor/ops/draw_helpers.h"
#include "editor/ops/op_result_fields.h"
#include "editor/ops/warp_ops.h"
#include "tests/support/document_builder.h"

namespace warp_ops_test {

using namespace dad;

namespace {

using Rows = std::vector<std::string>;

OpJson J(const std::string& text) { return OpJson::parse(text); }

// A w x h document with layer L (cel on F1 from the rows given, '.' = 0, digits are
// palette indices), frames F1 and F2, palette 1 red, 2 green, 3 blue, and one saved
// deformer D1 (a quarter turn).
Document canvas(const Rows& rows) {
  // The first row alone sets the width, so the rows must not be empty and should all be equally
  // long. The rows of k4x4 give a 4 x 4 document.
  Document doc =
      test::emptyDocument(static_cast<int>(rows.front().size()), static_cast<int>(rows.size()));
  test::addLayer(doc, "L", "Ink");
  test::addFrames(doc, {"F1", "F2"});
  for (const char* c : {"#ff0000", "#00ff00", "#0000ff"}) doc.palette->colors.push_back(parseColor(c));
  test::putCel(doc, "L", "F1", test::rowPixels(rows));
  DeformerParams quarter;
  quarter.kind = "rotate";
  quarter.degrees = 90;
  doc.deformers.push_back(Deformer{"D1", "Quarter", quarter});
  return doc;
}

// Turns layer L of one frame back into the notation canvas() takes, so expected and actual pixels
// compare as plain strings. Only indices 0 to 9 map to a dot or a digit, which is enough for the
// three colours used here.
Rows rowsOf(const Document& doc, const std::string& frame = "F1") {
  CelP cel = getCel(doc, "L", frame);
  Rows rows;
  for (int y = 0; y < doc.height; ++y) {
    std::string row;
    for (int x = 0; x < doc.width; ++x) {
      const std::size_t k = static_cast<std::size_t>(y * doc.width + x);
      // Pixels are stored row by row, so (1, 2) in a 4 wide document is index 9. A missing cel,
      // missing pixels or a short buffer all read as 0, which lets a frame without a cel be
      // compared like a blank one.
      const int v = cel && cel->pixels && k < cel->pixels->size() ? (*cel->pixels)[k] : 0;
      row += v == 0 ? '.' : static_cast<char>('0' + v);
    }
    rows.push_back(row);
  }
  return rows;
}

// Runs the op through the frame; a failure must change neither pixels, the deformer
// library nor the history.
OpResult run(Editor& editor, const std::string& op) {
  // Both the rows and the library are copies. A reference into the editor's document would show
  // the state after the op and make the comparison below empty. Only layer L on F1 is captured, so
  // changes elsewhere go unnoticed by this helper.
  const Rows before = rowsOf(editor.doc());
  const std::vector<Deformer> library = editor.doc().deformers;
  const auto steps = editor.undoStack().size();
  OpResult r = applyOp(editor, J(op));
  // The checks are EXPECTs, so the result still reaches the caller, who can then compare the
  // message as well. A successful op is not examined here at all; each test must do that itself.
  if (!r.ok) {
    EXPECT_EQ(rowsOf(editor.doc()), before) << op;
    EXPECT_EQ(editor.doc().deformers, library) << op;
    EXPECT_EQ(editor.undoStack().size(), steps) << op;
  }
  return r;
}

// One op as JSON text and the exact message it must be refused with.
struct ErrorCase {
  std::string op;
  std::string error;
};

// Each case gets its own editor, so D1 is present and the pixels are fresh whatever the case
// before did. Going through run() adds the check that the refusal changed nothing.
void expectErrors(const Rows& rows, const std::vector<ErrorCase>& cases) {
  for (const ErrorCase& c : cases) {
    Editor editor(canvas(rows));
    OpResult r = run(editor, c.op);
    EXPECT_FALSE(r.ok) << c.op;
    EXPECT_EQ(r.error, c.error) << c.op;
  }
}

// Writes a number as JavaScript would, so 4.0 becomes 4 and 3.5 stays 3.5. Code that searches the
// generated JSON for a point depends on pt() spelling it the same way each time.
std::string num(double v) { return jsNumberToString(v); }
std::string pt(double x, double y) { return R"({"x":)" + num(x) + R"(,"y":)" + num(y) + "}"; }

// The corners of a w x h canvas, top-left then clockwise, moved by (dx, dy).
std::string cornersJson(int w, int h, double dx, double dy) {
  // The order runs round the outline, unlike the mesh helpers, which go row by row. For a 4 x 4
  // canvas moved by (1, 0) it is (1,0), (5,0), (5,4), (1,4).
  return "[" + pt(dx, dy) + "," + pt(w + dx, dy) + "," + pt(w + dx, h + dy) + "," +
         pt(dx, h + dy) + "]";
}

// A one-cell mesh over the whole canvas with every target moved by (dx, dy).
std::string meshJson(int w, int h, double dx, double dy) {
  // One cell has (1+1) * (1+1) = 4 points, listed row by row: top-left, top-right, bottom-left,
  // bottom-right. Swapping the last two would cross the mesh over instead of moving it.
  return R"({"cols":1,"rows":1,"points":[)" + pt(dx, dy) + "," + pt(w + dx, dy) + "," +
         pt(dx, h + dy) + "," + pt(w + dx, h + dy) + "]}";
}

// A straight one-cell Bezier mesh over the whole canvas moved by (dx, dy).
std::string bezierMeshJson(int w, int h, double dx, double dy) {
  // The handles sit at one third and two thirds of the edge, which makes a cubic curve a straight
  // line run through at even speed. With dx = 1 the top edge from 0 to 4 gets handles at x = 2.33
  // and 3.67.
  auto edge = [&](double x0, double y0, double x1, double y1) {
    return R"({"h1":)" + pt(x0 + (x1 - x0) / 3 + dx, y0 + (y1 - y0) / 3 + dy) + R"(,"h2":)" +
           pt(x0 + 2 * (x1 - x0) / 3 + dx, y0 + 2 * (y1 - y0) / 3 + dy) + "}";
  };
  // The horizontal edges go top then bottom, each from left to right; the vertical ones go left
  // then right, each from top to bottom. The handles carry the same shift as the anchors, since
  // otherwise the edges would bend.
  return R"({"cols":1,"rows":1,"anchors":[)" + pt(dx, dy) + "," + pt(w + dx, dy) + "," +
         pt(dx, h + dy) + "," + pt(w + dx, h + dy) + R"(],"hEdges":[)" + edge(0, 0, w, 0) + "," +
         edge(0, h, w, h) + R"(],"vEdges":[)" + edge(0, 0, 0, h) + "," + edge(w, 0, w, h) + "]}";
}

std::string rotateParams(double degrees) {
  return R"({"kind":"rotate","degrees":)" + num(degrees) + "}";
}

// Three different colours in an L shape, so that a shift, a turn and a mirror image each give a
// different picture.
const Rows k4x4 = {"12..", "3...", "....", "...."};

}  // namespace

// Every op once with success and once refused (exact message, nothing changed).
TEST(WarpOpsTable, EachOpSucceedsAndRefuses) {
  const std::string mesh = meshJson(4, 4, 1, 0);
  const std::string bezier = bezierMeshJson(4, 4, 1, 0);
  struct Case {
    std::string ok;         // succeeds
    bool records;           // records one undo step
    std::string refused;    // fails with `error`
    std::string error;
  };
  // The pixel ops all move or turn the picture, so they must record a step; the four library ops
  // must not. In the tween row t = 1 from 0 degrees to D1 is a plain quarter turn, and its refused
  // partner has two valid ends so that only t can be at fault. A 2 x 2 Bezier mesh needs 3 * 3 = 9
  // anchors.
  const std::vector<Case> cases = {
      {R"({"op":"meshWarpLayer","layerId":"L","mesh":)" + mesh + "}", true,
       R"({"op":"meshWarpLayer","layerId":"L"})", "invalid mesh size: undefinedxundefined"},
      {R"({"op":"bezierMeshWarpLayer","layerId":"L","mesh":)" + bezier + "}", true,
       R"({"op":"bezierMeshWarpLayer","layerId":"L","mesh":{"cols":2,"rows":2,"anchors":[]}})",
       "bezier mesh needs 9 anchors"},
      {R"({"op":"puppetWarpLayer","layerId":"L","pins":[{"src":{"x":0,"y":0},"dst":{"x":1,"y":0}}]})",
       true, R"({"op":"puppetWarpLayer","layerId":"L","pins":[]})", "puppet needs at least one pin"},
      {R"({"op":"freeTransformLayer","layerId":"L","corners":)" + cornersJson(4, 4, 1, 0) + "}",
       true, R"({"op":"freeTransformLayer","layerId":"L","corners":[{"x":0,"y":0}]})",
       "freeTransform needs 4 finite corners"},
      {R"({"op":"applyDeformer","layerId":"L","params":)" + rotateParams(90) + "}", true,
       R"({"op":"applyDeformer","layerId":"L","deformerId":"D1","params":)" + rotateParams(90) + "}",
       "provide either deformerId or params, not both"},
      {R"({"op":"applyDeformerTween","layerId":"L","from":{"params":)" + rotateParams(0) +
           R"(},"to":{"deformerId":"D1"},"t":1})",
       true, R"({"op":"applyDeformerTween","layerId":"L","from":{"deformerId":"D1"},"to":{"deformerId":"D1"},"t":"x"})",
       "invalid t: x"},
      {R"({"op":"saveDeformer","name":"Spin","params":)" + rotateParams(45) + "}", false,
       R"({"op":"saveDeformer","name":"Spin"})", "invalid deformer params"},
      {R"({"op":"deleteDeformer","deformerId":"D1"})", false,
       R"({"op":"deleteDeformer","deformerId":"nope"})", "unknown deformer: nope"},
      {R"({"op":"renameDeformer","deformerId":"D1","name":"Turn"})", false,
       R"({"op":"renameDeformer","deformerId":"D2","name":"Turn"})", "unknown deformer: D2"},
      {R"({"op":"duplicateDeformer","deformerId":"D1"})", false,
       R"({"op":"duplicateDeformer","deformerId":5})", "unknown deformer: 5"},
  };
  for (const Case& c : cases) {
    Editor good(canvas(k4x4));
    // Taken before the op, because for library edits the revision is the only sign of change that
    // the history does not give: no step is recorded and no pixel count is reported.
    const std::int64_t revision = good.revision();
    OpResult r = run(good, c.ok);
    ASSERT_TRUE(r.ok) << c.ok << ": " << r.error;
    EXPECT_EQ(good.undoStack().size(), c.records ? 1u : 0u) << c.ok;
    if (c.records) {
      EXPECT_GT(r.changed, 0) << c.ok;
    } else {
      EXPECT_EQ(r.changed, 0) << c.ok;
      EXPECT_EQ(rowsOf(good.doc()), k4x4) << c.ok;
      EXPECT_GT(good.revision(), revision) << "direct changes still touch: " << c.ok;
    }
    // A second editor is needed because the successful op may have altered what the refused one
    // refers to, as deleteDeformer does with D1.
    Editor bad(canvas(k4x4));
    r = run(bad, c.refused);
    EXPECT_FALSE(r.ok) << c.refused;
    EXPECT_EQ(r.error, c.error) << c.refused;
  }
}

TEST(WarpPixelOps, TargetIsCheckedBeforeAnythingElse) {
  Document doc = canvas(k4x4);
  // The lock has to be set before the document is moved into the editor, after which doc must not
  // be used any more.
  doc.layers[0]->locked = true;
  Editor editor(std::move(doc));
  for (const char* op : {"meshWarpLayer", "bezierMeshWarpLayer", "puppetWarpLayer",
                         "freeTransformLayer", "applyDeformer", "applyDeformerTween"}) {
    // The text has no mesh, pins, corners, params or t, and its mask is a bare number. The lock
    // message can therefore only win if the target is looked at before all of those.
    const std::string text = std::string(R"({"op":")") + op + R"(","layerId":"L","mask":5})";
    OpResult r = run(editor, text);
    EXPECT_EQ(r.error, "layer is locked: Ink") << op;
  }
  // Both ops have a second fault, a mesh that is a number and an empty pin list, so these messages
  // show that layer and frame are resolved first.
  expectErrors(k4x4, {
      {R"({"op":"meshWarpLayer","layerId":"X","mesh":5})", "unknown layer: X"},
      {R"({"op":"puppetWarpLayer","layerId":"L","frameId":"F9","pins":[]})", "unknown frame: F9"},
  });
}

TEST(WarpPixelOps, ParamsAreCheckedInOrderBeforeTheMask) {
  const std::string okMesh = meshJson(4, 4, 1, 0);
  // Non-objects given as mesh behave like an object without fields, hence the undefined sizes. A
  // string given as points is counted by its length, so "abc" yields 3. The case with jitter
  // strength 2 has no mesh at all, yet reports the jitter; the Bezier counterpart with the same
  // jitter reports the mesh. Keep these pairs together when the order of checks changes.
  expectErrors(k4x4, {
      // Mesh: the fields come from `mesh`; the jitter is checked before the shape.
      {R"({"op":"meshWarpLayer","layerId":"L","mesh":null})", "invalid mesh size: undefinedxundefined"},
      {R"({"op":"meshWarpLayer","layerId":"L","mesh":[1,2]})", "invalid mesh size: undefinedxundefined"},
      {R"({"op":"meshWarpLayer","layerId":"L","mesh":{"cols":1.5,"rows":1}})", "invalid mesh size: 1.5x1"},
      {R"({"op":"meshWarpLayer","layerId":"L","mesh":{"cols":1,"rows":1,"points":[{"x":0,"y":0}]}})",
       "mesh needs 4 points, got 1"},
      {R"({"op":"meshWarpLayer","layerId":"L","mesh":{"cols":1,"rows":1,"points":"abc"}})",
       "mesh needs 4 points, got 3"},
      {R"({"op":"meshWarpLayer","layerId":"L","mesh":{"cols":1,"rows":1,"points":[{"x":0},{},{},{}]}})",
       "invalid mesh point"},
      {R"({"op":"meshWarpLayer","layerId":"L","mesh":{"cols":1,"rows":1,"points":[{"x":0,"y":0},{"x":4,"y":0},{"x":0,"y":4},{"x":4,"y":4}],"xs":[0,0.5]}})",
       "xs must ascend by at least 1px"},
      {R"({"op":"meshWarpLayer","layerId":"L","jitter":{"strength":2}})", "jitter.strength must be 0..1"},
      {R"({"op":"meshWarpLayer","layerId":"L","mesh":)" + okMesh + R"(,"jitter":{"strength":0.5,"seed":1.5}})",
       "jitter.seed must be an integer"},
      {R"({"op":"meshWarpLayer","layerId":"L","mesh":)" + okMesh + R"(,"mask":{"saved":"gone"}})",
       "unknown saved selection: gone"},
      // Bezier mesh: the mesh is checked before the jitter.
      {R"({"op":"bezierMeshWarpLayer","layerId":"L","jitter":{"strength":2}})",
       "invalid bezier mesh size: undefinedxundefined"},
      {R"({"op":"bezierMeshWarpLayer","layerId":"L","mesh":)" + bezierMeshJson(4, 4, 0, 0) +
           R"(,"jitter":{"strength":0.5,"seed":1,"target":"edges"}})",
       "jitter.target must be one of all/noOutline/texture"},
      // Puppet and free transform read their fields from the op itself.
      {R"({"op":"puppetWarpLayer","layerId":"L","pins":[{"src":{"x":0,"y":0},"dst":{"x":1}}]})",
       "invalid pin (needs finite src/dst x,y)"},
      {R"({"op":"puppetWarpLayer","layerId":"L","pins":[{"src":{"x":0,"y":0},"dst":{"x":1,"y":0}}],"jitter":"x"})",
       "invalid jitter"},
      {R"({"op":"freeTransformLayer","layerId":"L","corners":)" + cornersJson(4, 4, 0, 0) +
           R"(,"srcCorners":[1,2,3,4]})",
       "srcCorners must be 4 finite points"},
      {R"({"op":"freeTransformLayer","layerId":"L","corners":)" + cornersJson(4, 4, 0, 0) +
           R"(,"mask":{"points":[{"x":9,"y":0}]}})",
       "mask point out of bounds: (9, 0)"},
  });
}

TEST(WarpPixelOps, DeformerArgumentsResolveByTruthiness) {
  // An empty id and null params count as not given, so they lead to the same message as leaving
  // them out. A tween end must be an object: the bare string "D1" names nothing. The case with an
  // unknown first end and empty params in the second shows that the first end is resolved before
  // the second. A missing t and a null t are told apart in the message.
  expectErrors(k4x4, {
      {R"({"op":"applyDeformer","layerId":"L"})", "need deformerId or params"},
      {R"({"op":"applyDeformer","layerId":"L","deformerId":"","params":null})", "need deformerId or params"},
      {R"({"op":"applyDeformer","layerId":"L","deformerId":"gone"})", "unknown deformer: gone"},
      {R"({"op":"applyDeformer","layerId":"L","params":{"kind":"spin"}})", "unknown deformer kind: spin"},
      {R"({"op":"applyDeformer","layerId":"L","params":"rotate"})", "invalid deformer params"},
      {R"({"op":"applyDeformer","layerId":"L","params":{"kind":"rotate","degrees":"9"}})", "invalid angle: 9"},
      {R"({"op":"applyDeformerTween","layerId":"L","to":{"deformerId":"D1"},"t":0.5})", "need deformerId or params"},
      {R"({"op":"applyDeformerTween","layerId":"L","from":"D1","to":{"deformerId":"D1"},"t":0.5})",
       "need deformerId or params"},
      {R"({"op":"applyDeformerTween","layerId":"L","from":{"deformerId":"D1"},"to":{"deformerId":"x"},"t":0.5})",
       "unknown deformer: x"},
      {R"({"op":"applyDeformerTween","layerId":"L","from":{"deformerId":"x"},"to":{"params":{}},"t":0.5})",
       "unknown deformer: x"},
      {R"({"op":"applyDeformerTween","layerId":"L","from":{"deformerId":"D1"},"to":{"deformerId":"D1"}})",
       "invalid t: undefined"},
      {R"({"op":"applyDeformerTween","layerId":"L","from":{"deformerId":"D1"},"to":{"deformerId":"D1"},"t":null})",
       "invalid t: null"},
      {R"({"op":"applyDeformerTween","layerId":"L","from":{"deformerId":"D1"},"to":{"params":{"kind":"puppet","pins":[{"src":{"x":0,"y":0},"dst":{"x":1,"y":0}}]}},"t":0.5})",
       "cannot tween: deformer kinds or structure differ"},
  });
  // An empty deformerId beside params names only the params.
  Editor editor(canvas(k4x4));
  // If the empty id counted as given, this would be refused for having both. The half turn sends
  // (x, y) to (3-x, 3-y), so the 1 goes from (0,0) to (3,3), the 2 to (2,3) and the 3 to (3,2).
  OpResult r = run(editor, R"({"op":"applyDeformer","layerId":"L","deformerId":"","params":)" +
                               rotateParams(180) + "}");
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_EQ(rowsOf(editor.doc()), (Rows{"....", "....", "...3", "..21"}));
}

TEST(WarpPixelOps, WholeShiftsAndRestingPoses) {
  struct Case {
    std::string op;
    Rows expected;
  };
  // Left open after "dst": so that a case can add its own target point and close the brackets.
  const std::string pin = R"({"op":"puppetWarpLayer","layerId":"L","pins":[{"src":{"x":1,"y":1},"dst":)";
  // A half rounds down on both sides of zero: 0.5 becomes 0 and -0.5 becomes -1. Moving by (1, -1)
  // pushes the top row off the canvas, where it is lost, and brings the 3 from (0,1) to (1,0). A
  // subdiv that is text or a fraction is accepted and does not disturb a whole shift.
  const std::vector<Case> cases = {
      // One pin moved by (2.5, 0) rounds half down: two pixels right.
      {pin + pt(3.5, 1) + "}]}", {"..12", "..3.", "....", "...."}},
      // Every point moved by (0.5, 0.5) stays; by (0.6, -0.5) shifts by (1, -1).
      {R"({"op":"meshWarpLayer","layerId":"L","mesh":)" + meshJson(4, 4, 0.5, 0.5) + "}", k4x4},
      {R"({"op":"meshWarpLayer","layerId":"L","mesh":)" + meshJson(4, 4, 0.6, -0.5) + "}",
       {".3..", "....", "....", "...."}},
      {R"({"op":"freeTransformLayer","layerId":"L","corners":)" + cornersJson(4, 4, 0.6, -0.5) + "}",
       {".3..", "....", "....", "...."}},
      {R"({"op":"freeTransformLayer","layerId":"L","corners":)" + cornersJson(4, 4, 0, 0) + "}", k4x4},
      {R"({"op":"bezierMeshWarpLayer","layerId":"L","subdiv":"many","mesh":)" +
           bezierMeshJson(4, 4, 0, 1) + "}",
       {"....", "12..", "3...", "...."}},
      {R"({"op":"bezierMeshWarpLayer","layerId":"L","subdiv":2.7,"mesh":)" +
           bezierMeshJson(4, 4, 3, 0) + "}",
       {"...1", "...3", "....", "...."}},
      // Params of applyDeformer of every kind go through the same warp.
      {R"({"op":"applyDeformer","layerId":"L","params":{"kind":"mesh","cols":1,"rows":1,"points":)" +
           std::string("[") + pt(0, 2) + "," + pt(4, 2) + "," + pt(0, 6) + "," + pt(4, 6) + "]}}",
       {"....", "....", "12..", "3..."}},
  };
  for (const Case& c : cases) {
    Editor editor(canvas(k4x4));
    OpResult r = run(editor, c.op);
    ASSERT_TRUE(r.ok) << c.op << ": " << r.error;
    EXPECT_EQ(rowsOf(editor.doc()), c.expected) << c.op;
    // Derived from the expected picture, so the resting poses and the shift that rounds to zero
    // are also held to a changed count of 0 and an empty history.
    const bool moved = c.expected != k4x4;
    EXPECT_EQ(r.changed > 0, moved) << c.op;
    EXPECT_EQ(editor.undoStack().size(), moved ? 1u : 0u) << "a warp that changes nothing records nothing: " << c.op;
  }
}

TEST(WarpPixelOps, TweenBlendsTheTwoEndsWithoutClamping) {
  // No quarter or half turn maps this shape onto itself, so a wrong angle cannot pass by symmetry.
  const Rows shape = {"1122", "1.22", "3...", "33.."};
  // Blends two rotations on a fresh canvas. The check inside is an EXPECT because gtest's ASSERT
  // macros need a function that returns void, and this lambda returns rows.
  auto tween = [&](double from, double to, double t) {
    Editor editor(canvas(shape));
    OpResult r = run(editor, R"({"op":"applyDeformerTween","layerId":"L","from":{"params":)" +
                                 rotateParams(from) + R"(},"to":{"params":)" + rotateParams(to) +
                                 R"(},"t":)" + num(t) + "}");
    EXPECT_TRUE(r.ok) << r.error;
    return rowsOf(editor.doc());
  };
  // The reference picture comes from rotateLayer, a different op, so the tween is not merely
  // compared with itself.
  auto rotated = [&](double degrees) {
    Editor editor(canvas(shape));
    OpResult r = run(editor, R"({"op":"rotateLayer","layerId":"L","degrees":)" + num(degrees) + "}");
    EXPECT_TRUE(r.ok) << r.error;
    return rowsOf(editor.doc());
  };
  // The angle is from + (to - from) * t, and t may leave 0..1: between 0 and 90 degrees, 0.5 gives
  // 45, 2 gives 180 and -1 gives -90. Clamping t would turn the last two into 90 and 0.
  EXPECT_EQ(tween(0, 90, 0.5), rotated(45));
  EXPECT_EQ(tween(0, 90, 2), rotated(180));
  EXPECT_EQ(tween(0, 90, 2), (Rows{"..33", "...3", "22.1", "2211"}));
  EXPECT_EQ(tween(0, 90, -1), rotated(-90));
  // Guards the first comparison: if a turn by 45 degrees left the shape alone, two ops that did
  // nothing would look equal.
  EXPECT_NE(tween(0, 90, 0.5), shape);
}

TEST(WarpPixelOps, TweenTakesTheJitterOfTheSecondEnd) {
  // Filled to the edge with alternating colours, so that displaced samples show up as changed
  // digits.
  const Rows shape = {"11111111", "12121212", "11111111", "12121212",
                      "11111111", "12121212", "11111111", "12121212"};
  const std::string jitter = R"({"strength":1,"seed":7,"target":"all","grain":0})";
  auto run45 = [&](const std::string& op) {
    Editor editor(canvas(shape));
    OpResult r = run(editor, op);
    EXPECT_TRUE(r.ok) << r.error;
    return rowsOf(editor.doc());
  };
  const Rows jittered = run45(R"({"op":"rotateLayer","layerId":"L","degrees":45,"jitter":)" + jitter + "}");
  const Rows plain = run45(R"({"op":"rotateLayer","layerId":"L","degrees":45})");
  // Without this, a jitter that had no effect here would let both comparisons below pass whichever
  // end it was taken from.
  ASSERT_NE(jittered, plain) << "the fixture must show the jitter";
  const std::string a = R"({"kind":"rotate","degrees":0})";
  const std::string b = R"({"kind":"rotate","degrees":90,"jitter":)" + jitter + "}";
  // Halfway between 0 and 90 degrees is 45, and the result must match a rotation with the whole
  // jitter: its strength is not blended by t, although the first end has none.
  EXPECT_EQ(run45(R"({"op":"applyDeformerTween","layerId":"L","from":{"params":)" + a +
                  R"(},"to":{"params":)" + b + R"(},"t":0.5})"),
            jittered);
  // With the ends swapped the angle is still 45, but now the second end has no jitter.
  EXPECT_EQ(run45(R"({"op":"applyDeformerTween","layerId":"L","from":{"params":)" + b +
                  R"(},"to":{"params":)" + a + R"(},"t":0.5})"),
            jittered)
      << "the first end's jitter when the second has none";
}

TEST(WarpPixelOps, SavedDeformerWarpsLikeItsParams) {
  Editor editor(canvas(k4x4));
  ASSERT_TRUE(run(editor, R"({"op":"applyDeformer","layerId":"L","deformerId":"D1"})").ok);
  const Rows bySaved = rowsOf(editor.doc());
  Editor inlineEditor(canvas(k4x4));
  ASSERT_TRUE(run(inlineEditor, R"({"op":"applyDeformer","layerId":"L","params":)" + rotateParams(90) + "}").ok);
  EXPECT_EQ(bySaved, rowsOf(inlineEditor.doc()));
  // A quarter turn clockwise sends (x, y) to (3-y, x): the 1 goes to (3,0), the 2 from (1,0) to
  // (3,1) and the 3 from (0,1) to (2,0). The literal rows pin the direction, which comparing the
  // two editors alone would not.
  EXPECT_EQ(bySaved, (Rows{"..31", "...2", "....", "...."}));
  // Deleted: the id names nothing any more.
  ASSERT_TRUE(run(editor, R"({"op":"deleteDeformer","deformerId":"D1"})").ok);
  OpResult r = run(editor, R"({"op":"applyDeformer","layerId":"L","deformerId":"D1"})");
  EXPECT_EQ(r.error, "unknown deformer: D1");
}

TEST(WarpPixelOps, StoredParamsAreNotCheckedAgainAndNeverWipeTheCel) {
  Document doc = canvas(k4x4);
  DeformerParams broken;
  broken.kind = "mesh";  // no cols, rows or points: no rest pose, no warp
  // Put straight into the library, because saveDeformer checks its params and would refuse a mesh
  // of this kind.
  doc.deformers.push_back(Deformer{"D2", "Broken", broken});
  Editor editor(std::move(doc));
  OpResult r = run(editor, R"({"op":"applyDeformer","layerId":"L","deformerId":"D2"})");
  // Applying it succeeds and does nothing. Treating the missing pose as an empty picture would
  // blank the cel instead.
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_EQ(r.changed, 0);
  EXPECT_EQ(rowsOf(editor.doc()), k4x4);
}

TEST(WarpPixelOps, AlphaLockMaskAndMissingCels) {
  // A fragment without outer braces, spliced into each op below. One pin moved by (1, 0) shifts
  // the whole picture one pixel to the right.
  const std::string shift = R"("pins":[{"src":{"x":0,"y":0},"dst":{"x":1,"y":0}}])";
  {
    // Alpha lock: transparent stays transparent, and what the warp would clear stays.
    Document doc = canvas({"12..", "3..."});
    doc.layers[0]->alphaLocked = true;
    Editor editor(std::move(doc));
    OpResult r = run(editor, R"({"op":"puppetWarpLayer","layerId":"L",)" + shift + "}");
    ASSERT_TRUE(r.ok) << r.error;
    // Unlocked, the result would be ".12." over ".3..". With the lock (0,0) and (0,1) keep their
    // colours instead of clearing, and the transparent (2,0) and (1,1) take nothing. Only (1,0)
    // changes, from 2 to 1, hence a count of 1.
    EXPECT_EQ(rowsOf(editor.doc()), (Rows{"11..", "3..."}));
    EXPECT_EQ(r.changed, 1);
  }
  {
    // Only the selected top row moves; its old place clears.
    Editor editor(canvas({"12..", "3..."}));
    OpResult r = run(editor, R"({"op":"puppetWarpLayer","layerId":"L",)" + shift +
                                 R"(,"mask":{"rect":{"x":0,"y":0,"w":4,"h":1}}})");
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(rowsOf(editor.doc()), (Rows{".12.", "3..."}));
  }
  {
    // Singular corners make the selection transparent; the rest remains.
    Editor editor(canvas({"12..", "3..."}));
    // All four corners lie on the line y = x, so the target has no area and the transform has no
    // inverse. Unlike the stored mesh without a pose, this does clear, but only the selected pixel
    // (0,0).
    OpResult r = run(editor,
                     R"({"op":"freeTransformLayer","layerId":"L","corners":[{"x":0,"y":0},{"x":1,"y":1},{"x":2,"y":2},{"x":3,"y":3}],"mask":{"points":[{"x":0,"y":0}]}})");
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(rowsOf(editor.doc()), (Rows{".2..", "3..."}));
  }
  {
    // A frame without a cel warps an empty canvas: nothing changes, nothing recorded.
    Editor editor(canvas({"12..", "3..."}));
    OpResult r = run(editor, R"({"op":"puppetWarpLayer","layerId":"L","frameId":"F2",)" + shift + "}");
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r.changed, 0);
    EXPECT_FALSE(editor.canUndo());
    // rowsOf() reads a missing cel and a blank one alike, so the checks on the count and the
    // history carry the proof here.
    EXPECT_EQ(rowsOf(editor.doc(), "F2"), (Rows{"....", "...."}));
  }
}

TEST(WarpPixelOps, UndoAndRedoRestoreEachWarp) {
  // Each op has to alter the shape below, and each must be a single step. The tween ends at 135
  // degrees, halfway from D1's 90 to 180, and the free transform squeezes the canvas into its
  // top-left 2 x 2 corner.
  const std::vector<std::string> ops = {
      R"({"op":"meshWarpLayer","layerId":"L","mesh":)" + meshJson(4, 4, 1, 1) + "}",
      R"({"op":"bezierMeshWarpLayer","layerId":"L","mesh":)" + bezierMeshJson(4, 4, 1, 1) + "}",
      R"({"op":"puppetWarpLayer","layerId":"L","pins":[{"src":{"x":0,"y":0},"dst":{"x":0,"y":0}},{"src":{"x":4,"y":0},"dst":{"x":3,"y":1}}]})",
      R"({"op":"freeTransformLayer","layerId":"L","corners":[{"x":0,"y":0},{"x":2,"y":0},{"x":2,"y":2},{"x":0,"y":2}]})",
      R"({"op":"applyDeformer","layerId":"L","deformerId":"D1"})",
      R"({"op":"applyDeformerTween","layerId":"L","from":{"deformerId":"D1"},"to":{"params":)" +
          rotateParams(180) + R"(},"t":0.5})",
  };
  const Rows shape = {"1122", "1.22", "3...", "33.."};
  for (const std::string& op : ops) {
    Editor editor(canvas(shape));
    OpResult r = run(editor, op);
    ASSERT_TRUE(r.ok) << op << ": " << r.error;
    const Rows after = rowsOf(editor.doc());
    // An op that changed nothing would make the undo and redo comparisons meaningless, so the test
    // stops here in that case.
    ASSERT_NE(after, shape) << op;
    ASSERT_EQ(editor.undoStack().size(), 1u) << op;
    ASSERT_TRUE(editor.undo());
    EXPECT_EQ(rowsOf(editor.doc()), shape) << op;
    ASSERT_TRUE(editor.redo());
    EXPECT_EQ(rowsOf(editor.doc()), after) << op;
  }
}

TEST(WarpPixelOps, WarpsInsideAPartUseTheRootLibrary) {
  // The root canvas is blank and only the root document holds D1; the part is given no deformer of
  // its own.
  Document doc = canvas({"....", "...."});
  // The reference points into doc, so everything done through it must come before doc is moved
  // into the editor.
  Clip& clip = *test::addClip(doc, "clip-A", "A", 2, 2);
  test::addLayer(clip, "PL", "Part layer");
  test::addFrame(clip, "PF");
  test::putCel(clip, "PL", "PF", {1, 2, 0, 3});
  test::addLayer(doc, "P", "Placement", LayerKind::Clip)->placement =
      Placement{"clip-A", "F1", "F2", 0, std::nullopt, 0, 0, std::nullopt, "linear"};
  Editor editor(std::move(doc));
  // Looks the part and its cel up anew at each call, so that no pointer is kept across the op or
  // the undo.
  auto partPixels = [&] {
    ClipP part = findClip(editor.doc(), "clip-A");
    return *(*part->cels.find(celKey("PL", "PF")))->pixels;
  };

  // Calls applyOp directly, since run() watches layer L of the root document and not the part's
  // layer.
  OpResult r = applyOp(editor, J(R"({"op":"applyDeformer","clipId":"clip-A","layerId":"PL","deformerId":"D1"})"));
  ASSERT_TRUE(r.ok) << r.error;
  // On the 2 x 2 part the turn sends (x, y) to (1-y, x). The rows 1 2 and 0 3 become 0 1 and 3 2.
  EXPECT_EQ(partPixels(), (Pixels{0, 1, 3, 2}));
  ASSERT_TRUE(editor.undo());
  EXPECT_EQ(partPixels(), (Pixels{1, 2, 0, 3}));
}

TEST(DeformerLibrary, SaveNamesAndCopiesTheParams) {
  Document doc = canvas(k4x4);
  // Default names depend on how many deformers there already are, so D1 has to go for the
  // numbering to start at 1.
  doc.deformers.clear();
  Editor editor(std::move(doc));
  const std::string params =
      R"({"kind":"puppet","pins":[{"src":{"x":1,"y":2},"dst":{"x":3,"y":4}}],"jitter":{"strength":0.5,"seed":3,"target":"texture","grain":1.5},"extra":1})";
  // The four saves differ only in the name: missing, empty, padded with blanks and null. The
  // unknown field "extra" in the params must not stop any of them.
  OpResult first = run(editor, R"({"op":"saveDeformer","params":)" + params + "}");
  OpResult second = run(editor, R"({"op":"saveDeformer","name":"","params":)" + params + "}");
  OpResult third = run(editor, R"({"op":"saveDeformer","name":" Wave ","params":)" + params + "}");
  OpResult fourth = run(editor, R"({"op":"saveDeformer","name":null,"params":)" + params + "}");
  for (const OpResult* r : {&first, &second, &third, &fourth}) {
    ASSERT_TRUE(r->ok) << r->error;
    EXPECT_EQ(r->changed, 0);
  }
  const auto& library = editor.doc().deformers;
  ASSERT_EQ(library.size(), 4u);
  // The number in a default name is the place in the library, not a count of default names: the
  // third entry has a name of its own, so the fourth is Deformer 4 and not 3. Null counts as
  // missing here, while a name that is only padded is kept untrimmed.
  EXPECT_EQ(library[0].name, "Deformer 1");
  EXPECT_EQ(library[1].name, "Deformer 2");
  EXPECT_EQ(library[2].name, " Wave ");
  EXPECT_EQ(library[3].name, "Deformer 4");
  EXPECT_EQ(first.toJson()["deformerId"], library[0].id);
  // Searching backwards from position 0 can only match at the very start, so this tests for the
  // prefix.
  EXPECT_EQ(library[0].id.rfind("deformer", 0), 0u) << library[0].id;
  EXPECT_NE(library[0].id, library[1].id);
  const DeformerParams& saved = library[0].params;
  EXPECT_EQ(saved.kind, "puppet");
  ASSERT_EQ(saved.pins.size(), 1u);
  EXPECT_EQ(saved.pins[0], (PuppetPin{{1, 2}, {3, 4}}));
  ASSERT_TRUE(saved.jitter.has_value());
  EXPECT_EQ(*saved.jitter, (Jitter{0.5, 3, "texture", 1.5}));
  EXPECT_FALSE(editor.canUndo());

  expectErrors(k4x4, {
      {R"({"op":"saveDeformer","params":{"kind":"mesh","cols":0,"rows":1}})", "invalid mesh size: 0x1"},
      {R"({"op":"saveDeformer","params":{"kind":"rotate","degrees":1,"jitter":{"strength":1,"seed":0,"target":"all","grain":9}}})",
       "jitter.grain must be 0..8"},
      {R"({"op":"saveDeformer","name":7,"params":{"kind":"rotate","degrees":1}})", "name must be a string"},
  });
}

TEST(DeformerLibrary, RenameDuplicateAndDelete) {
  Editor editor(canvas(k4x4));
  ASSERT_TRUE(run(editor, R"({"op":"renameDeformer","deformerId":"D1","name":"  Turn  "})").ok);
  EXPECT_EQ(editor.doc().deformers[0].name, "  Turn  ") << "kept as given";
  ASSERT_TRUE(run(editor, R"({"op":"renameDeformer","deformerId":"D1","name":""})").ok);
  EXPECT_EQ(editor.doc().deformers[0].name, "") << "no default on rename";

  // Gives D1 a name again, because the default name of a copy is built from the source's name.
  ASSERT_TRUE(run(editor, R"({"op":"renameDeformer","deformerId":"D1","name":"Turn"})").ok);
  OpResult copy = run(editor, R"({"op":"duplicateDeformer","deformerId":"D1"})");
  OpResult named = run(editor, R"({"op":"duplicateDeformer","deformerId":"D1","name":"Other"})");
  ASSERT_TRUE(copy.ok && named.ok);
  // A reference to the live list, not a copy, so it also shows the rename made further down.
  const auto& library = editor.doc().deformers;
  ASSERT_EQ(library.size(), 3u);
  EXPECT_EQ(library[1].name, "Turn copy");
  EXPECT_EQ(library[2].name, "Other");
  EXPECT_EQ(copy.toJson()["deformerId"], library[1].id);
  EXPECT_NE(library[1].id, "D1");
  EXPECT_EQ(library[1].params, library[0].params);

  // Renaming the copy leaves the source alone; deleting the source keeps the copies.
  ASSERT_TRUE(run(editor, "{\"op\":\"renameDeformer\",\"deformerId\":\"" + library[1].id + "\",\"name\":\"B\"}").ok);
  EXPECT_EQ(library[0].name, "Turn");
  ASSERT_TRUE(run(editor, R"({"op":"deleteDeformer","deformerId":"D1"})").ok);
  ASSERT_EQ(editor.doc().deformers.size(), 2u);
  EXPECT_EQ(editor.doc().deformers[0].name, "B");
  EXPECT_FALSE(editor.canUndo());

  // The id is checked before the name: an unknown id with the name 3 reports the id. A rename
  // insists on a string and refuses null, which saveDeformer accepts.
  expectErrors(k4x4, {
      {R"({"op":"renameDeformer","deformerId":"D1"})", "name must be a string"},
      {R"({"op":"renameDeformer","deformerId":"D1","name":null})", "name must be a string"},
      {R"({"op":"renameDeformer","deformerId":"x","name":3})", "unknown deformer: x"},
      {R"({"op":"duplicateDeformer","deformerId":"D1","name":["a"]})", "name must be a string"},
      {R"({"op":"deleteDeformer"})", "unknown deformer: undefined"},
  });
}

TEST(DeformerLibrary, FailedTransactionRestoresTheList) {
  Editor editor(canvas(k4x4));
  const std::vector<Deformer> before = editor.doc().deformers;
  // The first two ops succeed and have already changed the list when the third fails at index 2,
  // counted from 0. The whole list is compared, so both the added entry and D1's new name must be
  // gone again.
  TransactionResult r = applyOps(editor, J(R"([
      {"op":"saveDeformer","params":{"kind":"rotate","degrees":10}},
      {"op":"renameDeformer","deformerId":"D1","name":"X"},
      {"op":"deleteDeformer","deformerId":"nope"}])"));
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.failedIndex, 2);
  EXPECT_EQ(editor.doc().deformers, before);
}

TEST(DeformerLibrary, ResolveDeformerParamsForOtherOps) {
  const Document doc = canvas(k4x4);
  const OpJson id = "D1";
  const OpJson params = J(rotateParams(30));
  // A null pointer means that the argument was not given. The result holds either the params or a
  // message, and the tests read it with value() or error() accordingly.
  auto saved = resolveDeformerParams(doc, &id, nullptr);
  ASSERT_TRUE(saved.has_value());
  EXPECT_EQ(saved.value(), doc.deformers[0].params);
  auto given = resolveDeformerParams(doc, nullptr, &params);
  ASSERT_TRUE(given.has_value());
  EXPECT_EQ(given.value().degrees, 30);
  EXPECT_EQ(resolveDeformerParams(doc, &id, &params).error(),
            "provide either deformerId or params, not both");
  EXPECT_EQ(resolveDeformerParams(doc, nullptr, nullptr).error(),
            "need deformerId or params");
}

TEST(WarpPixelOps, TheJitterReachesEveryInlineWarp) {
  // Neighbouring pixels always differ, so even a displacement by one pixel is visible.
  const Rows checker = {"12121212", "21212121", "12121212", "21212121",
                        "12121212", "21212121", "12121212", "21212121"};
  // Three corners rest and the bottom-right one moves from (8,8) to (7,6). The picture is thus
  // bent and not merely shifted.
  const std::string pull = pt(0, 0) + "," + pt(8, 0) + "," + pt(0, 8) + "," + pt(7, 6);
  std::string bezier = bezierMeshJson(8, 8, 0, 0);
  // The first match is the bottom-right anchor, since the anchors come before the edges and the
  // handles lie at thirds. If pt() spelled the point differently from bezierMeshJson(), find would
  // return npos and replace would throw.
  bezier.replace(bezier.find(pt(8, 8)), pt(8, 8).size(), pt(7, 6));
  // Each op lacks its last closing brace, so that warped() can append a jitter or nothing and then
  // close it.
  const std::vector<std::string> ops = {
      R"({"op":"meshWarpLayer","layerId":"L","mesh":{"cols":1,"rows":1,"points":[)" + pull + "]}",
      R"({"op":"bezierMeshWarpLayer","layerId":"L","mesh":)" + bezier,
      R"({"op":"puppetWarpLayer","layerId":"L","pins":[{"src":{"x":0,"y":0},"dst":{"x":0,"y":0}},{"src":{"x":8,"y":8},"dst":{"x":7,"y":6}}])",
      R"({"op":"freeTransformLayer","layerId":"L","corners":[{"x":0,"y":0},{"x":8,"y":0},{"x":7,"y":6},{"x":0,"y":8}])",
  };
  auto warped = [&](const std::string& op, const std::string& jitter) {
    Editor editor(canvas(checker));
    OpResult r = run(editor, op + jitter + "}");
    EXPECT_TRUE(r.ok) << op << ": " << r.error;
    return rowsOf(editor.doc());
  };
  for (const std::string& op : ops) {
    const Rows plain = warped(op, "");
    EXPECT_NE(warped(op, R"(,"jitter":{"strength":1,"seed":3,"target":"all","grain":0})"), plain) << op;
    // Strength 0 must equal having no jitter at all, whatever the seed. This jitter also leaves
    // out grain, which must be accepted.
    EXPECT_EQ(warped(op, R"(,"jitter":{"strength":0,"seed":3,"target":"all"})"), plain) << op;
  }
}

}  // namespace warp_ops_test
