// The part ops through applyOp: making parts, placements, baking, detaching, resizing
// and renaming, with their checks and undo steps.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "editor/core/model/clip_ops_support.h"
#include "editor/core/model/command.h"
#include "editor/core/render/composite.h"
#include "editor/core/model/document.h"
#include "editor/core/model/editor.h"
#include "editor/ops/apply_op.h"
#include "editor/ops/op_result_fields.h"
#include "editor/ops/part_ops.h"
#include "tests/support/document_builder.h"

namespace part_ops_test {

using namespace dad;

namespace {

// Ops are written as raw JSON text so that the tests can also pass missing fields and values of
// the wrong type, which a typed builder would not let through.
OpJson J(const std::string& text) { return OpJson::parse(text); }

using Dots = std::vector<std::array<int, 3>>;  // x, y, palette index

using test::addLayer;
using test::linkCel;

// A new canvas-sized image holding the dots (rows `width` wide), as the cel of layer/frame.
template <class Stack>
CelP paint(Stack& stack, int width, const std::string& layer, const std::string& frame,
           const Dots& dots) {
  CelP cel = test::putBlankCel(stack, layer, frame);
  // A dot lands at row-major index y * width + x, so (5,7) in a 12-wide image is 7 * 12 + 5 = 89.
  // The width must be that of the stack being painted (12 for the stage, 2 for clip-A), and dots
  // have to lie inside the image because the index is not checked.
  for (const auto& [x, y, v] : dots)
    (*cel->pixels)[static_cast<std::size_t>(y * width + x)] = static_cast<std::uint8_t>(v);
  return cel;
}

// Leaves phase, repeat, easing and path at their defaults. Comparing a whole placement with one
// built here therefore also checks that an op did not touch those four.
Placement placementOf(const std::string& clip, const std::string& from, const std::string& to, int x,
                      int y) {
  Placement p;
  p.clipId = clip;
  p.fromFrameId = from;
  p.toFrameId = to;
  p.x = x;
  p.y = y;
  return p;
}

// A 12x10 document with frames F1..F5 (durations 100, 110, ...), bottom to top:
//   L0 "Back"        a cel on F1 only
//   L1 "Hero"        dots spanning 3x2 at (5,7) on F2, F3, F4; F3 and F4 linked
//   G  "Group"       a group holding C1 "Child" (a dot on F3)
//   LG "Locked"      a locked group holding LC "Locked child" (a dot on F3)
//   B  "Base", K "Clipped" (clipped to Base), each a dot on F3
//   T  "Tweened"     a dot on F2, with a wave span tween-1 over F1..F3
//   P  "Placed"      places clip-A over F1..F5 at (1,1)
// clip-A "A": 2x2, frames PF1, PF2, layer PL with [1,0,0,0] and [0,2,0,0].
Document partsDocument() {
  Document doc = test::emptyDocument(12, 10);
  doc.palette->colors = {0, 0xff0000ffu, 0x00ff00ffu, 0x0000ffffu};
  // 90 + 10 * i gives each frame its own duration, from 100 for F1 to 140 for F5, so a frame
  // copied into a part can be matched to its source by duration.
  for (int i = 1; i <= 5; ++i) test::addFrame(doc, "F" + std::to_string(i), 90.0 + 10 * i);
  addLayer(doc, "L0", "Back");
  paint(doc, 12, "L0", "F1", {{0, 0, 3}});
  addLayer(doc, "L1", "Hero");
  paint(doc, 12, "L1", "F2", {{5, 7, 1}, {7, 8, 2}});
  // The dots differ from F2's but reach the same extremes, x 5..7 and y 7..8. The paper cut from
  // Hero is thus 3x2 at (5,7) whether the range holds F2, F3 or both.
  paint(doc, 12, "L1", "F3", {{6, 7, 2}, {7, 8, 1}, {5, 8, 1}});
  linkCel(doc, "L1", "F3", "F4");
  addLayer(doc, "G", "Group", LayerKind::Group);
  addLayer(doc, "C1", "Child", LayerKind::Image, "G");
  paint(doc, 12, "C1", "F3", {{2, 2, 1}});
  // The lock sits on the group and not on LC, so a refusal that names "Locked child" shows that a
  // lock counts for the layers inside a locked group too.
  addLayer(doc, "LG", "Locked", LayerKind::Group)->locked = true;
  addLayer(doc, "LC", "Locked child", LayerKind::Image, "LG");
  paint(doc, 12, "LC", "F3", {{1, 1, 1}});
  addLayer(doc, "B", "Base");
  paint(doc, 12, "B", "F3", {{3, 3, 3}});
  // K stands directly above B and paints the same pixel (3,3) with another colour. Swapping the
  // two would change the picture, which is what the stacking test relies on.
  addLayer(doc, "K", "Clipped")->clipped = true;
  paint(doc, 12, "K", "F3", {{3, 3, 1}});
  addLayer(doc, "T", "Tweened");
  paint(doc, 12, "T", "F2", {{9, 1, 2}});
  auto span = std::make_shared<TweenSpan>();
  span->id = "tween-1";
  span->layerId = "T";
  span->fromFrameId = "F1";
  span->toFrameId = "F3";
  span->wave = Wave{};
  doc.tweens.push_back(span);
  // The placement holds clip-A's id as text, so it can be set before the part is added below; both
  // exist by the time the document is returned.
  addLayer(doc, "P", "Placed", LayerKind::Clip)->placement = placementOf("clip-A", "F1", "F5", 1, 1);

  Clip& clip = *test::addClip(doc, "clip-A", "A", 2, 2);
  test::addFrames(clip, {"PF1", "PF2"});
  addLayer(clip, "PL", "Part layer");
  paint(clip, 2, "PL", "PF1", {{0, 0, 1}});
  // Both dots of the part lie in row 0, so its visible content is 2x1 although its paper is 2x2.
  // The nested part test counts on that difference.
  paint(clip, 2, "PL", "PF2", {{1, 0, 2}});
  return doc;
}

// Everything an op may change, as text, so that "unchanged" is one comparison.
std::string dump(const Document& doc);

// Writes one line per layer in stack order, so a changed order shows as well as a changed field.
// An absent repeat prints as -1, which cannot be mistaken for a count because counts start at 1.
// Of an outline the width is written and of a path the number of points; tests about their other
// details compare the fields directly.
void dumpLayers(std::ostringstream& out, const std::vector<LayerP>& layers) {
  for (const auto& l : layers) {
    out << " layer " << l->id << " '" << l->name << "' k" << static_cast<int>(l->kind)
        << " parent=" << l->parentId.value_or("-") << " lock=" << l->locked << " clip=" << l->clipped
        << " vis=" << l->visible << " label=" << l->label.value_or("-");
    if (l->outline) out << " outline=" << l->outline->width;
    if (const auto& p = l->placement) {
      out << " place=" << p->clipId << ":" << p->fromFrameId << ".." << p->toFrameId << " ph" << p->phase
          << " rep" << p->repeat.value_or(-1) << " @" << p->x << "," << p->y << " " << p->easing
          << " path=" << (p->path ? p->path->points.size() : 0);
    }
    out << "\n";
  }
}

void dumpFrames(std::ostringstream& out, const std::vector<FrameP>& frames) {
  for (const auto& f : frames) {
    out << " frame " << f->id << " " << f->durationMs;
    if (f->layerOrder)
      for (const auto& id : *f->layerOrder) out << " " << id;
    out << "\n";
  }
}

// Sorted: undoing a removal puts cels back at the end of the map.
void dumpCels(std::ostringstream& out, const CelMap& cels) {
  std::vector<std::string> lines;
  for (const auto& [key, cel] : cels) {
    // The image id goes into the line so that links are part of the comparison: two cels with
    // equal pixels still print differently when one undo or op has split their shared image.
    std::string line = " cel " + key + " " + cel->imageId + " ";
    // The pixel is turned into digits first; appending the byte itself would add a raw character
    // to the text.
    for (auto v : *cel->pixels) line += std::to_string(v);
    lines.push_back(line + "\n");
  }
  std::sort(lines.begin(), lines.end());
  for (const auto& line : lines) out << line;
}

// The stage and the parts go through the same three helpers, so one comparison covers an op that
// changes both, such as resizeClip, which moves pixels inside a part and placements outside it.
// Palettes are written as a colour count and tween spans as their ids in list order.
std::string dump(const Document& doc) {
  std::ostringstream out;
  out << doc.width << "x" << doc.height << " colours " << doc.palette->colors.size() << "\n";
  dumpLayers(out, doc.layers);
  dumpFrames(out, doc.frames);
  dumpCels(out, doc.cels);
  for (const auto& t : doc.tweens) out << " tween " << t->id << "\n";
  for (const auto& c : doc.clips) {
    out << "clip " << c->id << " '" << c->name << "' " << c->width << "x" << c->height << "\n";
    dumpLayers(out, c->layers);
    dumpFrames(out, c->frames);
    dumpCels(out, c->cels);
  }
  return out.str();
}

// Flattens the stage frames in order. Many ops here restructure the document without changing the
// picture, so tests take this before the op and compare it by value afterwards, while dump() shows
// that the structure did change or was restored.
std::vector<Pixels> composites(const Document& doc) {
  std::vector<Pixels> out;
  for (const auto& f : doc.frames) out.push_back(flattenIndexed(doc, f->id));
  return out;
}

// GoogleTest builds a new object of this class for each test, so each one starts with its own
// parts document and an empty undo stack. Tests also edit doc() directly to reach a special state;
// such edits record no undo step and belong to the starting state that undo returns to.
class PartOps : public ::testing::Test {
 protected:
  Editor editor{partsDocument()};

