/*
 * Checks the path of a drawing edit: a JSON mask spec becomes one byte per pixel, layer and frame
 * arguments become a draw target, and a finished pixel buffer is committed as an undo step,
 * together with the tween cels derived from it. The last test sends commands through a context
 * scoped to one part of the document. Fixtures keep shared pointers to layers, spans, cels and
 * clips, so a change made through a local pointer shows up in the document under test. Error texts
 * are compared whole, so rewording a message breaks these tests.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <variant>

#include <nlohmann/json.hpp>

#include "editor/core/model/clip_view.h"
#include "editor/core/model/command.h"
#include "editor/core/model/editor.h"
#include "editor/core/animation/tween_span.h"
#include "editor/ops/commit_pixels.h"
#include "editor/ops/mask_spec.h"
#include "editor/ops/part_context.h"
#include "tests/support/document_builder.h"

namespace draw_context_test {

using namespace dad;

namespace {

// Parses JSON text, so a string value needs its own quotes inside the C string. Malformed text
// throws and ends the test with an exception instead of a failed expectation.
OpJson J(const char* text) { return OpJson::parse(text); }

// Lists the selected pixels in row order: on a canvas of width w the pixel (x, y) appears as y * w
// + x, so (3, 3) on a 4 x 4 canvas is 15. Any non-zero byte counts as selected.
std::vector<int> setIndices(const Mask& mask) {
  std::vector<int> out;
  for (std::size_t i = 0; i < mask.size(); ++i)
    if (mask[i]) out.push_back(static_cast<int>(i));
  return out;
}

// A w x h document with one layer L over frames F1..Fn, cel L:F1 blank.
Document canvas(int w, int h, int frames = 1) {
  Document doc = test::emptyDocument(w, h);
  test::addLayer(doc, "L", "Ink");
  for (int i = 1; i <= frames; ++i) test::addFrame(doc, "F" + std::to_string(i));
  test::putBlankCel(doc, "L", "F1");
  return doc;
}

// Returns a copy, so a value read before an edit keeps its contents. A missing cel and one without
// pixels both read as all zeros; where the difference matters, ask getCel instead.
Pixels pixelsAt(const Document& doc, const std::string& layer, const std::string& frame) {
  CelP cel = getCel(doc, layer, frame);
  return cel && cel->pixels ? *cel->pixels : Pixels(static_cast<std::size_t>(doc.width * doc.height), 0);
}

}  // namespace

// The key that is present picks the kind of mask, not its value or its place in the text:
// selection is taken even when it is false and a rect stands beside it, and rle wins over points
// although it is written after them. Sizes such as 1e300 have to be compared before they are
// narrowed to int, because that conversion is undefined for values out of range.
TEST(ParseMask, FormsAndMessages) {
  struct Case {
    const char* spec;
    std::vector<int> inside;  // when error is empty
    const char* error;
  };
  // Runs alternate between unselected and selected, starting with unselected: [2,1,0,0,3,2] skips
  // 0 and 1, selects 2, passes two empty runs, skips 3 to 5 and selects 6 and 7. Pixels after the
  // last run stay unselected. A rect takes in each pixel it touches: x from -2 to 1.2 gives
  // columns 0 and 1, y from 1.5 to 2.5 gives rows 1 and 2, hence 4, 5, 8 and 9.
  const Case cases[] = {
      {R"({"rle":[0,5]})", {0, 1, 2, 3, 4}, ""},
      {R"({"rle":[3]})", {}, ""},
      {R"({"rle":[2,1,0,0,3,2]})", {2, 6, 7}, ""},
      {R"({"rle":[16,0]})", {}, ""},
      {R"({"rle":[17]})", {}, "mask rle is longer than the canvas"},
      {R"({"rle":[1,1e300]})", {}, "mask rle is longer than the canvas"},
      {R"({"rle":[1,-1]})", {}, "invalid mask run length: -1"},
      {R"({"rle":[1.5]})", {}, "invalid mask run length: 1.5"},
      {R"({"rle":["2"]})", {}, "invalid mask run length: 2"},
      {R"({"rle":[null]})", {}, "invalid mask run length: null"},
      {R"({"rle":"0,5"})", {}, "mask rle must be an array of run lengths"},
      {R"({"rect":{"x":-2,"y":1.5,"w":3.2,"h":1}})", {4, 5, 8, 9}, ""},
      {R"({"rect":{"x":3,"y":3,"w":9,"h":9}})", {15}, ""},
      {R"({"rect":{"x":0,"y":0,"w":-1,"h":2}})", {}, "mask rect does not intersect the canvas"},
      {R"({"rect":{"x":4,"y":0,"w":1,"h":1}})", {}, "mask rect does not intersect the canvas"},
      {R"({"rect":{"x":-1e300,"y":0,"w":1e300,"h":1}})", {}, "mask rect does not intersect the canvas"},
      {R"({"rect":{"x":0,"y":0,"w":1e300,"h":1e300}})", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}, ""},
      {R"({"rect":{"x":0,"y":0,"w":1}})", {}, "invalid mask rect"},
      {R"({"rect":{"x":"0","y":0,"w":1,"h":1}})", {}, "invalid mask rect"},
      {R"({"rect":[0,0,1,1]})", {}, "invalid mask rect"},
      {R"({"rect":null})", {}, "invalid mask rect"},
      {R"({"points":[{"x":1,"y":0},{"x":3,"y":3},{"x":1,"y":0}]})", {1, 15}, ""},
      {R"({"points":[]})", {}, "mask points must be a non-empty array"},
      {R"({"points":{"x":1,"y":1}})", {}, "mask points must be a non-empty array"},
      {R"({"points":[{"x":1}]})", {}, "invalid mask point"},
      {R"({"points":[{"x":1.5,"y":0}]})", {}, "invalid mask point"},
      {R"({"points":[7]})", {}, "invalid mask point"},
      {R"({"points":[{"x":4,"y":0}]})", {}, "mask point out of bounds: (4, 0)"},
      {R"({"points":[{"x":-1,"y":1e21}]})", {}, "mask point out of bounds: (-1, 1e+21)"},
      // Only the first recognised key counts.
      {R"({"rect":{"x":0,"y":0,"w":1,"h":1},"points":[{"x":3,"y":3}]})", {0}, ""},
      {R"({"points":[{"x":3,"y":3}],"rle":[1,1]})", {1}, ""},
      {R"({"selection":true})", {},
       "mask {selection:true} requires the GUI bridge (no active selection reached the core)"},
      {R"({"selection":false,"rect":{"x":0,"y":0,"w":1,"h":1}})", {},
       "mask {selection:true} requires the GUI bridge (no active selection reached the core)"},
      {R"({"saved":"s"})", {}, "mask {saved} needs a document"},
      {R"({})", {}, "invalid mask (need rect, points, or selection:true)"},
      {R"("rect")", {}, "invalid mask (need rect, points, or selection:true)"},
      {R"(null)", {}, "invalid mask (need rect, points, or selection:true)"},
  };
  for (const auto& c : cases) {
    const OpJson spec = J(c.spec);
    auto r = parseMask(&spec, 4, 4, nullptr);
    if (*c.error) {
      // A failed ASSERT leaves the test at once, so error() is not read from a result that holds a
      // value.
      ASSERT_FALSE(r.has_value()) << c.spec;
      EXPECT_EQ(r.error(), c.error) << c.spec;
    } else {
      ASSERT_TRUE(r.has_value()) << c.spec << ": " << r.error();
      // The size needs its own check, because setIndices gives the same list for a mask that is
      // cut short within its unselected end.
      EXPECT_EQ(r.value().size(), 16u);
      EXPECT_EQ(setIndices(r.value()), c.inside) << c.spec;
    }
  }
  EXPECT_EQ(parseMask(nullptr, 4, 4, nullptr).error(),
            "invalid mask (need rect, points, or selection:true)");
}

TEST(ParseMask, SavedSelections) {
  Document doc = canvas(2, 2);
  Pixels m{1, 0, 0, 1};
  doc.selections.push_back(SavedSelection{"sel-1", "Eyes", m});
  // Three entries cannot cover the four pixels of the 2 x 2 canvas, so this selection is found by
  // name and then refused for its size.
  doc.selections.push_back(SavedSelection{"sel-2", "Old", Pixels{1, 1, 1}});
  auto read = [&](const char* spec, const Document& d) {
    const OpJson s = J(spec);
    return parseMask(&s, d.width, d.height, &d);
  };
  EXPECT_EQ(read(R"({"saved":"Eyes"})", doc).value(), m);
  EXPECT_EQ(read(R"({"saved":"eyes"})", doc).error(), "unknown saved selection: eyes");
  EXPECT_EQ(read(R"({"saved":5})", doc).error(), "unknown saved selection: 5");
  EXPECT_EQ(read(R"({"saved":"Old"})", doc).error(),
            "saved selection does not fit the canvas: Old");

  // A part view has no saved selections.
  Document withPart = doc;
  test::addClip(withPart, "clip-A", "", 2, 2);
  // The part is 2 x 2 like the document, so Eyes would fit it; the error therefore comes from the
  // lookup and not from the size check.
  const Document view = *clipView(withPart, "clip-A");
  EXPECT_EQ(read(R"({"saved":"Eyes"})", view).error(), "unknown saved selection: Eyes");
}

// The result has two layers: it holds a value when the argument is acceptable, and the optional
// inside is empty when there is no mask. An empty object is an error, so a malformed mask is not
// mistaken for permission to draw everywhere.
TEST(ParseOptionalMask, AbsentOrNullMeansNoMask) {
  const OpJson null = nullptr, rect = J(R"({"rect":{"x":0,"y":0,"w":1,"h":1}})"), bad = J("{}");
  EXPECT_EQ(parseOptionalMask(nullptr, 2, 2, nullptr).value(), std::nullopt);
  EXPECT_EQ(parseOptionalMask(&null, 2, 2, nullptr).value(), std::nullopt);
  EXPECT_EQ(parseOptionalMask(&rect, 2, 2, nullptr).value(), (Mask{1, 0, 0, 0}));
  EXPECT_EQ(parseOptionalMask(&bad, 2, 2, nullptr).error(),
            "invalid mask (need rect, points, or selection:true)");
}

TEST(ResolveDrawTarget, ChecksInOrder) {
  Document doc = canvas(2, 2, 3);
  auto group = std::make_shared<Layer>();
  group->id = "G";
  group->name = "Group";
  group->kind = LayerKind::Group;
  auto child = std::make_shared<Layer>();
  child->id = "C";
  child->name = "Child";
  child->parentId = "G";
  child->visible = false;
  // Inserting at the front keeps L as the last layer, which the later use of layers.back() depends
  // on.
  doc.layers.insert(doc.layers.begin(), {group, child});
  // The span runs from F1 to F3, so F2 is derived while F1 stays drawable. No cel is stored at F2,
  // which means the refusal there follows from the span record alone.
  auto span = std::make_shared<TweenSpan>();
  span->id = "tween-1";
  span->layerId = "L";
  span->fromFrameId = "F1";
  span->toFrameId = "F3";
  span->path = TweenPath{{{0, 0}, {1, 0}}, false, false};
  doc.tweens.push_back(span);

  auto resolve = [&](const char* layer, const char* frame) -> std::string {
    const OpJson l = J(layer), f = J(frame);
    // The text "absent" stands for a missing argument and is passed as a null pointer, so that it
    // can be told apart from a JSON null.
    auto r = resolveDrawTarget(doc, &l, std::string(frame) == "\"absent\"" ? nullptr : &f);
    if (auto* e = (r ? nullptr : &r.error())) return *e;
    auto& t = r.value();
    return "ok " + t.layer->id + " " + t.frameId;
  };
  EXPECT_EQ(resolve(R"("nope")", R"("F1")"), "unknown layer: nope");
  EXPECT_EQ(resolve("7", R"("F1")"), "unknown layer: 7");
  EXPECT_EQ(resolve(R"("L")", R"("F9")"), "unknown frame: F9");
  EXPECT_EQ(resolve(R"("L")", "3"), "unknown frame: 3");
  EXPECT_EQ(resolve(R"("L")", R"("absent")"), "ok L F1") << "the first frame by default";
  EXPECT_EQ(resolve(R"("L")", "null"), "ok L F1");
  EXPECT_EQ(resolve(R"("C")", R"("F2")"), "ok C F2") << "hidden layers are not refused";
  EXPECT_EQ(resolve(R"("G")", R"("F2")"), "ok G F2") << "nor groups";
  EXPECT_EQ(resolve(R"("L")", R"("F2")"), "tween-derived cel (tweenId=tween-1): bake the span first");

  // The locks are added one at a time to show which one is reported: first the group's, which
  // reaches its child, then the child's own, which takes precedence over the group's.
  group->locked = true;
  EXPECT_EQ(resolve(R"("C")", R"("F1")"), "layer is locked by a parent group: Child");
  child->locked = true;
  EXPECT_EQ(resolve(R"("C")", R"("F1")"), "layer is locked: Child");
  doc.layers.back()->locked = true;
  EXPECT_EQ(resolve(R"("L")", R"("F2")"), "layer is locked: Ink") << "the lock comes before the cel lock";

  // With no frames there is no first frame to fall back on, so the missing argument itself is
  // reported, as "undefined".
  Document empty = canvas(1, 1, 0);
  const OpJson l = "L";
  EXPECT_EQ(resolveDrawTarget(empty, &l, nullptr).error(), "unknown frame: undefined");
}

// The return value is the number of pixels that differ from the cel: {3, 0, 0, 4} against a blank
// cel gives 2. A commit without a difference must leave both the undo stack and the revision
// alone. Undo writes back into the same cel, which is why the pointer taken at the start can be
// read afterwards.
TEST(CommitPixels, OneStepOnlyWhenAPixelChanges) {
  Editor editor(canvas(2, 2));
  CelP cel = getCel(editor.doc(), "L", "F1");
  EXPECT_EQ(commitPixels(editor, *cel, Pixels{0, 0, 0, 0}), 0);
  EXPECT_FALSE(editor.canUndo());
  EXPECT_EQ(editor.revision(), 0);

  EXPECT_EQ(commitPixels(editor, *cel, Pixels{3, 0, 0, 4}), 2);
  ASSERT_EQ(editor.undoStack().size(), 1u);
  EXPECT_EQ(editor.undoStack().back().name, "pixelDelta");
  EXPECT_EQ(*cel->pixels, (Pixels{3, 0, 0, 4}));
  ASSERT_TRUE(editor.undo());
  EXPECT_EQ(*cel->pixels, (Pixels{0, 0, 0, 0}));
}

TEST(CommitPixels, AlphaLockKeepsCoverage) {
  Editor editor(canvas(2, 2));
  CelP cel = getCel(editor.doc(), "L", "F1");
  *cel->pixels = {1, 0, 2, 0};
  editor.doc().layers.front()->alphaLocked = true;
  // Against {1, 0, 2, 0}, the first pixel is recoloured to 5, the second is empty and stays so,
  // and the third would be erased and is kept. That leaves one change.
  EXPECT_EQ(commitPixels(editor, *cel, Pixels{5, 5, 0, 0}), 1);
  EXPECT_EQ(*cel->pixels, (Pixels{5, 0, 2, 0})) << "recolour only, no new pixels, no erasing";
  EXPECT_EQ(commitPixels(editor, *cel, Pixels{0, 0, 0, 0}), 0) << "clearing changes nothing";
  EXPECT_EQ(editor.undoStack().size(), 1u);
}

TEST(CommitPixels, RederivesTweenSpansInTheSameStep) {
  Document doc = canvas(4, 1, 3);
  auto span = std::make_shared<TweenSpan>();
  span->id = "tween-1";
  span->layerId = "L";
  span->fromFrameId = "F1";
  span->toFrameId = "F3";
  span->path = TweenPath{{{0, 0}, {2, 0}}, false, false};
  doc.tweens.push_back(span);
  *getCel(doc, "L", "F1")->pixels = {1, 0, 0, 0};
  // Brings F2 and F3 in line with F1 before the editor exists; canvas() only made the cel at F1,
  // so there would be nothing derived to compare with.
  for (auto& c : tweenFollowUps(doc, "L", "F1")) c.apply(doc);
  // Works out the expected cels straight from the span. The evaluated frames leave out the base
  // frame, so index 0 is F2 and index 1 is F3.
  auto derived = [&](const Pixels& base) {
    auto frames = *evaluateTweenSpan(*span, doc.frames, base, 4, 1, {});
    return std::vector<Pixels>{frames[0].pixels, frames[1].pixels};
  };
  const auto before = derived({1, 0, 0, 0});
  ASSERT_EQ(pixelsAt(doc, "L", "F2"), before[0]);
  ASSERT_EQ(pixelsAt(doc, "L", "F3"), before[1]);
  ASSERT_NE(before[1], (Pixels{1, 0, 0, 0})) << "the fixture moves the base";

  Editor editor(doc);
  CelP first = getCel(editor.doc(), "L", "F1");
  EXPECT_EQ(commitPixels(editor, *first, Pixels{2, 0, 0, 0}), 1) << "counts the edited cel only";
  ASSERT_EQ(editor.undoStack().size(), 1u);
  // The joined name shows that the edit and the derived cels form one step, so the single undo
  // below has to restore all three frames.
  EXPECT_EQ(editor.undoStack().back().name, "pixelDelta+tween");
  const auto after = derived({2, 0, 0, 0});
  EXPECT_EQ(pixelsAt(editor.doc(), "L", "F2"), after[0]);
  EXPECT_EQ(pixelsAt(editor.doc(), "L", "F3"), after[1]);

  ASSERT_TRUE(editor.undo());
  EXPECT_EQ(pixelsAt(editor.doc(), "L", "F1"), (Pixels{1, 0, 0, 0}));
  EXPECT_EQ(pixelsAt(editor.doc(), "L", "F2"), before[0]);
  EXPECT_EQ(pixelsAt(editor.doc(), "L", "F3"), before[1]);

  // A span that cannot be re-derived does not stop the edit.
  span->path.reset();
  // The span is shared with the editor's document, so clearing its path takes effect there. The
  // edit goes through as a plain delta, and F3 keeps the pixels it had before.
  EXPECT_EQ(commitPixels(editor, *first, Pixels{3, 0, 0, 0}), 1);
  EXPECT_EQ(editor.undoStack().back().name, "pixelDelta");
  EXPECT_EQ(pixelsAt(editor.doc(), "L", "F3"), before[1]);
}

TEST(TweenFollowUps, OnlyForCelsASpanReads) {
  Document doc = canvas(4, 1, 3);
  auto span = std::make_shared<TweenSpan>();
  span->id = "tween-1";
  span->layerId = "L";
  span->fromFrameId = "F1";
  span->toFrameId = "F3";
  span->path = TweenPath{{{0, 0}, {2, 0}}, false, false};
  doc.tweens.push_back(span);
  *getCel(doc, "L", "F1")->pixels = {1, 0, 0, 0};
  EXPECT_EQ(tweenFollowUps(doc, "L", "F1").size(), 2u);
  EXPECT_TRUE(tweenFollowUps(doc, "L", "F2").empty()) << "no cel there";
  // With a cel now present at F2 the list is still empty, so it is the frame's place inside the
  // span that rules it out and not just the missing cel.
  test::putBlankCel(doc, "L", "F2");
  EXPECT_TRUE(tweenFollowUps(doc, "L", "F2").empty()) << "a derived cel is not a source";
}

TEST(PartContext, ViewsAndScopedCommands) {
  Document root = canvas(4, 4);
  ClipP clip = test::addClip(root, "clip-A", "", 2, 2);
  test::addLayer(*clip, "PL", "");
  test::addFrame(*clip, "PF");
  Editor editor(root);

  EXPECT_EQ(clipOpContext(editor, "clip-B").error(), "unknown clip: clip-B");
  auto made = clipOpContext(editor, "clip-A");
  // The context is owned by the result in made, so this reference is valid only while made is in
  // scope.
  ClipOpContext& part = *made.value();
  EXPECT_EQ(part.clipId(), "clip-A");
  EXPECT_EQ(part.clipRoot(), nullptr) << "a part context is not a part editor";
  EXPECT_EQ(part.doc().width, 2);
  EXPECT_EQ(part.doc().palette, editor.doc().palette);
  // The address is kept to show that the view is refreshed in place: an operation that holds a
  // reference from doc() can go on using it after apply().
  Document* viewObject = &part.doc();

  // The pixel delta creates the missing cel; the running op sees it in the same view.
  part.apply(pixelDeltaCommand("PL", "PF", {3}, Pixels{0}, Pixels{7}));
  EXPECT_EQ(&part.doc(), viewObject);
  ASSERT_NE(getCel(part.doc(), "PL", "PF"), nullptr);
  EXPECT_EQ(pixelsAt(part.doc(), "PL", "PF"), (Pixels{0, 0, 0, 7}));
  EXPECT_TRUE(clip->cels.contains(celKey("PL", "PF")));
  EXPECT_EQ(editor.undoStack().size(), 1u);
  // The undo goes through the editor, not the part context. It puts the pixel back to 0, but the
  // cel that the command created stays in the clip.
  ASSERT_TRUE(editor.undo());
  EXPECT_EQ(*clip->cels.find(celKey("PL", "PF"))->get()->pixels, (Pixels{0, 0, 0, 0}))
      << "undone on the part, not on a stale view";

  // Without the part the wrapped command does nothing at all.
  bool ran = false;
  // Both directions set the flag, so one check afterwards covers apply and undo.
  Command probe{"probe", [&](Document&, LayerStack&) { ran = true; },
                [&](Document&, LayerStack&) { ran = true; }};
  Command scoped = clipScopedCommand("clip-B", probe);
  EXPECT_EQ(scoped.name, "probe");
  scoped.apply(editor.doc());
  scoped.undo(editor.doc());
  EXPECT_FALSE(ran);

  // Document records go to the root and stack records to the part; the view follows.
  part.apply(setRampsCommand({}, {Ramp{"ramp-1", "r", {1, 2}, std::nullopt}}));
  EXPECT_EQ(editor.doc().ramps.size(), 1u);
  EXPECT_EQ(part.doc().ramps.size(), 1u);
  part.run([](Document&, LayerStack& stack) { stack.width = 3; });
  EXPECT_EQ(clip->width, 3);
  EXPECT_EQ(part.doc().width, 3);
  EXPECT_EQ(editor.doc().width, 4);
  // The earlier undo emptied the stack and the ramps command put one step on it, so a count of 1
  // means that run() added none.
  EXPECT_EQ(editor.undoStack().size(), 1u) << "a run records nothing";
}

}  // namespace draw_context_test
