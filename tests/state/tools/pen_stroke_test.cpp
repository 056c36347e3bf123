/*
 * Tests freehand drawing by feeding samples to a stroke and reading back the pixels, the undo
 * steps and the callbacks it fired. A stroke runs from startStroke through setPixel calls to
 * endStroke; samples write to the cel as they come, apart from a cell the pixel-perfect filter
 * holds back, and the end turns them into one history entry. The Strokes fixture owns the editor
 * and the tool state, and the pen reads that state anew while drawing, so a test can change
 * colour, frame or selection between two calls.
 */
#include "editor/state/tools/pen_stroke.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "editor/core/animation/tween_span.h"
#include "editor/core/colour/color.h"
#include "editor/core/colour/palette.h"
#include "editor/ops/apply_op.h"
#include "editor/ops/commit_pixels.h"
#include "editor/ops/op_result_fields.h"
#include "editor/state/tools/tool_options.h"
#include "tests/support/document_builder.h"
#include "tests/support/equal_image.h"

using namespace dad;

namespace {

const Color kRed = packRgba(255, 0, 0);
const Color kGreen = packRgba(0, 255, 0);
const Color kBlue = packRgba(0, 0, 255);

// A canvas with one layer "L" over frames F1..F3 and the palette
// transparent, red, green, blue; the state's side of a stroke around it.
struct Strokes {
  Editor editor;
  std::optional<std::string> layer = "L";
  std::string frame = "F1";
  ToolId tool = ToolId::Pen;
  ToolOptions options;
  std::string color = "#ff0000";
  std::string second = "#0000ff";
  std::optional<std::string> rampId;
  std::optional<Symmetry> symmetry;
  std::optional<std::string> tile;
  Selection selection;
  // Codes given when a stroke is refused, in the order they came; the callback's second argument
  // is dropped.
  std::vector<std::string> edits;
  // Codes the shade and blend inks report about a stroke, such as "shifted" or "blendPaletteFull".
  std::vector<std::string> inks;
  std::vector<std::vector<int>> composites;  // the rows each asked for
  // Counts rebuilds of both kinds, so a count above zero with celRefreshes empty means a rebuild
  // that named no single cel.
  int refreshes = 0;
  std::vector<std::string> celRefreshes;  // "layer/frame" of each rebuild told of one cel
  // Declared after the members it is built from, because members are initialised in declaration
  // order. The lambdas capture this, so a Strokes has to stay where it was built: the callbacks of
  // a copy would still write into the original's vectors.
  PenStrokes pen{{editor, layer, frame, tool, options, [this] { return color; },
                  [this] { return second; }, rampId, symmetry, tile, selection,
                  [this](std::string_view code, const std::optional<std::string>&) {
                    edits.emplace_back(code);
                  },
                  [this](std::string_view code) { inks.emplace_back(code); },
                  [this](const std::vector<int>& rows) { composites.push_back(rows); }, [this] { ++refreshes; },
                  [this](const std::string& l, const std::string& f) {
                    ++refreshes;
                    celRefreshes.push_back(l + "/" + f);
                  }},
                 std::nullopt, std::nullopt, {}};

  explicit Strokes(int w = 6, int h = 4) : editor(canvas(w, h)) {}

  // Static because the constructor calls it to initialise editor, when the other members do not
  // exist yet.
  static Document canvas(int w, int h) {
    Document doc = test::emptyDocument(w, h);
    test::addLayer(doc, "L", "Layer 1");
    test::addFrames(doc, {"F1", "F2", "F3"});
    // Only F1 gets a cel. F2 and F3 stay without one until a test links, shares or draws there.
    test::putBlankCel(doc, "L", "F1");
    // The position in this list is the digit that rows() prints and paint() takes: 1 is red, 2
    // green, 3 blue. Tests that replace the palette change what the digits mean.
    doc.palette->colors = {0, kRed, kGreen, kBlue};
    return doc;
  }