  Document& doc() { return editor.doc(); }
  OpResult run(const std::string& op) { return applyOp(editor, J(op)); }
  // Runs an op that must fail and checks that it left everything as it was.
  void expectRefused(const std::string& op, const std::string& message) {
    const std::string before = dump(doc());
    // The revision is compared besides the text because an accepted op that changes nothing still
    // raises it by one. Equal text alone would not tell a refusal from such an op.
    const auto revision = editor.revision();
    OpResult r = run(op);
    // These are EXPECT checks with the op appended, so in a table of cases a failure names its op
    // and the remaining cases still run.
    EXPECT_FALSE(r.ok) << op;
    EXPECT_EQ(r.error, message) << op;
    EXPECT_EQ(dump(doc()), before) << op;
    EXPECT_EQ(editor.revision(), revision) << op;
  }
  // Gives an empty pointer when no part has that id, which the tests use to check that a part was
  // dropped. Look a part up again after an op instead of keeping the earlier pointer.
  ClipP clip(const std::string& id) { return findClip(doc(), id); }
  // at() throws when the op returned no such id, so check r.ok with ASSERT_TRUE before calling
  // this.
  std::string idOf(const OpResult& r, const char* key) { return r.ids.at(key).get<std::string>(); }
};

// ---- every op once accepted and once refused -----------------------------------------------

struct OpCase {
  // Has to change the dump of a fresh parts document, since the test also asserts that the text
  // differs after the op and again after redo.
  const char* accepted;
  const char* refused;
  // The complete error text of the refused op, compared for equality and not as a substring.
  const char* message;
};

TEST_F(PartOps, EachOpRunsAndEachRefusalChangesNothing) {
  const OpCase cases[] = {
      {R"({"op":"makeClip","layerIds":["L1"],"fromFrameId":"F2","toFrameId":"F4"})",
       R"({"op":"makeClip","layerIds":[]})", "makeClip needs at least 1 layerId"},
      {R"({"op":"setPlacement","layerId":"P","x":3})", R"({"op":"setPlacement","layerId":"L1","x":3})",
       "not a placement layer: Hero"},
      {R"({"op":"bakePlacement","layerId":"P"})", R"({"op":"bakePlacement","layerId":"nope"})",
       "unknown layer: nope"},
      {R"({"op":"detachClip","layerId":"P"})", R"({"op":"detachClip","layerId":"P","name":"  "})",
       "part name must not be empty"},
      {R"({"op":"resizeClip","clipId":"clip-A","width":3,"height":2,"offsetX":1})",
       R"({"op":"resizeClip","clipId":"clip-A","width":0,"height":2})", "invalid canvas size (integers 1\u2013200): 0x2"},
      {R"({"op":"renameClip","clipId":"clip-A","name":"B"})", R"({"op":"renameClip","clipId":"x","name":"B"})",
       "unknown clip: x"},
  };
  for (const auto& c : cases) {
    // A new editor per case keeps the ops apart: bakePlacement turns P into an image layer, and
    // the detachClip case that follows would then find no placement on it.
    Editor fresh{partsDocument()};
    const std::string before = dump(fresh.doc());
    OpResult refused = applyOp(fresh, J(c.refused));
    EXPECT_FALSE(refused.ok) << c.refused;
    EXPECT_EQ(refused.error, c.message) << c.refused;
    EXPECT_EQ(dump(fresh.doc()), before) << c.refused;
    EXPECT_FALSE(fresh.canUndo()) << c.refused;

    // The accepted op runs on the same editor as the refused one, so an undo stack of exactly one
    // entry also shows that the refusal left no step behind.
    OpResult accepted = applyOp(fresh, J(c.accepted));
    EXPECT_TRUE(accepted.ok) << c.accepted << ": " << accepted.error;
    EXPECT_EQ(fresh.undoStack().size(), 1u) << c.accepted;
    EXPECT_NE(dump(fresh.doc()), before) << c.accepted;
    // ASSERT ends the test here, because the redo below has nothing to work on unless the undo
    // succeeded.
    ASSERT_TRUE(fresh.undo());
    EXPECT_EQ(dump(fresh.doc()), before) << "undo of " << c.accepted;
    ASSERT_TRUE(fresh.redo());
    EXPECT_NE(dump(fresh.doc()), before) << "redo of " << c.accepted;
  }
}

// ---- makeClip ------------------------------------------------------------------------------

TEST_F(PartOps, MakeClipCutsTheLayerIntoAPartAndTheStageLooksTheSame) {
  const auto stage = composites(doc());
  const std::string before = dump(doc());
  // The range is given backwards, F4 to F2. The op puts it in stage order, as the placement F2..F4
  // checked below shows.
  OpResult r = run(R"({"op":"makeClip","layerIds":["L1"],"fromFrameId":"F4","toFrameId":"F2"})");
  ASSERT_TRUE(r.ok) << r.error;
  // Comparing the whole JSON fixes the order of the fields and rules out extra ones. The new ids
  // are not known beforehand, so they are taken from the result itself.
  EXPECT_EQ(r.toJson().dump(), R"({"ok":true,"changed":0,"layerId":")" + idOf(r, "layerId") +
                                   R"(","clipId":")" + idOf(r, "clipId") + R"("})");

  ClipP part = clip(idOf(r, "clipId"));
  ASSERT_TRUE(part);
  EXPECT_EQ(part->name, "Hero");
  // The paper is the box around the pixels of the whole range: 7 - 5 + 1 = 3 wide and 8 - 7 + 1 =
  // 2 high.
  EXPECT_EQ(part->width, 3);
  EXPECT_EQ(part->height, 2);
  ASSERT_EQ(part->frames.size(), 3u);
  // The part's first and last frames carry the durations of F2 and F4, 110 and 130, so the part
  // plays at the same pace as the stage did.
  EXPECT_EQ(part->frames[0]->durationMs, 110);
  EXPECT_EQ(part->frames[2]->durationMs, 130);
  EXPECT_FALSE(part->frames[0]->layerOrder.has_value());
  ASSERT_EQ(part->layers.size(), 1u);
  EXPECT_EQ(part->layers[0]->name, "Hero");
  EXPECT_NE(part->layers[0]->id, "L1");
  EXPECT_FALSE(part->exportMode.has_value());

  // The part's F3 and F4 cels still share one image; F2's is its own.
  const std::string pl = part->layers[0]->id;
  CelP c2 = *part->cels.find(celKey(pl, part->frames[0]->id));
  CelP c3 = *part->cels.find(celKey(pl, part->frames[1]->id));
  CelP c4 = *part->cels.find(celKey(pl, part->frames[2]->id));
  // Cutting at (5,7) moves the dots (5,7) and (7,8) to (0,0) and (2,1), which are indices 0 and 1
  // * 3 + 2 = 5 in the 3-wide image.
  EXPECT_EQ(*c2->pixels, (Pixels{1, 0, 0, 0, 0, 2}));
  EXPECT_EQ(c3->imageId, c4->imageId);
  // This compares pointers: linked cels share one buffer, and two equal copies would fail here.
  EXPECT_EQ(c3->pixels, c4->pixels);
  EXPECT_NE(c2->imageId, c3->imageId);

  // Hero is gone from the stage; its placement stands where it stood.
  EXPECT_FALSE(findLayer(doc(), "L1"));
  // Index 1 was Hero's place, just above Back. The placement has to take over that slot, or layers
  // that overlap it would be drawn in another order.
  ASSERT_EQ(doc().layers[1]->id, idOf(r, "layerId"));
  const Layer& placed = *doc().layers[1];
  EXPECT_EQ(placed.name, "Hero");
  EXPECT_EQ(placed.kind, LayerKind::Clip);
  EXPECT_FALSE(placed.parentId.has_value());
  ASSERT_TRUE(placed.placement);
  // Placement and paper corner agree: the part's (0,0) is drawn at stage (5,7), where the box was
  // cut. The comparison also covers phase, repeat, easing and path, which stay at their defaults.
  EXPECT_EQ(*placed.placement, placementOf(part->id, "F2", "F4", 5, 7));
  // Cels live in a map beside the layers, so removing the layer is not enough; its entries in the
  // map must go as well.
  for (const char* f : {"F2", "F3", "F4"}) EXPECT_FALSE(getCel(doc(), "L1", f)) << f;

  EXPECT_EQ(composites(doc()), stage);
  ASSERT_EQ(editor.undoStack().size(), 1u);
  EXPECT_EQ(editor.undoStack().back().name, "makeClip");
  ASSERT_TRUE(editor.undo());
  EXPECT_EQ(dump(doc()), before);
  ASSERT_TRUE(editor.redo());
  EXPECT_EQ(composites(doc()), stage);
}

TEST_F(PartOps, MakeClipGrowsThePaperByTheWidestOutlineClampedToTheCanvas) {
  findLayer(doc(), "L1")->outline = LayerOutline{1, 2, "square", "outside"};
  // Taken after the outline is set, so the pictures compared at the end include the outline.
  const auto stage = composites(doc());
  OpResult r = run(R"({"op":"makeClip","layerIds":["L1"],"fromFrameId":"F2","toFrameId":"F4"})");
  ASSERT_TRUE(r.ok) << r.error;
  ClipP part = clip(idOf(r, "clipId"));
  // x 5..7 grows to 3..9; y 7..8 grows to 5..10, cut at the canvas's last row 9.
  EXPECT_EQ(part->width, 7);
  // Rows 5 to 9 make 5; without the cut at the canvas edge there would be 6.
  EXPECT_EQ(part->height, 5);
  // The placement starts at the corner of the grown paper, 5 - 2 = 3 and 7 - 2 = 5, so the pixels
  // stay where they were.
  EXPECT_EQ(findLayer(doc(), idOf(r, "layerId"))->placement->x, 3);
  EXPECT_EQ(findLayer(doc(), idOf(r, "layerId"))->placement->y, 5);
  ASSERT_TRUE(part->layers[0]->outline);
  // The outline moves into the part with its layer. That is why the paper needs the extra margin:
  // the outline is drawn inside the part and would be cut off at a tight box.
  EXPECT_EQ(part->layers[0]->outline->width, 2);
  EXPECT_EQ(composites(doc()), stage);
}

TEST_F(PartOps, MakeClipLeavesALayerWithCelsOutsideTheRangeAndSplitsLinksThatReachOut) {
  linkCel(doc(), "L1", "F4", "F5");  // F3, F4 and F5 share one image
  // The cel pointer and a copy of its pixels are both kept. The pointer shows that F5 still has
  // the very same cel, the copy that nothing wrote into the buffer it shared with F3 and F4.
  CelP outside = getCel(doc(), "L1", "F5");
  const Pixels image = *outside->pixels;
  const auto stage = composites(doc());

  OpResult r = run(R"({"op":"makeClip","layerIds":["L1"],"fromFrameId":"F2","toFrameId":"F4"})");
  ASSERT_TRUE(r.ok) << r.error;
  ASSERT_TRUE(findLayer(doc(), "L1")) << "Hero keeps its F5 cel on the stage";
  // When the source layer stays, the placement goes directly above it instead of taking its slot.
  EXPECT_EQ(layerIndex(doc().layers, idOf(r, "layerId")), layerIndex(doc().layers, "L1") + 1);
  EXPECT_EQ(getCel(doc(), "L1", "F5"), outside);
  EXPECT_EQ(*outside->pixels, image);
  for (const char* f : {"F2", "F3", "F4"}) EXPECT_FALSE(getCel(doc(), "L1", f)) << f;

  ClipP part = clip(idOf(r, "clipId"));
  const std::string pl = part->layers[0]->id;
  // Index 2 is the part's copy of F4. It is cropped to 3x2 while F5 keeps its 12x10 image, so the
  // two can no longer share a buffer or an image id.
  CelP inside = *part->cels.find(celKey(pl, part->frames[2]->id));
  EXPECT_NE(inside->imageId, outside->imageId);
  EXPECT_NE(inside->pixels, outside->pixels);
  EXPECT_EQ(composites(doc()), stage);
}