  Document& doc() { return editor.doc(); }
  Layer& theLayer() { return *findLayer(doc(), "L"); }
  // Writes straight into the document and not through the history, so steps() is still 0
  // afterwards and an undo never goes back past the painted rows.
  void paint(const std::vector<std::string>& rows) {
    test::putCel(doc(), "L", "F1", test::rowPixels(rows));
  }
  // The cel as rows, '.' for 0 and a digit for an index.
  std::vector<std::string> rows(const std::string& frameId = "F1") {
    std::vector<std::string> out;
    CelP cel = getCel(doc(), "L", frameId);
    for (int y = 0; y < doc().height; ++y) {
      std::string row;
      for (int x = 0; x < doc().width; ++x) {
        // Pixels lie row by row, so (2,1) on a 6 wide canvas is position 8. A cel that does not
        // exist reads as all zero, which makes it look the same as a blank one.
        const int v = cel ? (*cel->pixels)[static_cast<std::size_t>(y * doc().width + x)] : 0;
        // Indices from 10 go on as letters, 10 as 'a' up to 35 as 'z'. Higher ones give no useful
        // character, so a test that needs them has to read the pixels itself.
        row += v == 0 ? '.' : static_cast<char>(v < 10 ? '0' + v : 'a' + v - 10);
      }
      out.push_back(row);
    }
    return out;
  }
  // One complete stroke in which every sample carries the same erase and alt flags. Tests that
  // change state between samples call the three functions themselves.
  void drag(const std::vector<PixelPoint>& points, bool erase = false, bool alt = false) {
    startStroke(pen);
    for (const PixelPoint& p : points) setPixel(pen, p.x, p.y, erase, alt);
    endStroke(pen);
  }
  std::size_t steps() { return editor.undoStack().size(); }
};

using Rows = std::vector<std::string>;

// ---- recording ------------------------------------------------------------------------

// A cel sharing an equal image with an unlinked one (as a file is read) gets its own copy
// before the stroke; the cel linked to it follows it, and undo puts both back.
TEST(PenStroke, AnEqualImageSharedWithAnotherCelIsCopiedFirst) {
  Strokes s;
  test::linkCel(s.doc(), "L", "F1", "F3");
  // F2 shares the image without being linked, so it must not follow the stroke, while the linked
  // F3 must.
  test::shareEqualImage(s.doc(), "L", "F1", "F2");
  s.drag({{0, 0}, {1, 0}});
  EXPECT_EQ(s.rows("F1")[0], "11....");
  EXPECT_EQ(s.rows("F3")[0], "11....");
  EXPECT_EQ(s.rows("F2")[0], "......");
  ASSERT_TRUE(s.editor.undo());
  EXPECT_EQ(s.rows("F1")[0], "......");
  EXPECT_EQ(s.rows("F3")[0], "......");
  // Compares the pointers and not the pixels: after the undo, both linked cels must hold one and
  // the same image again.
  EXPECT_EQ(getCel(s.doc(), "L", "F1")->pixels, getCel(s.doc(), "L", "F3")->pixels);
}

TEST(PenStroke, ADragDrawsJoinedSamplesAsOneUndoStep) {
  Strokes s;
  s.paint({"......", "......", "..3...", "......"});
  startStroke(s.pen);
  setPixel(s.pen, 0, 0);
  setPixel(s.pen, 3, 0);
  setPixel(s.pen, 5, 2);
  EXPECT_TRUE(strokeInProgress(s.pen));
  EXPECT_EQ(s.steps(), 0u) << "nothing is recorded while drawing";
  // The third sample runs from (3,0) through (4,1) to (5,2). Row 0 is not listed for it because
  // (3,0) is already red, so only rows with a changed pixel are shown.
  EXPECT_EQ(s.composites, (std::vector<std::vector<int>>{{0}, {0}, {1, 2}})) << "each sample's rows";
  EXPECT_EQ(s.rows(), (Rows{"1111..", "....1.", "..3..1", "......"}));
  endStroke(s.pen);
  EXPECT_FALSE(strokeInProgress(s.pen));
  ASSERT_EQ(s.steps(), 1u);
  EXPECT_EQ(s.editor.undoStack().back().name, "pixelDelta");
  // The rebuild waits for the end of the stroke; until then the composites alone keep the picture
  // current.
  EXPECT_EQ(s.refreshes, 1);
  EXPECT_EQ(s.celRefreshes, std::vector<std::string>{*s.layer + "/" + s.frame})
      << "the rebuild is told which cel changed";

  ASSERT_TRUE(s.editor.undo());
  EXPECT_EQ(s.rows(), (Rows{"......", "......", "..3...", "......"}));
  ASSERT_TRUE(s.editor.redo());
  EXPECT_EQ(s.rows(), (Rows{"1111..", "....1.", "..3..1", "......"}));
}

TEST(PenStroke, AStrokeThatChangesNothingRecordsNothing) {
  Strokes s;
  s.paint({"11....", "......", "......", "......"});
  const auto revision = s.editor.revision();
  // All the pixels passed are already red. Neither a history entry nor a new revision may come of
  // it, or the document would count as changed.
  s.drag({{0, 0}, {1, 0}, {0, 0}});
  EXPECT_EQ(s.steps(), 0u);
  EXPECT_EQ(s.editor.revision(), revision);
  EXPECT_TRUE(s.composites.empty()) << "nothing written, nothing to show";
  EXPECT_EQ(s.refreshes, 0);
}

TEST(PenStroke, UndoRestoresThePixelsFirstSeenUnderAStrokeThatCrossesItself) {
  Strokes s;
  s.paint({"2.....", "......", "......", "......"});
  startStroke(s.pen);
  setPixel(s.pen, 0, 0);
  // The colour is asked for again during the stroke, so the next sample already draws in blue.
  s.color = "#0000ff";
  setPixel(s.pen, 1, 0);
  setPixel(s.pen, 0, 0);  // back over (0,0) in blue
  endStroke(s.pen);
  EXPECT_EQ(s.rows()[0], "33....");
  // Pixel (0,0) went from 2 to 1 to 3. The undo must bring back the 2 from before the stroke and
  // not the 1 it wrote on its way, so the old value is kept from the first write only, while redo
  // needs the last one.
  ASSERT_TRUE(s.editor.undo());
  EXPECT_EQ(s.rows()[0], "2.....");
  ASSERT_TRUE(s.editor.redo());
  EXPECT_EQ(s.rows()[0], "33....");
}

// Without startStroke, a setPixel call does the whole job itself: it draws, records and rebuilds,
// and asks for no composite of single rows.
TEST(PenStroke, SamplesOutsideAStrokeAreEachTheirOwnStep) {
  Strokes s;
  setPixel(s.pen, 1, 1);
  setPixel(s.pen, 4, 1);  // not joined to the previous call
  EXPECT_EQ(s.rows(), (Rows{"......", ".1..1.", "......", "......"}));
  EXPECT_EQ(s.steps(), 2u);
  EXPECT_EQ(s.refreshes, 2);
  EXPECT_TRUE(s.composites.empty());
  setPixel(s.pen, 1, 1);
  EXPECT_EQ(s.steps(), 2u) << "no change, no step";
}

TEST(PenStroke, AStrokeOverACelATweenReadsRederivesTheSpanInTheSameStep) {
  Strokes s(4, 1);
  auto span = std::make_shared<TweenSpan>();
  span->id = "tween-1";
  span->layerId = "L";
  span->fromFrameId = "F1";
  span->toFrameId = "F3";
  span->path = TweenPath{{{0, 0}, {2, 0}}, false, false};
  s.doc().tweens.push_back(span);
  // Derives the span's cels once before the stroke, outside the history, so that before3 holds a
  // settled F3 to compare the undo with.
  for (auto& c : tweenFollowUps(s.doc(), "L", "F1")) c.apply(s.doc());
  const Rows before3 = s.rows("F3");

  s.frame = "F1";
  s.drag({{0, 0}});
  ASSERT_EQ(s.steps(), 1u);
  // The pixels of F1 and the cels derived from them go into one entry; as two, a single undo would
  // leave F3 showing a pixel that F1 no longer has.
  EXPECT_EQ(s.editor.undoStack().back().name, "pixelDelta+tween");
  EXPECT_TRUE(s.celRefreshes.empty()) << "re-derived spans changed other cels too";
  EXPECT_EQ(s.rows("F3"), (Rows{"..1."})) << "the span's end moves the new pixel by 2";
  ASSERT_TRUE(s.editor.undo());
  EXPECT_EQ(s.rows("F1"), (Rows{"...."}));
  EXPECT_EQ(s.rows("F3"), before3);
}

TEST(PenStroke, ColoursAddedWhileDrawingStayWhenTheStrokeIsUndone) {
  Strokes s;
  s.color = "#123456";
  s.drag({{0, 0}});
  // The colour was not among the four entries, so it was appended as index 4. The pixel goes with
  // the undo, the entry stays.
  ASSERT_EQ(s.doc().palette->colors.size(), 5u);
  EXPECT_EQ(s.rows()[0], "4.....");
  ASSERT_TRUE(s.editor.undo());
  EXPECT_EQ(s.doc().palette->colors.size(), 5u);
  EXPECT_EQ(s.doc().palette->colors[4], parseColor("#123456"));
}

TEST(PenStroke, AFullPaletteMakesAColourThatIsMissingDrawNothing) {
  Strokes s;
  // Fills indices 4 to 255 with green and leaves the first four alone, so blue is still found at
  // index 3 while a new colour has no place left.
  s.doc().palette->colors.resize(256, kGreen);
  s.color = "#123456";
  s.drag({{0, 0}, {3, 0}});
  EXPECT_EQ(s.rows()[0], "......");
  EXPECT_EQ(s.steps(), 0u);
  s.color = "#0000ff";  // already there
  s.drag({{0, 0}});
  EXPECT_EQ(s.rows()[0], "3.....");
}

// ---- starting and ending --------------------------------------------------------------

TEST(PenStroke, ABlockedOrHiddenCelRefusesTheStrokeWithItsFeedback) {
  struct Case {
    const char* what;
    void (*block)(Strokes&);
    const char* code;
  };
  const Case cases[] = {
      {"locked", [](Strokes& s) { s.theLayer().locked = true; }, "drawOnLocked"},
      {"hidden", [](Strokes& s) { s.theLayer().visible = false; }, "drawOnHidden"},
      {"placement", [](Strokes& s) { s.theLayer().kind = LayerKind::Clip; }, "drawOnPlacement"},
      {"locked group",
       [](Strokes& s) {
         // The lock sits on the parent and not on the layer itself, so the check has to look up
         // through parentId.
         test::addLayer(s.doc(), "G", "Group", LayerKind::Group)->locked = true;
         s.theLayer().parentId = "G";
       },
       "drawOnLocked"},
  };
  for (const Case& c : cases) {
    Strokes s;
    c.block(s);
    startStroke(s.pen);
    EXPECT_FALSE(strokeInProgress(s.pen)) << c.what;
    EXPECT_EQ(s.edits, (std::vector<std::string>{c.code})) << c.what;
    // The stroke was refused, yet the caller may still send its samples and its end. Both must do
    // nothing, and the one code from startStroke must stay the only one.
    setPixel(s.pen, 1, 1);
    endStroke(s.pen);
    EXPECT_EQ(s.rows()[1], "......") << c.what;
    EXPECT_EQ(s.steps(), 0u) << c.what;
    EXPECT_EQ(s.edits.size(), 1u) << c.what << ": a sample gives no feedback";
  }
}

TEST(PenStroke, NothingIsDrawnOnAnUnknownLayerOrFrameOrOnAGroup) {
  Strokes s;
  test::addLayer(s.doc(), "G", "Group", LayerKind::Group);
  const std::size_t cels = s.doc().cels.size();
  for (auto [layer, frame] : {std::pair{"nope", "F1"}, {"L", "nope"}, {"G", "F1"}}) {
    s.layer = layer;
    s.frame = frame;
    s.drag({{1, 1}});
    // The same ids again outside a stroke, since a lone sample could otherwise make a cel too.
    setPixel(s.pen, 2, 2);
  }
  EXPECT_EQ(s.doc().cels.size(), cels) << "no cel made for a layer or frame that is not there";
  EXPECT_EQ(s.steps(), 0u);
}

TEST(PenStroke, AMissingCelIsMadeOnTheFirstSample) {
  Strokes s;
  s.frame = "F2";
  ASSERT_FALSE(getCel(s.doc(), "L", "F2"));
  // Drawing on F2 first gives it a cel, which the undo check reads as blank rows whether the cel
  // itself stays or goes.
  s.drag({{2, 1}});
  EXPECT_EQ(s.rows("F2")[1], "..1...");
  ASSERT_TRUE(s.editor.undo());
  EXPECT_EQ(s.rows("F2")[1], "......");
}

TEST(PenStroke, ALineStrokeJoinsTheEndOfThePreviousStroke) {
  Strokes s;
  s.options.pixelPerfect = true;
  s.drag({{2, 2}});
  // The flag makes the first sample join to the end the last stroke left at (2,2). The line to
  // (5,1) takes (2,2), (3,2), (4,1) and (5,1).
  startStroke(s.pen, true);
  setPixel(s.pen, 5, 1);
  // Drawn at once: the joining segment is not held back by the pixel-perfect filter.
  EXPECT_EQ(s.rows(), (Rows{"......", "....11", "..11..", "......"}));
  endStroke(s.pen);
  EXPECT_EQ(s.steps(), 2u);
  // Takes away the joining line only. The dot at (2,2) was there before the second stroke, so it
  // belongs to the first step.
  ASSERT_TRUE(s.editor.undo());
  EXPECT_EQ(s.rows(), (Rows{"......", "......", "..1...", "......"}));
}

TEST(PenStroke, ALineStartsFreshWithoutAUsableStrokeEnd) {
  struct Case {
    const char* what;
    void (*prepare)(Strokes&);
  };
  // Each case leaves an end that must not be joined to, or none. A line from (0,3) to (5,1) would
  // cross row 2, so an empty row 2 shows that the stroke began at its own sample.
  const Case cases[] = {
      {"no previous stroke", [](Strokes&) {}},
      {"forgotten after a resize",
       [](Strokes& s) {
         s.drag({{0, 3}});
         forgetStrokeEnd(s.pen);
       }},
      {"not a brush tool",
       [](Strokes& s) {
         s.drag({{0, 3}});
         s.tool = ToolId::Line;
       }},
      {"another document's stroke",
       [](Strokes& s) {
         // Static so that the address kept in lastEnd still belongs to a living editor after the
         // lambda returns. The end lies on the canvas, so only the different editor rules it out.
         static Editor other(createDocument(6, 4));
         s.pen.lastEnd = StrokeEnd{&other, 0, 3};
       }},
      {"off the canvas now",
       [](Strokes& s) { s.pen.lastEnd = StrokeEnd{&s.editor, 6, 3}; }},
  };
  for (const Case& c : cases) {
    Strokes s;
    c.prepare(s);
    startStroke(s.pen, true);
    setPixel(s.pen, 5, 1);
    endStroke(s.pen);
    EXPECT_EQ(s.rows()[1], ".....1") << c.what;
    EXPECT_EQ(s.rows()[2], "......") << c.what;
  }
}

TEST(PenStroke, ADroppedStrokeIsNotRecordedAndLeavesNoEnd) {
  Strokes s;
  startStroke(s.pen);
  setPixel(s.pen, 1, 1);
  // Gives up the stroke without a history entry. The endStroke after it then finds nothing to
  // finish, and with no end kept, a later line stroke starts fresh.
  dropStroke(s.pen);
  EXPECT_FALSE(strokeInProgress(s.pen));
  endStroke(s.pen);
  EXPECT_EQ(s.steps(), 0u);
  EXPECT_FALSE(s.pen.lastEnd.has_value());
}

TEST(PenStroke, ChangingTheActiveCelEndsTheStrokeOnTheCelItBegan) {
  Strokes s;
  s.frame = "F1";
  startStroke(s.pen);
  setPixel(s.pen, 0, 0);
  s.frame = "F2";
  // The sample finds another active cel, so the stroke on F1 is closed and recorded first and a
  // new one starts on F2. Hence two steps, of which the undo takes back F2's.
  setPixel(s.pen, 1, 0);
  endStroke(s.pen);
  EXPECT_EQ(s.rows("F1")[0], "1.....");
  EXPECT_EQ(s.rows("F2")[0], ".1....") << "a new stroke, not joined to the old cel's sample";
  ASSERT_EQ(s.steps(), 2u);
  ASSERT_TRUE(s.editor.undo());
  EXPECT_EQ(s.rows("F2")[0], "......");
  EXPECT_EQ(s.rows("F1")[0], "1.....");
}

TEST(PenStroke, ACanvasResizedUnderTheStrokeKeepsTheHistorySound) {
  Strokes s;
  s.paint({"......", "..2...", "......", "......"});
  startStroke(s.pen);
  setPixel(s.pen, 5, 0);  // position 5, which is (2,1) on a 3 x 3 canvas
  // Resizing in the middle of a stroke makes the positions noted so far useless: restoring
  // position 5 to its old 0 on the smaller canvas would wipe the green pixel at (2,1).
  ASSERT_TRUE(applyOp(s.editor, {{"op", "resizeCanvas"},
                                 {"width", 3},
                                 {"height", 3},
                                 {"offsetX", 0},
                                 {"offsetY", 0}})
                  .ok);
  // The line from (5,0) runs through (4,0), (3,1), (2,1) and (1,2) to (0,2). The first three cells
  // are off the 3 x 3 canvas, the last three are drawn.
  setPixel(s.pen, 0, 2);  // joined to (5,0), now off the canvas
  endStroke(s.pen);
  EXPECT_EQ(s.rows(), (Rows{"...", "..1", "11."}));
  // One step for the resize and one for the samples after it. The sample before it has no step of
  // its own.
  ASSERT_EQ(s.steps(), 2u);
  ASSERT_TRUE(s.editor.undo());
  EXPECT_EQ(s.rows(), (Rows{"...", "..2", "..."})) << "only the samples after the resize";
  ASSERT_TRUE(s.editor.undo());
  EXPECT_EQ(s.rows(), (Rows{".....1", "..2...", "......", "......"}))
      << "the earlier sample is part of what the resize kept";
}

// ---- where samples land -------------------------------------------------------------------

TEST(PenStroke, PixelPerfectDropsTheCornerOfASteppedDrag) {
  for (bool perfect : {true, false}) {
    Strokes s;
    s.options.pixelPerfect = perfect;
    startStroke(s.pen);
    // The samples (0,0) and (1,1) already touch at a corner, so the filter leaves out (1,0)
    // between them. It can only tell once the third sample is known, which is why the newest cell
    // is held back.
    setPixel(s.pen, 0, 0);
    setPixel(s.pen, 1, 0);
    setPixel(s.pen, 1, 1);
    endStroke(s.pen);
    const Rows drawn = perfect ? Rows{"1.....", ".1....", "......", "......"}
                               : Rows{"11....", ".1....", "......", "......"};
    EXPECT_EQ(s.rows(), drawn);
  }
}

TEST(PenStroke, TheHeldBackCellIsDrawnWithTheFlagsOfItsSample) {
  Strokes s;
  s.options.pixelPerfect = true;
  s.paint({"222...", "......", "......", "......"});
  startStroke(s.pen);
  for (int x = 0; x < 3; ++x) setPixel(s.pen, x, 0, true);
  EXPECT_EQ(s.rows()[0], "..2...") << "the newest cell waits for the next sample";
  // Ending the stroke draws the cell still waiting. It has to remember its erase flag, or (2,0)
  // would turn red here.
  endStroke(s.pen);
  EXPECT_EQ(s.rows()[0], "......") << "erased, as its sample asked";
}

TEST(PenStroke, PixelPerfectFiltersOnlyThePen) {
  Strokes s;
  s.options.pixelPerfect = true;
  s.tool = ToolId::Eraser;
  s.paint({"222...", "222...", "......", "......"});
  // The same corner as for the pen, but (1,0) is erased along with the rest although the option is
  // on.
  s.drag({{0, 0}, {1, 0}, {1, 1}});
  EXPECT_EQ(s.rows(), (Rows{"..2...", "2.2...", "......", "......"}));
}

TEST(PenStroke, BrushesWrapAroundTheCanvasOnlyWhereWrapModeSaysSo) {
  struct Case {
    std::optional<std::string> tile;
    Rows rows;
  };
  const Case cases[] = {
      {std::nullopt, {"11....", "1.....", "......", "......"}},
      {"both", {"11...1", "1.....", "......", "1....."}},
      {"x", {"11...1", "1.....", "......", "......"}},
      {"y", {"11....", "1.....", "......", "1....."}},
  };
  for (const Case& c : cases) {
    Strokes s;
    s.tile = c.tile;
    // A round brush of size 3 is a plus of five cells. At (0,0) its left cell falls on x = -1 and
    // its upper one on y = -1, which wrap to column 5 and row 3 if that axis is tiled.
    s.options.brushes.pen = sizedBrush(BrushKind::Round, 3);
    s.drag({{0, 0}});
    EXPECT_EQ(s.rows(), c.rows) << c.tile.value_or("bounded");
  }
}

TEST(PenStroke, ASampleOffABoundedAxisDrawsNothingAndAWrappedOneWraps) {
  Strokes s;
  s.options.brushes.pen = sizedBrush(BrushKind::Square, 3);
  s.drag({{-1, 1}});
  EXPECT_EQ(s.rows(), (Rows{"......", "......", "......", "......"}))
      << "the brush would reach the canvas, but the sample is off it";
  s.tile = "x";
  s.options.brushes.pen = sizedBrush(BrushKind::Round, 1);
  // The line is drawn from -1 through 0 to 1 before wrapping, so only -1 turns into column 5.
  // Wrapping the sample first would join 5 to 1 across the whole row.
  s.drag({{-1, 1}, {1, 1}});
  EXPECT_EQ(s.rows(), (Rows{"......", "11...1", "......", "......"}));
}

TEST(PenStroke, SymmetryPaintsEveryImageOfTheBrush) {
  Strokes s;
  // On a 6 x 4 canvas x mirrors to 5 - x and y to 3 - y, so (0,0) is also painted at (5,0), (0,3)
  // and (5,3).
  s.symmetry = Symmetry{6, 4, {"x", "y"}};
  s.drag({{0, 0}, {1, 0}});
  EXPECT_EQ(s.rows(), (Rows{"11..11", "......", "......", "11..11"}));
  EXPECT_EQ(s.composites.front(), (std::vector<int>{0, 3})) << "the mirrored row is shown too";
}

TEST(PenStroke, TheSelectionLimitsEveryWrite) {
  Strokes s;
  // Entries are "x,y" keys. The one that does not parse and the one off the canvas are passed
  // over, and the other two still count.
  s.selection = {"1,0", "2,0", "junk", "9,9"};
  startStroke(s.pen);
  setPixel(s.pen, 0, 0);
  setPixel(s.pen, 5, 0);
  s.selection = {"4,0"};  // a new selection counts from the next sample on
  // The way back from (5,0) to (0,0) crosses the whole row, but only (4,0) may be written now.
  // What the old selection let through stays.
  setPixel(s.pen, 0, 0);
  endStroke(s.pen);
  EXPECT_EQ(s.rows()[0], ".11.1.");

  Strokes none;
  // Not the same as an empty selection, which sets no limit: this one has an entry, so it must not
  // fall back to drawing everywhere.
  none.selection = {"junk"};
  none.drag({{0, 0}});
  EXPECT_EQ(none.rows()[0], "......") << "a selection with no cell on the canvas selects nothing";
}

TEST(PenStroke, AnAlphaLockedLayerKeepsItsCoverage) {
  Strokes s;
  s.theLayer().alphaLocked = true;
  s.paint({"22....", "......", "......", "......"});
  // Columns 2 and 3 are transparent and stay so, since a locked layer may neither gain nor lose
  // covered pixels. Erasing would lose some, so it has no effect at all.
  s.drag({{0, 0}, {3, 0}});
  EXPECT_EQ(s.rows()[0], "11....") << "the pen recolours only what is there";
  s.tool = ToolId::Eraser;
  s.drag({{0, 0}, {3, 0}});
  EXPECT_EQ(s.rows()[0], "11....") << "the eraser changes nothing";
  s.tool = ToolId::Pen;
  s.drag({{0, 0}}, true);
  EXPECT_EQ(s.rows()[0], "11....") << "nor does the pen's alternate button";
}

TEST(PenStroke, TheEraserAndTheAlternateButtonWriteTransparent) {
  Strokes s;
  s.paint({"222222", "......", "......", "......"});
  s.tool = ToolId::Eraser;
  s.options.brushes.eraser = sizedBrush(BrushKind::Square, 3);
  // The 3 x 3 square around (1,1) covers columns 0 to 2 of rows 0 to 2, so row 0 keeps its right
  // half.
  s.drag({{1, 1}});
  EXPECT_EQ(s.rows()[0], "...222");
  s.tool = ToolId::Pen;
  s.drag({{4, 0}, {5, 0}}, true);
  EXPECT_EQ(s.rows()[0], "...2..");
}

TEST(PenStroke, OtherToolsDrawSinglePixelsInTheDrawingColour) {
  Strokes s;
  s.tool = ToolId::Line;
  // The pen's brush and ink are set to show that the line tool ignores both: a square of 3 would
  // have reached row 1, and dithering would have left gaps.
  s.options.brushes.pen = sizedBrush(BrushKind::Square, 3);
  s.options.inks.inks.pen = Ink::Dither;
  s.drag({{0, 0}, {3, 0}});
  EXPECT_EQ(s.rows(), (Rows{"1111..", "......", "......", "......"}));
}

// ---- brushes and inks ---------------------------------------------------------------------

TEST(PenStroke, AColourBrushPaintsItsCellsInTheirOwnColours) {
  Strokes s;
  s.options.customBrushes = {{"brush-1", "B", 3, 1, {"#00ff00", std::nullopt, "#abcdef"}}};
  s.options.brushes.pen = brushReference("brush-1", BrushMode::Colors);
  // The brush is 3 wide, so its centre is cell 1 and the cells land on x = 1, 2 and 3. The empty
  // middle cell leaves the canvas alone, and #abcdef joins the palette as index 4.
  s.drag({{2, 1}});
  EXPECT_EQ(s.rows()[1], ".2.4..") << "cells around the centre (w >> 1)";
  EXPECT_EQ(s.doc().palette->colors[4], parseColor("#abcdef"));

  s.options.brushes.pen = brushReference("brush-1", BrushMode::Mask);
  s.drag({{2, 2}});
  EXPECT_EQ(s.rows()[2], ".1.1..") << "a mask brush paints its shape in the drawing colour";

  s.options.brushes.pen = brushReference("brush-1", BrushMode::Colors);
  s.doc().palette->colors.resize(256, kBlue);
  s.options.customBrushes[0].cells[0] = "#fedcba";
  // The third cell's #abcdef is still at index 4 and could be drawn, but the colours of all cells
  // are settled before any is written, so no half brush appears.
  s.drag({{2, 3}});
  EXPECT_EQ(s.rows()[3], "......") << "one cell colour that cannot be added stops the sample";
}

TEST(PenStroke, TheDitherInkAlternatesWithTheSecondColourOrNothing) {
  Strokes s;
  s.options.inks.inks.pen = Ink::Dither;
  s.options.inks.pattern = "d12";
  s.paint({"......", "222222", "......", "......"});
  s.drag({{0, 0}, {5, 0}});
  // Row 1 starts with a pixel left alone where row 0 starts with an inked one. The pattern goes by
  // the place on the canvas and not by where the stroke began, so separate strokes fit together.
  s.drag({{0, 1}, {5, 1}});
  EXPECT_EQ(s.rows()[0], "1.1.1.");
  EXPECT_EQ(s.rows()[1], "212121") << "without a second colour the other pixels stay";
  s.options.inks.ditherBg = DitherBg::Bg;
  s.drag({{0, 2}, {5, 2}});
  EXPECT_EQ(s.rows()[2], "131313");
}

TEST(PenStroke, TheShadeInkShiftsAlongTheRampOncePerStroke) {
  Strokes s;
  s.doc().palette->colors = {0, packRgba(0, 0, 0), packRgba(128, 128, 128), packRgba(255, 255, 255),
                             kRed};
  s.doc().ramps.push_back({"ramp-1", "grey", {1, 2, 3}, std::nullopt});
  s.rampId = "ramp-1";
  s.options.inks.inks.pen = Ink::Shade;
  s.options.inks.shadeDir = ShadeDir::Darker;
  s.paint({"3332..", "......", "......", "......"});
  // Passes the row three times. Without the limit of one shift per pixel, a 3 would go on from 2
  // to 1 on the way back.
  s.drag({{0, 0}, {3, 0}, {0, 0}, {3, 0}});
  EXPECT_EQ(s.rows()[0], "2221..") << "each pixel at most once, however often passed";
  EXPECT_EQ(s.inks, (std::vector<std::string>{"shifted"}));

  s.inks.clear();
  // A new stroke may shift the pixel again. The alt flag turns Darker into lighter, so index 2
  // goes back to 3.
  s.drag({{0, 0}}, false, true);
  EXPECT_EQ(s.rows()[0], "3221..") << "the modifier shifts the other way";
  EXPECT_EQ(s.inks, (std::vector<std::string>{"shifted"}));
}

TEST(PenStroke, TheShadeInkReportsStrokesThatChangedNothing) {
  struct Case {
    const char* what;
    const char* row;
    ShadeDir dir;
    bool alt;
    std::vector<std::string> feedback;
  };
  // The clamp code names the end that was hit after alt is applied, so Darker with alt on the
  // lightest entry reports clampedLight. Indices that are not in the ramp, transparent 0 among
  // them, report outside.
  const Case cases[] = {
      {"already darkest", "11....", ShadeDir::Darker, false, {"clampedDark"}},
      {"already lightest", "33....", ShadeDir::Lighter, false, {"clampedLight"}},
      {"lightest, darker turned", "33....", ShadeDir::Darker, true, {"clampedLight"}},
      {"off the ramp", "44....", ShadeDir::Darker, false, {"outside"}},
      {"transparent", "......", ShadeDir::Darker, false, {"outside"}},
  };
  for (const Case& c : cases) {
    Strokes s;
    s.doc().palette->colors = {0, packRgba(0, 0, 0), packRgba(128, 128, 128),
                               packRgba(255, 255, 255), kRed};
    s.doc().ramps.push_back({"ramp-1", "grey", {1, 2, 3}, std::nullopt});
    s.rampId = "ramp-1";
    s.options.inks.inks.pen = Ink::Shade;
    s.options.inks.shadeDir = c.dir;
    s.paint({c.row, "......", "......", "......"});
    s.drag({{0, 0}, {1, 0}}, false, c.alt);
    EXPECT_EQ(s.rows()[0], c.row) << c.what;
    EXPECT_EQ(s.steps(), 0u) << c.what;
    EXPECT_EQ(s.inks, c.feedback) << c.what;
  }
}

TEST(PenStroke, TheShadeInkFollowsARampThatGetsDarkerTowardItsEnd) {
  Strokes s;
  s.doc().palette->colors = {0, packRgba(255, 255, 255), packRgba(128, 128, 128),
                             packRgba(0, 0, 0)};
  s.doc().ramps.push_back({"ramp-1", "grey", {1, 2, 3}, std::nullopt});
  s.rampId = "ramp-1";
  s.options.inks.inks.pen = Ink::Shade;
  s.paint({"12....", "......", "......", "......"});
  // The entries run from white to black here, so a darker shade means a step toward the end: 1
  // becomes 2 and 2 becomes 3. The direction comes from the colours and not from the order of the
  // list.
  s.drag({{0, 0}, {1, 0}});
  EXPECT_EQ(s.rows()[0], "23....");
}

TEST(PenStroke, ThePenInksFallBackToSolidWithoutWhatTheyNeed) {
  Strokes shade;
  shade.options.inks.inks.pen = Ink::Shade;
  // No ramp has this id, so there is nothing to shift along. The pen then draws plain red and
  // gives no shade feedback.
  shade.rampId = "ramp-gone";
  shade.drag({{0, 0}});
  EXPECT_EQ(shade.rows()[0], "1.....");
  EXPECT_TRUE(shade.inks.empty());

  Strokes blend;
  blend.options.inks.inks.pen = Ink::Blend;
  blend.color = "#00ff00";  // opaque
  blend.drag({{0, 0}});
  EXPECT_EQ(blend.rows()[0], "2.....");
}

TEST(PenStroke, TheBlendInkCompositesOverEachPixelOnce) {
  Strokes s;
  s.options.inks.inks.pen = Ink::Blend;
  s.color = "#0000ff80";
  s.paint({"11....", "......", "......", "......"});
  // The second pass over (0,0) must not blend again. It would mix blue into index 4 and need
  // further palette entries, which the count of 6 rules out.
  s.drag({{0, 0}, {2, 0}, {0, 0}});
  const Palette& palette = *s.doc().palette;
  ASSERT_EQ(palette.colors.size(), 6u);
  EXPECT_EQ(palette.colors[4], blendOver(parseColor("#0000ff80"), kRed));
  EXPECT_EQ(palette.colors[5], parseColor("#0000ff80")) << "over transparent: the colour itself";
  EXPECT_EQ(s.rows()[0], "445...");
  EXPECT_TRUE(s.inks.empty());
}

TEST(PenStroke, TheBlendInkSkipsPixelsWhoseColourDoesNotFit) {
  Strokes s;
  s.options.inks.inks.pen = Ink::Blend;
  s.color = "#0000ff80";
  s.doc().palette->colors.resize(255, kGreen);
  // The palette is now full, but it already holds the blend over red. That pixel can be drawn
  // without a new entry, while the colour over transparent would need one.
  s.doc().palette->colors.push_back(blendOver(parseColor("#0000ff80"), kRed));  // index 255
  s.paint({"1.1...", "......", "......", "......"});
  s.drag({{0, 0}, {2, 0}});
  // Read directly because rows() has no readable character for index 255.
  const Pixels& px = *getCel(s.doc(), "L", "F1")->pixels;
  EXPECT_EQ(px[0], 255);
  EXPECT_EQ(px[1], 0) << "the blend over transparent has no room";
  EXPECT_EQ(px[2], 255);
  EXPECT_EQ(s.inks, (std::vector<std::string>{"blendPaletteFull"}));
  // A pixel without room is skipped by itself and the rest of the stroke still counts, unlike a
  // colour brush, where one such colour stops the whole sample.
  EXPECT_EQ(s.steps(), 1u);
}

}  // namespace