TEST_F(PartOps, MakeClipOfAGroupTakesItsChildrenAlong) {
  const auto stage = composites(doc());
  OpResult r = run(R"({"op":"makeClip","layerIds":["G"],"fromFrameId":"F3","toFrameId":"F3","name":"  Kids "})");
  ASSERT_TRUE(r.ok) << r.error;
  ClipP part = clip(idOf(r, "clipId"));
  // The given name "  Kids " is stored without its outer spaces.
  EXPECT_EQ(part->name, "Kids");
  ASSERT_EQ(part->layers.size(), 2u);
  EXPECT_EQ(part->layers[0]->kind, LayerKind::Group);
  // The selected group becomes a top-level layer of the part, and the child's parentId is
  // rewritten to the group's new id. Keeping "G" there would point at a layer that the part does
  // not have.
  EXPECT_FALSE(part->layers[0]->parentId.has_value());
  EXPECT_EQ(part->layers[1]->parentId, part->layers[0]->id);
  EXPECT_EQ(part->width, 1);
  EXPECT_EQ(part->cels.size(), 1u);
  EXPECT_FALSE(findLayer(doc(), "G"));
  EXPECT_FALSE(findLayer(doc(), "C1"));
  EXPECT_EQ(composites(doc()), stage);
}

TEST_F(PartOps, MakeClipOfSeveralLayersKeepsTheirStackingWhateverTheListOrder) {
  // Base and Clipped overlap at (3,3): Clipped (index 1) is drawn over Base (index 3).
  const auto stage = composites(doc());
  // K is listed before B, yet the part must hold them bottom to top as on the stage. B has to be
  // in the list because K is clipped to it, and K alone is refused.
  OpResult r = run(R"({"op":"makeClip","layerIds":["K","B"],"fromFrameId":"F3","toFrameId":"F3"})");
  ASSERT_TRUE(r.ok) << r.error;
  ClipP part = clip(idOf(r, "clipId"));
  ASSERT_EQ(part->layers.size(), 2u);
  EXPECT_EQ(part->layers[0]->name, "Base");
  EXPECT_EQ(part->layers[1]->name, "Clipped");
  EXPECT_EQ(part->name, "Clipped") << "named after the topmost selected layer";
  EXPECT_EQ(composites(doc()), stage);
}

TEST_F(PartOps, MakeClipRemovesTheTweenSpansOfTheMovingLayersAndUndoPutsThemBack) {
  // Shortens the span to F1..F2 so that it fits the range below. With its usual end at F3 the op
  // would be refused for a span that runs outside.
  doc().tweens.front()->toFrameId = "F2";
  OpResult r = run(R"({"op":"makeClip","layerIds":["T"],"fromFrameId":"F1","toFrameId":"F2"})");
  ASSERT_TRUE(r.ok) << r.error;
  // The span belonged to T, which has left the stage, so the op removes it in the same undo step.
  EXPECT_TRUE(doc().tweens.empty());
  ASSERT_TRUE(editor.undo());
  ASSERT_EQ(doc().tweens.size(), 1u);
  EXPECT_EQ(doc().tweens.front()->id, "tween-1");
}

TEST_F(PartOps, MakeClipOfAPlacementCarriesItIntoTheNewPart) {
  OpResult r = run(R"({"op":"makeClip","layerIds":["P"],"fromFrameId":"F1","toFrameId":"F5"})");
  ASSERT_TRUE(r.ok) << r.error;
  ClipP outer = clip(idOf(r, "clipId"));
  ASSERT_TRUE(outer);
  EXPECT_TRUE(clip("clip-A")) << "still placed, now from inside the new part";
  ASSERT_EQ(outer->layers.size(), 1u);
  const Placement& inner = *outer->layers[0]->placement;
  EXPECT_EQ(inner.clipId, "clip-A");
  // The inner placement can no longer name stage frames. F1 and F5 become the ids of the new
  // part's first and last frames.
  EXPECT_EQ(inner.fromFrameId, outer->frames.front()->id);
  EXPECT_EQ(inner.toFrameId, outer->frames.back()->id);
  // clip-A shows a dot at (0,0) then at (1,0), so the paper starts at (1,1).
  EXPECT_EQ(inner.x, 0);
  EXPECT_EQ(inner.y, 0);
  // The offsets add up to P's former position: stage x 1 plus inner x 0 is 1.
  EXPECT_EQ(findLayer(doc(), idOf(r, "layerId"))->placement->x, 1);
}

TEST_F(PartOps, MakeClipNamesTheNewPartAfterTheFirstFreeForm) {
  // Renaming the existing part directly makes "Hero" a taken name before the op has to pick one.
  doc().clips.front()->name = "Hero";
  OpResult first = run(R"({"op":"makeClip","layerIds":["L1"],"fromFrameId":"F2","toFrameId":"F3"})");
  ASSERT_TRUE(first.ok) << first.error;
  EXPECT_EQ(clip(idOf(first, "clipId"))->name, "Hero 2");
  // By now "Hero" and "Hero 2" are both taken, so the number goes up to 3. A free name comes back
  // without a number.
  EXPECT_EQ(uniqueClipName(doc(), "Hero"), "Hero 3");
  EXPECT_EQ(uniqueClipName(doc(), "Other"), "Other");
}

TEST_F(PartOps, MakeClipInsideAPartMakesANestedPart) {
  // With a clipId the layer and frame ids are looked up inside that part; PL, PF1 and PF2 do not
  // exist on the stage.
  OpResult r = run(R"({"op":"makeClip","clipId":"clip-A","layerIds":["PL"],"fromFrameId":"PF1","toFrameId":"PF2"})");
  ASSERT_TRUE(r.ok) << r.error;
  ClipP inner = clip(idOf(r, "clipId"));
  ASSERT_TRUE(inner) << "the new part is in the root's list";
  // The dots (0,0) and (1,0) span two columns and one row, so the nested part is 2x1 although
  // clip-A's paper is 2x2.
  EXPECT_EQ(inner->width, 2);
  EXPECT_EQ(inner->height, 1);
  ClipP a = clip("clip-A");
  ASSERT_EQ(a->layers.size(), 1u);
  EXPECT_EQ(a->layers[0]->id, idOf(r, "layerId"));
  EXPECT_EQ(a->layers[0]->placement->clipId, inner->id);
  EXPECT_EQ(a->layers[0]->placement->fromFrameId, "PF1");
  EXPECT_EQ(editor.undoStack().size(), 1u);
  // One undo both removes the new part from the root's list and gives clip-A its own layer back,
  // although the two changes lie in different places.
  ASSERT_TRUE(editor.undo());
  EXPECT_EQ(clip("clip-A")->layers[0]->id, "PL");
  EXPECT_EQ(doc().clips.size(), 1u);
}

struct RefusalCase {
  const char* op;
  const char* message;
};

TEST_F(PartOps, MakeClipRefusals) {
  // Where several things are wrong, the expected text fixes which is reported: the first unknown
  // layer in the list, and F9 before F8. Absent fields appear as "undefined" and wrong types as
  // their value. The range cases miss by little: P starts at F1 and the range at F2, the tween
  // spans F1..F3 against F2..F4, and Back has its one cel on F1, outside F2..F5.
  const RefusalCase cases[] = {
      {R"({"op":"makeClip"})", "makeClip needs at least 1 layerId"},
      {R"({"op":"makeClip","layerIds":"L1"})", "makeClip needs at least 1 layerId"},
      {R"({"op":"makeClip","layerIds":["L1","L0","L1"]})", "duplicate layer in selection"},
      {R"({"op":"makeClip","layerIds":["L1","nope","gone"]})", "unknown layer: nope"},
      {R"({"op":"makeClip","layerIds":[5]})", "unknown layer: 5"},
      {R"({"op":"makeClip","layerIds":["L1","C1"],"fromFrameId":"F1","toFrameId":"F5"})",
       "can only make a part of layers at the same level"},
      {R"({"op":"makeClip","layerIds":["L1"],"fromFrameId":"F9","toFrameId":"F8"})", "unknown frame: F9"},
      {R"({"op":"makeClip","layerIds":["L1"],"fromFrameId":"F1","toFrameId":"F8"})", "unknown frame: F8"},
      {R"({"op":"makeClip","layerIds":["L1"],"toFrameId":"F2"})", "unknown frame: undefined"},
      {R"({"op":"makeClip","layerIds":["L1"],"fromFrameId":3,"toFrameId":"F2"})", "unknown frame: 3"},
      {R"({"op":"makeClip","layerIds":["LG"],"fromFrameId":"F1","toFrameId":"F5"})", "layer is locked: Locked"},
      {R"({"op":"makeClip","layerIds":["LC"],"fromFrameId":"F1","toFrameId":"F5"})",
       "layer is locked: Locked child"},
      {R"({"op":"makeClip","layerIds":["K"],"fromFrameId":"F1","toFrameId":"F5"})",
       "\"Clipped\" is clipped to \"Base\": include its clip base"},
      {R"({"op":"makeClip","layerIds":["P"],"fromFrameId":"F2","toFrameId":"F5"})",
       "placement \"Placed\" runs outside the frame range: widen the range or setPlacement first"},
      {R"({"op":"makeClip","layerIds":["T"],"fromFrameId":"F2","toFrameId":"F4"})",
       "tween span (tweenId=tween-1) runs outside the frame range: bake it first"},
      {R"({"op":"makeClip","layerIds":["L0"],"fromFrameId":"F2","toFrameId":"F5"})",
       "nothing to make a part of: the selection has no pixels in that frame range"},
      {R"({"op":"makeClip","layerIds":["L1"],"fromFrameId":"F2","toFrameId":"F4","name":"A"})",
       "duplicate part name: A"},
      {R"({"op":"makeClip","layerIds":["L1"],"fromFrameId":"F2","toFrameId":"F4","name":7})",
       "part name must not be empty"},
  };
  // The cases share one editor. That works because expectRefused checks after each op that the
  // document is as it was, so no case can disturb the next.
  for (const auto& c : cases) expectRefused(c.op, c.message);
}

TEST_F(PartOps, MakeClipRefusesATweenWhoseLoopReachesOutsideTheRange) {
  TweenSpan& span = *doc().tweens.front();
  span.fromFrameId = "F2";
  span.toFrameId = "F3";
  // The span's own frames F2..F3 lie inside the range F2..F4, so the loop's end at F5 is the sole
  // reason for the refusal.
  span.loop = TweenLoop{"F2", "F5", 0};
  expectRefused(R"({"op":"makeClip","layerIds":["T"],"fromFrameId":"F2","toFrameId":"F4"})",
                "tween span (tweenId=tween-1) runs outside the frame range: bake it first");
  // With the loop ending at F4, the last frame of the range, the same op is accepted; the range
  // includes its end.
  span.loop = TweenLoop{"F2", "F4", 0};
  EXPECT_TRUE(run(R"({"op":"makeClip","layerIds":["T"],"fromFrameId":"F2","toFrameId":"F4"})").ok);
}

// ---- setPlacement ----------------------------------------------------------------------------

TEST_F(PartOps, SetPlacementRefusals) {
  // Values are not converted: the string "1" is refused as a phase and shown with its quotes. The
  // part has 2 frames, so phase 2 is the first one too high. PF1 is refused because a placement
  // names frames of the stack it stands in, not of the part. A path that is no object, or whose
  // points are no list, counts as having too few points, while [1,2] has enough entries and fails
  // on their coordinates.
  const RefusalCase cases[] = {
      {R"({"op":"setPlacement","layerId":"nope"})", "unknown layer: nope"},
      {R"({"op":"setPlacement"})", "unknown layer: undefined"},
      {R"({"op":"setPlacement","layerId":"G"})", "not a placement layer: Group"},
      {R"({"op":"setPlacement","layerId":"P","fromFrameId":"F9"})", "unknown frame: F9"},
      {R"({"op":"setPlacement","layerId":"P","toFrameId":null})", "unknown frame: null"},
      {R"({"op":"setPlacement","layerId":"P","fromFrameId":"PF1"})", "unknown frame: PF1"},
      {R"({"op":"setPlacement","layerId":"P","phase":2})",
       "phase out of range (integer 0..1 \u2014 the part has 2 frames): 2"},
      {R"({"op":"setPlacement","layerId":"P","phase":-1})",
       "phase out of range (integer 0..1 \u2014 the part has 2 frames): -1"},
      {R"({"op":"setPlacement","layerId":"P","phase":"1"})",
       "phase out of range (integer 0..1 \u2014 the part has 2 frames): \"1\""},
      {R"({"op":"setPlacement","layerId":"P","repeat":0})", "repeat must be 'loop' or an integer >= 1: 0"},
      {R"({"op":"setPlacement","layerId":"P","repeat":"loops"})",
       "repeat must be 'loop' or an integer >= 1: \"loops\""},
      {R"({"op":"setPlacement","layerId":"P","repeat":2.5})", "repeat must be 'loop' or an integer >= 1: 2.5"},
      {R"({"op":"setPlacement","layerId":"P","x":1.5})", "x must be an integer: 1.5"},
      {R"({"op":"setPlacement","layerId":"P","x":1,"y":"2"})", "y must be an integer: \"2\""},
      {R"({"op":"setPlacement","layerId":"P","path":{"points":[{"x":0,"y":0}]}})",
       "tween path needs at least 2 points"},
      {R"({"op":"setPlacement","layerId":"P","path":{"points":5}})", "tween path needs at least 2 points"},
      {R"({"op":"setPlacement","layerId":"P","path":"up"})", "tween path needs at least 2 points"},
      {R"({"op":"setPlacement","layerId":"P","path":{"points":[1,2]}})",
       "tween path has non-finite coordinates"},
      {R"({"op":"setPlacement","layerId":"P","easing":"bounce"})", "unknown easing: bounce"},
      {R"({"op":"setPlacement","layerId":"P","easing":null})", "unknown easing: null"},
      // The checks run in order: the phase is reported before the easing.
      {R"({"op":"setPlacement","layerId":"P","easing":"bounce","phase":7})",
       "phase out of range (integer 0..1 \u2014 the part has 2 frames): 7"},
  };
  for (const auto& c : cases) expectRefused(c.op, c.message);
  // Changing the part's id directly leaves P pointing at an id that no part has. This comes after
  // the table because the phase cases need clip-A's frame count.
  doc().clips.front()->id = "clip-Z";
  expectRefused(R"({"op":"setPlacement","layerId":"P","x":2})", "placement points at a missing part: clip-A");
}

TEST_F(PartOps, SetPlacementChangesOnlyTheGivenFields) {
  OpResult r = run(
      R"({"op":"setPlacement","layerId":"P","toFrameId":"F3","phase":1,"repeat":2,"y":-4,"easing":"easeIn",)"
      R"("path":{"points":[{"x":0,"y":0},{"x":3,"y":1}],"closed":true}})");
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_EQ(r.toJson().dump(), R"({"ok":true,"changed":0,"layerId":"P"})");
  const Placement& p = *findLayer(doc(), "P")->placement;
  EXPECT_EQ(p.clipId, "clip-A");
  // fromFrameId, like clipId and x, is missing from the op and must keep its old value.
  EXPECT_EQ(p.fromFrameId, "F1");
  EXPECT_EQ(p.toFrameId, "F3");
  EXPECT_EQ(p.phase, 1);
  EXPECT_EQ(p.repeat, 2);
  EXPECT_EQ(p.x, 1);
  EXPECT_EQ(p.y, -4);
  EXPECT_EQ(p.easing, "easeIn");
  ASSERT_TRUE(p.path);
  EXPECT_EQ(p.path->points, (std::vector<Point>{{0, 0}, {3, 1}}));
  // The op gave closed but not smooth, so smooth takes its default, true.
  EXPECT_TRUE(p.path->smooth);
  EXPECT_TRUE(p.path->closed);
  EXPECT_EQ(editor.undoStack().back().name, "setPlacement");

  // "loop" is stored as an absent repeat, and an explicit null removes the path. Leaving a field
  // out would keep it instead.
  ASSERT_TRUE(run(R"({"op":"setPlacement","layerId":"P","repeat":"loop","path":null})").ok);
  EXPECT_FALSE(findLayer(doc(), "P")->placement->repeat.has_value());
  EXPECT_FALSE(findLayer(doc(), "P")->placement->path.has_value());
  // Each of the two accepted ops is its own step: the first undo brings the path back, and the
  // second returns the placement to its starting values.
  ASSERT_TRUE(editor.undo());
  EXPECT_TRUE(findLayer(doc(), "P")->placement->path.has_value());
  ASSERT_TRUE(editor.undo());
  EXPECT_EQ(*findLayer(doc(), "P")->placement, placementOf("clip-A", "F1", "F5", 1, 1));
}

TEST_F(PartOps, SetPlacementWithTheSameValuesRecordsNothing) {
  // The path is set directly with smooth true and closed false. The op below gives just the
  // points, so the two are equal only if the defaults are filled in before comparing.
  findLayer(doc(), "P")->placement->path = TweenPath{{{0, 0}, {2, 2}}, true, false};
  const auto revision = editor.revision();
  OpResult r = run(
      R"({"op":"setPlacement","layerId":"P","fromFrameId":"F1","phase":0,"repeat":"loop","x":1,"y":1,)"
      R"("easing":"linear","path":{"points":[{"x":0,"y":0},{"x":2,"y":2}]}})");
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_FALSE(editor.canUndo());
  EXPECT_EQ(editor.revision(), revision + 1) << "touched, nothing recorded";
  // A path that differs in one point is a change.
  ASSERT_TRUE(run(R"({"op":"setPlacement","layerId":"P","path":{"points":[{"x":0,"y":0},{"x":2,"y":3}]}})").ok);
  EXPECT_TRUE(editor.canUndo());
}

// ---- bakePlacement ---------------------------------------------------------------------------

// Layer Q places clip-B over F1..F4; its part frames show [1,0], [2,0], [1,0] and nothing.
void addBakeFixture(Document& doc) {
  Clip& part = *test::addClip(doc, "clip-B", "B", 2, 1);
  // Four part frames meet the four stage frames F1..F4, so each stage frame shows one part frame
  // and nothing repeats.
  test::addFrames(part, {"QF1", "QF2", "QF3", "QF4"});
  addLayer(part, "QL", "Q layer");
  paint(part, 2, "QL", "QF1", {{0, 0, 1}});
  paint(part, 2, "QL", "QF2", {{0, 0, 2}});
  // The same picture as QF1 but in an image of its own. A link between the baked cels can
  // therefore only come from comparing their content.
  paint(part, 2, "QL", "QF3", {{0, 0, 1}});
  LayerP q = addLayer(doc, "Q", "Baked", LayerKind::Clip);
  // At x 4 the part's pixel (0,0) falls on stage index 4, which the bake test reads back.
  q->placement = placementOf("clip-B", "F1", "F4", 4, 0);
  // Set so that the test can see that baking keeps the layer's other fields.
  q->label = "red";
}

TEST_F(PartOps, BakePlacementWritesLinkedCelsAndDropsThePartNothingPlaces) {
  addBakeFixture(doc());
  const auto stage = composites(doc());
  const std::string before = dump(doc());
  OpResult r = run(R"({"op":"bakePlacement","layerId":"Q"})");
  ASSERT_TRUE(r.ok) << r.error;
  // changed counts the cels written: F1, F2 and F3. F4 shows nothing and F5 lies outside the
  // placement.
  EXPECT_EQ(r.toJson().dump(), R"({"ok":true,"changed":3,"layerId":"Q"})");

  const Layer& q = *findLayer(doc(), "Q");
  EXPECT_EQ(q.kind, LayerKind::Image);
  EXPECT_FALSE(q.placement.has_value());
  EXPECT_EQ(q.label, "red");
  EXPECT_EQ(q.name, "Baked");
  CelP c1 = getCel(doc(), "Q", "F1");
  CelP c2 = getCel(doc(), "Q", "F2");
  CelP c3 = getCel(doc(), "Q", "F3");
  ASSERT_TRUE(c1 && c2 && c3);
  EXPECT_FALSE(getCel(doc(), "Q", "F4")) << "a frame showing nothing gets no cel";
  // F1 and F3 share an image although F2 with another picture lies between them, so a link is not
  // limited to neighbouring frames.
  EXPECT_EQ(c1->imageId, c3->imageId);
  EXPECT_EQ(c1->pixels, c3->pixels);
  EXPECT_NE(c1->imageId, c2->imageId);
  // The baked images have the size of the stage, 12 * 10 = 120 pixels, and no longer the part's
  // 2x1.
  EXPECT_EQ(c1->pixels->size(), 120u);
  EXPECT_EQ((*c1->pixels)[4], 1);
  EXPECT_FALSE(clip("clip-B")) << "dropped in the same step";
  EXPECT_EQ(composites(doc()), stage);

  ASSERT_EQ(editor.undoStack().size(), 1u);
  EXPECT_EQ(editor.undoStack().back().name, "bakePlacement");
  ASSERT_TRUE(editor.undo());
  // A single undo has to bring back the placement and the dropped part and to remove the three
  // cels, ids and links included.
  EXPECT_EQ(dump(doc()), before);
}

TEST_F(PartOps, BakePlacementRefusals) {
  findLayer(doc(), "P")->locked = true;
  // An array is not accepted as an id even though its text in the message reads like a valid one.
  const RefusalCase cases[] = {
      {R"({"op":"bakePlacement","layerId":"L1"})", "not a placement layer: Hero"},
      {R"({"op":"bakePlacement","layerId":["P"]})", "unknown layer: P"},
      {R"({"op":"bakePlacement","layerId":"P"})", "layer is locked: Placed"},
  };
  for (const auto& c : cases) expectRefused(c.op, c.message);
}

// ---- detachClip ----------------------------------------------------------------------------

TEST_F(PartOps, DetachClipGivesEachPlacementItsOwnNumberedCopy) {
  // A second placement of clip-A, so that the first detach leaves the part in use and the second
  // one leaves it unused.
  addLayer(doc(), "P2", "Placed again", LayerKind::Clip)->placement = placementOf("clip-A", "F1", "F2", 0, 0);
  const auto stage = composites(doc());
  OpResult first = run(R"({"op":"detachClip","layerId":"P"})");
  ASSERT_TRUE(first.ok) << first.error;
  EXPECT_EQ(clip(idOf(first, "clipId"))->name, "A copy");
  EXPECT_TRUE(clip("clip-A")) << "P2 still places it";
  EXPECT_EQ(findLayer(doc(), "P")->placement->clipId, idOf(first, "clipId"));
  EXPECT_EQ(findLayer(doc(), "P")->placement->x, 1) << "the other placement fields are kept";

  OpResult second = run(R"({"op":"detachClip","layerId":"P2"})");
  ASSERT_TRUE(second.ok) << second.error;
  // "A copy" is taken by the first detach, so the next free form gets the number 2.
  EXPECT_EQ(clip(idOf(second, "clipId"))->name, "A copy 2");
  EXPECT_FALSE(clip("clip-A")) << "nothing places the original any more";
  EXPECT_EQ(composites(doc()), stage);
  // Undoes the second detach alone: the dropped original returns and P2 points at it again.
  ASSERT_TRUE(editor.undo());
  EXPECT_TRUE(clip("clip-A"));
  EXPECT_EQ(findLayer(doc(), "P2")->placement->clipId, "clip-A");
}

TEST_F(PartOps, DetachClipTakesAGivenNameOrRefusesIt) {
  OpResult named = run(R"({"op":"detachClip","layerId":"P","name":" Mine "})");
  ASSERT_TRUE(named.ok) << named.error;
  EXPECT_EQ(clip(idOf(named, "clipId"))->name, "Mine");
  // P itself now places "Mine", but the name still counts as taken, because the copy would exist
  // beside a part of that name while it is made.
  expectRefused(R"({"op":"detachClip","layerId":"P","name":"Mine"})", "duplicate part name: Mine");
  expectRefused(R"({"op":"detachClip","layerId":"L0"})", "not a placement layer: Back");
}

TEST(CloneClipContents, GivesFreshIdsAndKeepsLinksOrdersParentsAndPlacements) {
  Clip source = test::emptyClip("clip-S", "S", 2, 1);
  // Set to show that the copy does not take the export mode over; the test expects none there.
  source.exportMode = "bake";
  // "other" names no layer of this clip. It is there to check that ids without a counterpart are
  // kept as they are while SL and SG are replaced.
  test::addFrame(source, "SF1", 120)->layerOrder = std::vector<std::string>{"SL", "SG", "other"};
  test::addFrame(source, "SF2", 80);
  addLayer(source, "SG", "Group", LayerKind::Group);
  addLayer(source, "SL", "Inner", LayerKind::Image, "SG")->outline = LayerOutline{2, 1, "circle", "both"};
  // No part clip-N exists here. Cloning keeps the id and does not go into nested parts, so the
  // copy places the same part as the source.
  addLayer(source, "SP", "Nested", LayerKind::Clip)->placement = placementOf("clip-N", "SF1", "SF2", 3, 4);
  paint(source, 2, "SL", "SF1", {{1, 0, 2}});
  linkCel(source, "SL", "SF1", "SF2");

  ClipP copy = cloneClipContents(source, "S copy");
  EXPECT_NE(copy->id, source.id);
  // rfind with position 0 can match only at the start of the string, so this tests the prefix.
  EXPECT_EQ(copy->id.rfind("clip-", 0), 0u);
  EXPECT_EQ(copy->name, "S copy");
  EXPECT_EQ(copy->width, 2);
  EXPECT_FALSE(copy->exportMode.has_value());
  ASSERT_EQ(copy->frames.size(), 2u);
  ASSERT_EQ(copy->layers.size(), 3u);
  // The copy keeps the layer order, so index 0 stands for SG, 1 for SL and 2 for SP.
  const std::string g = copy->layers[0]->id, l = copy->layers[1]->id;
  const std::string f1 = copy->frames[0]->id, f2 = copy->frames[1]->id;
  EXPECT_NE(f1, "SF1");
  EXPECT_EQ(copy->frames[0]->durationMs, 120);
  EXPECT_EQ(copy->frames[0]->layerOrder, (std::vector<std::string>{l, g, "other"}));
  EXPECT_EQ(copy->layers[1]->parentId, g);
  EXPECT_EQ(copy->layers[1]->outline, source.layers[1]->outline);
  const Placement& p = *copy->layers[2]->placement;
  // The frame ids are replaced by those of the copy, while the part id and the position (3,4)
  // stay.
  EXPECT_EQ(p, placementOf("clip-N", f1, f2, 3, 4));

  ASSERT_EQ(copy->cels.size(), 2u);
  CelP a = *copy->cels.find(celKey(l, f1));
  CelP b = *copy->cels.find(celKey(l, f2));
  // The link between the two cels survives inside the copy, under a new image id. The checks below
  // make sure that it does not reach back to the source, where drawing in one part would otherwise
  // change the other.
  EXPECT_EQ(a->imageId, b->imageId);
  EXPECT_EQ(a->pixels, b->pixels);
  EXPECT_NE(a->imageId, (*source.cels.find(celKey("SL", "SF1")))->imageId);
  EXPECT_NE(a->pixels, (*source.cels.find(celKey("SL", "SF1")))->pixels) << "a copied buffer";
  EXPECT_EQ(*a->pixels, (Pixels{0, 2}));
}

TEST(Fnv1aBytes, MatchesTheReferenceValues) {
  // With no bytes to mix in, the result is the 32-bit FNV-1a starting value.
  EXPECT_EQ(fnv1aBytes({}), 2166136261u);
  EXPECT_EQ(fnv1aBytes({'a'}), 0xe40c292cu);
  EXPECT_EQ(fnv1aBytes({'f', 'o', 'o', 'b', 'a', 'r'}), 0xbf9cf968u);
  EXPECT_TRUE(sameBytes({1, 2}, {1, 2}));
  // The length counts as well: a buffer that merely begins with the same bytes is not the same.
  EXPECT_FALSE(sameBytes({1, 2}, {1, 2, 0}));
}

// ---- resizeClip ----------------------------------------------------------------------------

// Adds clip-C (1x1, one dot) placed inside clip-A by NP at (1,1), and clip-D (4x4)
// holding DA, a placement of clip-A at (0,2), placed on the stage by D at (6,0).
void addNestedParts(Document& doc) {
  Clip& c = *test::addClip(doc, "clip-C", "C", 1, 1);
  test::addFrame(c, "CF");
  addLayer(c, "CL", "C layer");
  paint(c, 1, "CL", "CF", {{0, 0, 3}});
  // NP is added through the shared pointer, so it becomes part of the document's own clip-A.
  ClipP a = findClip(doc, "clip-A");
  addLayer(*a, "NP", "Nested", LayerKind::Clip)->placement = placementOf("clip-C", "PF1", "PF2", 1, 1);

  Clip& d = *test::addClip(doc, "clip-D", "D", 4, 4);
  test::addFrames(d, {"DF1", "DF2"});
  // clip-A is now placed twice, by P on the stage and by DA inside clip-D, and it holds a
  // placement itself. A resize has to adjust both sides of that chain.
  addLayer(d, "DA", "A inside D", LayerKind::Clip)->placement = placementOf("clip-A", "DF1", "DF2", 0, 2);
  addLayer(doc, "D", "Placed D", LayerKind::Clip)->placement = placementOf("clip-D", "F1", "F5", 6, 0);
}

TEST_F(PartOps, ResizeClipMovesThePartsPixelsAndEveryPlacementSoTheStageStaysStill) {
  addNestedParts(doc());
  const auto stage = composites(doc());
  const std::string before = dump(doc());
  OpResult r = run(R"({"op":"resizeClip","clipId":"clip-A","width":4,"height":3,"offsetX":2,"offsetY":1})");
  ASSERT_TRUE(r.ok) << r.error;
  ClipP a = clip("clip-A");
  EXPECT_EQ(a->width, 4);
  EXPECT_EQ(a->height, 3);
  // The offset (2,1) moves the dot from (0,0) to (2,1), index 1 * 4 + 2 = 6 in the 4-wide image.
  EXPECT_EQ(*(*a->cels.find(celKey("PL", "PF1")))->pixels, (Pixels{0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0}));
  const Placement& np = *findLayer(a->layers, "NP")->placement;
  // Inside the part, content moves by plus the offset: (1,1) becomes (3,2).
  EXPECT_EQ(np.x, 3) << "what the part holds moves with its pixels";
  EXPECT_EQ(np.y, 2);
  const Placement& p = *findLayer(doc(), "P")->placement;
  // Outside, placements of the part move by minus the offset: (1,1) becomes (-1,0). The two shifts
  // cancel, so the stage looks the same. Negative positions are allowed.
  EXPECT_EQ(p.x, -1);
  EXPECT_EQ(p.y, 0);
  const Placement& da = *findLayer(clip("clip-D")->layers, "DA")->placement;
  // The same rule holds for a placement inside another part: (0,2) becomes (-2,1).
  EXPECT_EQ(da.x, -2);
  EXPECT_EQ(da.y, 1);
  EXPECT_EQ(findLayer(doc(), "D")->placement->x, 6) << "placements of other parts stay";
  EXPECT_EQ(composites(doc()), stage);

  ASSERT_EQ(editor.undoStack().size(), 1u);
  EXPECT_EQ(editor.undoStack().back().name, "resizeClip");
  ASSERT_TRUE(editor.undo());
  EXPECT_EQ(dump(doc()), before);
  ASSERT_TRUE(editor.redo());
  EXPECT_EQ(composites(doc()), stage);
}

TEST_F(PartOps, ResizeClipWithoutOffsetsOnlyChangesThePaper) {
  OpResult r = run(R"({"op":"resizeClip","clipId":"clip-A","width":3,"height":1})");
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_EQ(clip("clip-A")->width, 3);
  // Without offsets the top left corner stays put: the second row is cut off and an empty column
  // is added on the right, so P does not need to move.
  EXPECT_EQ(*(*clip("clip-A")->cels.find(celKey("PL", "PF1")))->pixels, (Pixels{1, 0, 0}));
  EXPECT_EQ(findLayer(doc(), "P")->placement->x, 1);
  EXPECT_EQ(editor.undoStack().size(), 1u);
  // The same size again changes nothing and records nothing.
  ASSERT_TRUE(run(R"({"op":"resizeClip","clipId":"clip-A","width":3,"height":1,"offsetX":0})").ok);
  EXPECT_EQ(editor.undoStack().size(), 1u);
}

TEST_F(PartOps, ResizeClipRefusals) {
  // Sizes run up to 200, so 201 is the first one refused. An offset that is left out counts as 0,
  // as the test above shows, but an explicit null is refused, and the message then prints both
  // offsets as they were given.
  const RefusalCase cases[] = {
      {R"({"op":"resizeClip","clipId":"nope","width":4,"height":4})", "unknown clip: nope"},
      {R"({"op":"resizeClip","width":4,"height":4})", "unknown clip: undefined"},
      {R"({"op":"resizeClip","clipId":"clip-A","width":201,"height":4})",
       "invalid canvas size (integers 1\u2013200): 201x4"},
      {R"({"op":"resizeClip","clipId":"clip-A","width":4,"height":4,"offsetX":null})",
       "invalid offsets (integers): null,undefined"},
  };
  for (const auto& c : cases) expectRefused(c.op, c.message);
}

// ---- renameClip ----------------------------------------------------------------------------

TEST_F(PartOps, RenameClip) {
  // Adds a part named "B", so that " B " runs into a taken name once its spaces are trimmed.
  addBakeFixture(doc());
  const RefusalCase refusals[] = {
      {R"({"op":"renameClip","name":"X"})", "unknown clip: undefined"},
      {R"({"op":"renameClip","clipId":"clip-A","name":"  "})", "part name must not be empty"},
      {R"({"op":"renameClip","clipId":"clip-A","name":5})", "part name must not be empty"},
      {R"({"op":"renameClip","clipId":"clip-A"})", "part name must not be empty"},
      {R"({"op":"renameClip","clipId":"clip-A","name":" B "})", "duplicate part name: B"},
  };
  for (const auto& c : refusals) expectRefused(c.op, c.message);

  // Trimmed, this is the part's own name. That is no duplicate and no change, so the op succeeds
  // without an undo step.
  OpResult same = run(R"({"op":"renameClip","clipId":"clip-A","name":"  A "})");
  ASSERT_TRUE(same.ok) << same.error;
  EXPECT_FALSE(editor.canUndo());

  OpResult renamed = run(R"({"op":"renameClip","clipId":"clip-A","name":" Walk cycle "})");
  ASSERT_TRUE(renamed.ok) << renamed.error;
  // The result names the part and has no layerId, since renaming touches no layer; placements
  // refer to the part by id and not by name.
  EXPECT_EQ(renamed.toJson().dump(), R"({"ok":true,"changed":0,"clipId":"clip-A"})");
  EXPECT_EQ(clip("clip-A")->name, "Walk cycle");
  ASSERT_TRUE(editor.undo());
  EXPECT_EQ(clip("clip-A")->name, "A");
}

}  // namespace

}  // namespace part_ops_test
