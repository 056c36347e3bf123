/*
 * Checks how a tween span turns one base image into pixels for the frames between its ends, moved
 * along a path, bent by a wave or blended towards a pose, and how those pixels reach the document
 * as undoable commands. The evaluation tests pass digit grids straight in and compare the returned
 * buffers. The re-derivation tests start from cels in the fixture's document, diff the derived
 * pixels against them, then apply and undo the resulting commands. Optional loop material, taken
 * from cels elsewhere on the layer, can stand in for the base, and it has its own validation and
 * lookup tests.
 */
#include "editor/core/animation/tween_span.h"
#include "tests/support/document_builder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace dad {
namespace tween_span_test {

// Rows of digits, one character per pixel.
Pixels grid(std::initializer_list<const char*> rows) {
  // The rows are simply joined and their width is lost, so {"12", "34"} and {"1234"} give the same
  // buffer. The width has to be passed separately to whatever reads it.
  Pixels out;
  for (const char* row : rows)
    for (const char* c = row; *c; ++c) out.push_back(static_cast<std::uint8_t>(*c - '0'));
  return out;
}

// A document of `frameCount` frames f0.. and one layer "L" with only the cels set.
struct Fixture {
  Document doc;
  // Holds the id that addLayer returned. Some tests pass the literal "L" to getCel and diffPixels
  // instead, so the two must stay equal.
  std::string layer;

  Fixture(int width, int height, int frameCount) : doc(test::emptyDocument(width, height)) {
    layer = test::addLayer(doc, "L", "")->id;
    for (int i = 0; i < frameCount; ++i) test::addFrame(doc, f(i));
  }
  static std::string f(int i) { return "f" + std::to_string(i); }

  // An empty imageId leaves the id from putCel in place. Giving two cels the same id makes them
  // linked, which the source-image test relies on.
  CelP setCel(int frame, Pixels pixels, std::string imageId = "") {
    CelP cel = test::putCel(doc, layer, f(frame), std::move(pixels));
    if (!imageId.empty()) cel->imageId = std::move(imageId);
    return cel;
  }
  // A missing cel gives an empty buffer, not a blank one of canvas size. A comparison with a row
  // of zeros therefore also proves that the cel exists.
  Pixels celPixels(int frame) const {
    CelP cel = getCel(doc, layer, f(frame));
    return cel && cel->pixels ? *cel->pixels : Pixels{};
  }
  TweenSpan span(int from, int to) const {
    TweenSpan s;
    s.id = "tween-1";
    s.layerId = layer;
    s.fromFrameId = f(from);
    s.toFrameId = f(to);
    return s;
  }
  TweenSpan pathSpan(int from, int to, std::vector<Point> points, bool closed = false) const {
    TweenSpan s = span(from, to);
    s.path = TweenPath{std::move(points), false, closed};
    return s;
  }
  // Applies the re-derivation's commands; fails the test on an error text.
  std::vector<Command> rederive(const TweenSpan& s) {
    // The base is read from the document before any command runs, so the span's first frame must
    // hold its cel by then, or the base is blank.
    auto r = rederiveTweenSpan(doc, s, tweenBasePixels(doc, s));
    if (auto* error = (r ? nullptr : &r.error())) {
      ADD_FAILURE() << *error;
      return {};
    }
    auto commands = r.value();
    // All commands are computed first and then applied in list order. They are returned so that a
    // test can count them or undo them in reverse.
    for (auto& c : commands) c.apply(doc);
    return commands;
  }
};

std::vector<std::string> idsOf(const std::vector<DerivedFrame>& frames) {
  std::vector<std::string> out;
  for (const auto& d : frames) out.push_back(d.frameId);
  return out;
}

TEST(EvaluateTweenSpan, PathMovesTheBaseAlongThePath) {
  Fixture fx(5, 1, 5);
  // Four pixels of path over four derived frames is one pixel per frame: f1 is moved by 1 and f4
  // by 4. The base frame f0 is not in the result.
  TweenSpan s = fx.pathSpan(0, 4, {{0, 0}, {4, 0}});
  auto derived = evaluateTweenSpan(s, fx.doc.frames, grid({"10000"}), 5, 1, {});
  ASSERT_TRUE(derived);
  EXPECT_EQ(idsOf(*derived), (std::vector<std::string>{"f1", "f2", "f3", "f4"}));
  EXPECT_EQ((*derived)[0].pixels, grid({"01000"}));
  EXPECT_EQ((*derived)[3].pixels, grid({"00001"}));

  // Beyond the edge: dropped on a bounded canvas, wrapped when x wraps.
  TweenSpan far = fx.pathSpan(0, 2, {{0, 0}, {6, 0}});
  EXPECT_EQ(evaluateTweenSpan(far, fx.doc.frames, grid({"10000"}), 5, 1, {})->back().pixels,
            grid({"00000"}));
  EXPECT_EQ(
      evaluateTweenSpan(far, fx.doc.frames, grid({"10000"}), 5, 1, {true, false})->back().pixels,
      grid({"01000"}));
}

TEST(EvaluateTweenSpan, EndsInEitherOrderDeriveLaterFrames) {
  Fixture fx(3, 1, 6);
  // The earlier frame in document order is the base even though it is named as the end, so f1
  // stays out of the result and f2 to f4 are derived.
  TweenSpan s = fx.pathSpan(4, 1, {{0, 0}, {3, 0}});
  auto derived = evaluateTweenSpan(s, fx.doc.frames, grid({"100"}), 3, 1, {true, false});
  ASSERT_TRUE(derived);
  EXPECT_EQ(idsOf(*derived), (std::vector<std::string>{"f2", "f3", "f4"}));
  EXPECT_EQ((*derived)[2].pixels, grid({"100"}));  // a whole turn on a wrapped 3-pixel row
}

TEST(EvaluateTweenSpan, NothingForUnusableSpans) {
  Fixture fx(2, 1, 3);
  Pixels base = grid({"10"});
  // Three separate causes: both ends on one frame, an end that does not exist, and a span with no
  // path, wave or pose. Evaluation answers nullopt for them, and re-derivation turns that into one
  // shared error text carrying the span's id.
  TweenSpan same = fx.pathSpan(1, 1, {{0, 0}, {1, 0}});
  TweenSpan missing = fx.pathSpan(0, 1, {{0, 0}, {1, 0}});
  missing.toFrameId = "gone";
  TweenSpan kindless = fx.span(0, 2);
  for (const TweenSpan* s : {&same, &missing, &kindless}) {
    EXPECT_EQ(evaluateTweenSpan(*s, fx.doc.frames, base, 2, 1, {}), std::nullopt);
    auto r = rederiveTweenSpan(fx.doc, *s, base);
    EXPECT_EQ(r.error(),
              "cannot tween span (deformer structure mismatch, tweenId=tween-1)");
  }
}

TEST(EvaluateTweenSpan, WaveSpanWithLowAnchorKeepsRowZero) {
  Fixture fx(8, 6, 5);
  Pixels base(48);
  // A vertical stripe in column 2, so a sideways displacement of any row shows up as a changed
  // row.
  for (std::size_t k = 0; k < base.size(); ++k)
    base[k] = static_cast<std::uint8_t>(k % 8 == 2 ? 1 : 0);
  TweenSpan s = fx.span(0, 4);
  s.wave = Wave{"x", 2, 6, 1, "low"};
  auto derived = evaluateTweenSpan(s, fx.doc.frames, base, 8, 6, {});
  ASSERT_TRUE(derived);
  ASSERT_EQ(derived->size(), 4u);
  for (const auto& d : *derived) {
    SCOPED_TRACE(d.frameId);
    // The first 8 entries are row 0 of the 8-pixel-wide canvas, the row that must stay still in
    // each derived frame.
    EXPECT_TRUE(std::equal(base.begin(), base.begin() + 8, d.pixels.begin()));
  }
  EXPECT_NE(derived->back().pixels, base);  // the phase stops short of a whole cycle
}

TEST(EvaluateTweenSpan, PoseSpanEndsOnTheFullPose) {
  Fixture fx(3, 3, 3);
  TweenSpan s = fx.span(0, 2);
  DeformerParams rotate;
  rotate.kind = "rotate";
  // Two derived frames split the pose in halves: f1 gets 90 degrees and f2 the full 180.
  rotate.degrees = 180;
  s.params = rotate;
  auto derived = evaluateTweenSpan(s, fx.doc.frames, grid({"100", "000", "000"}), 3, 3, {});
  ASSERT_TRUE(derived);
  EXPECT_EQ((*derived)[0].pixels, grid({"001", "000", "000"}));  // a quarter turn clockwise
  EXPECT_EQ((*derived)[1].pixels, grid({"000", "000", "001"}));

  // A pose that cannot be blended with its rest pose fails the whole span.
  DeformerParams broken;
  broken.kind = "freeTransform";
  // Three corners where a free transform needs four, so there is nothing to blend with the four
  // corners of the rest pose.
  broken.corners = {{0, 0}, {3, 0}, {3, 3}};
  s.params = broken;
  EXPECT_EQ(evaluateTweenSpan(s, fx.doc.frames, grid({"100", "000", "000"}), 3, 3, {}),
            std::nullopt);
}

TEST(EvaluateTweenSpan, BaseOfTheWrongSizeIsPaddedOrCut) {
  Fixture fx(3, 1, 2);
  TweenSpan s = fx.pathSpan(0, 1, {{0, 0}, {1, 0}});
  // "1" is padded to "100" before it moves by one pixel. In the next case "00011" is cut to "000",
  // so the ones beyond the canvas cannot slide in.
  EXPECT_EQ(evaluateTweenSpan(s, fx.doc.frames, grid({"1"}), 3, 1, {})->front().pixels,
            grid({"010"}));
  EXPECT_EQ(evaluateTweenSpan(s, fx.doc.frames, grid({"00011"}), 3, 1, {})->front().pixels,
            grid({"000"}));
  // An empty canvas still yields an entry for the derived frame, with an empty buffer; front()
  // depends on that entry.
  EXPECT_EQ(evaluateTweenSpan(s, fx.doc.frames, grid({"1"}), 0, 0, {})->front().pixels, Pixels{});
}

TEST(FrameRangeIds, EitherOrderAndMissingEnds) {
  Fixture fx(1, 1, 5);
  // Both ends are included and the ids come back in document order, whichever end is named first.
  // One unknown end empties the whole range.
  EXPECT_EQ(frameRangeIds("f1", "f3", fx.doc.frames), (std::vector<std::string>{"f1", "f2", "f3"}));
  EXPECT_EQ(frameRangeIds("f3", "f1", fx.doc.frames), (std::vector<std::string>{"f1", "f2", "f3"}));
  EXPECT_EQ(frameRangeIds("f2", "f2", fx.doc.frames), (std::vector<std::string>{"f2"}));
  EXPECT_TRUE(frameRangeIds("f2", "nope", fx.doc.frames).empty());
  EXPECT_EQ(frameRangeIds(TweenLoop{"f4", "f3", 0}, fx.doc.frames),
            (std::vector<std::string>{"f3", "f4"}));
}

// An empty result means the loop is valid. Where a loop breaks several rules the first failing
// check decides the text: "gone" with phase 9 reports the endpoint and not the phase. Three loop
// frames allow phases 0 to 2, also when the ends are given in reverse, and the phase must be a
// whole number, which rules out 0.5 and NaN.
TEST(ValidateTweenLoop, ChecksInOrder) {
  Fixture fx(1, 1, 8);
  TweenSpan path = fx.pathSpan(0, 3, {{0, 0}, {1, 0}});
  TweenSpan wave = fx.span(0, 3);
  wave.wave = Wave{};
  struct Case {
    const TweenSpan* span;
    std::optional<TweenLoop> loop;
    std::optional<std::string> want;
  };
  for (const Case& c : {
           Case{&path, std::nullopt, std::nullopt},
           Case{&path, TweenLoop{"f5", "f7", 2}, std::nullopt},
           Case{&path, TweenLoop{"f0", "f0", 0}, std::nullopt},  // the base frame is not derived
           Case{&wave, TweenLoop{"f5", "f7", 0}, "tween loop is only valid on a path span"},
           Case{&path, TweenLoop{"f5", "gone", 9}, "tween loop endpoints must be existing frames"},
           Case{&path, TweenLoop{"f7", "f5", 3}, "tween loop phase out of range (0..2)"},
           Case{&path, TweenLoop{"f5", "f7", -1}, "tween loop phase out of range (0..2)"},
           Case{&path, TweenLoop{"f5", "f7", 0.5}, "tween loop phase out of range (0..2)"},
           Case{&path, TweenLoop{"f5", "f7", std::nan("")}, "tween loop phase out of range (0..2)"},
           Case{&path, TweenLoop{"f3", "f5", 0},
                "tween loop material must not overlap the derived frames"},
       }) {
    // The path and wave spans are shared between cases, so the loop is set on a copy.
    TweenSpan s = *c.span;
    s.loop = c.loop;
    SCOPED_TRACE(c.loop ? c.loop->fromFrameId + ".." + c.loop->toFrameId : "(no loop)");
    EXPECT_EQ(validateTweenLoop(s, fx.doc.frames), c.want);
  }
}

TEST(LoopMaterial, CallerBuffersThenOverrideThenCelsThenBlank) {
  Fixture fx(2, 1, 8);
  fx.setCel(4, grid({"11"}), "image-a");
  fx.setCel(5, grid({"22"}), "image-b");
  fx.setCel(6, grid({"33"}), "image-c");
  TweenSpan s = fx.pathSpan(0, 2, {{0, 0}, {1, 0}});
  s.loop = TweenLoop{"f4", "f7", 0};

  // f6 has a buffer here that beats its cel. The null entry for f5 counts as not given, so f5
  // falls through to the override, which matches its cel by image id. f4 uses its own cel, and f7,
  // without a cel, becomes blank.
  FramePixels given{{"f6", std::make_shared<Pixels>(grid({"66"}))}, {"f5", nullptr}};
  ImageOverride override{"image-b", std::make_shared<Pixels>(grid({"99"}))};
  auto material = loopMaterial(fx.doc, s, nullptr, &given, &override);
  ASSERT_TRUE(material);
  std::vector<Pixels> values;
  for (const auto& p : *material) values.push_back(*p);
  EXPECT_EQ(values, (std::vector<Pixels>{grid({"11"}), grid({"99"}), grid({"66"}), grid({"00"})}));

  // An alternative frame order decides the range.
  std::vector<FrameP> reordered = {fx.doc.frames[0], fx.doc.frames[1], fx.doc.frames[2],
                                   fx.doc.frames[4], fx.doc.frames[7]};
  EXPECT_EQ(loopMaterial(fx.doc, s, &reordered)->size(), 2u);

  // The range holds four frames, so the highest valid phase is 3. An invalid loop and a missing
  // loop both give nullopt, and the caller cannot tell them apart from the result.
  s.loop->phase = 7;  // fails validation
  EXPECT_EQ(loopMaterial(fx.doc, s), std::nullopt);
  s.loop.reset();
  EXPECT_EQ(loopMaterial(fx.doc, s), std::nullopt);
}

TEST(EvaluateTweenSpan, LoopMaterialFeedsThePathInTurn) {
  Fixture fx(3, 1, 6);
  fx.setCel(4, grid({"100"}));
  fx.setCel(5, grid({"020"}));
  TweenSpan s = fx.pathSpan(0, 3, {{0, 0}, {0, 0}});  // no movement: the sources show as they are
  s.loop = TweenLoop{"f4", "f5", 1};
  auto loop = loopMaterial(fx.doc, s);
  ASSERT_TRUE(loop);
  // The base of threes must not appear: when loop material is passed, it replaces the base as the
  // source for the derived frames.
  auto derived = evaluateTweenSpan(s, fx.doc.frames, grid({"333"}), 3, 1, {}, &*loop);
  ASSERT_TRUE(derived);
  // i + phase: 2, 3, 4 -> L[0], L[1], L[0]
  EXPECT_EQ((*derived)[0].pixels, grid({"100"}));
  EXPECT_EQ((*derived)[1].pixels, grid({"020"}));
  EXPECT_EQ((*derived)[2].pixels, grid({"100"}));

  // A list of length zero cannot be indexed by i + phase modulo its length, so the base is used
  // instead.
  std::vector<PixelsPtr> empty;
  EXPECT_EQ(evaluateTweenSpan(s, fx.doc.frames, grid({"333"}), 3, 1, {}, &empty)->front().pixels,
            grid({"333"}));
}

TEST(TweenSourceImageIds, BaseAndLoopCels) {
  Fixture fx(1, 1, 8);
  fx.setCel(0, grid({"1"}), "image-base");
  fx.setCel(5, grid({"1"}), "image-5");
  // The set holds "image-base" once although two cels carry it, and f7 adds nothing because it has
  // no cel.
  fx.setCel(6, grid({"1"}), "image-base");  // linked to the base
  TweenSpan s = fx.pathSpan(0, 2, {{0, 0}, {1, 0}});
  EXPECT_EQ(tweenSourceImageIds(fx.doc, s), (std::set<std::string>{"image-base"}));
  s.loop = TweenLoop{"f5", "f7", 0};
  EXPECT_EQ(tweenSourceImageIds(fx.doc, s), (std::set<std::string>{"image-base", "image-5"}));
  TweenSpan blank = fx.pathSpan(3, 4, {{0, 0}, {1, 0}});
  EXPECT_TRUE(tweenSourceImageIds(fx.doc, blank).empty());
}

TEST(TweenBasePixels, FirstCelOrBlank) {
  Fixture fx(2, 2, 3);
  fx.setCel(1, grid({"12", "34"}));
  EXPECT_EQ(tweenBasePixels(fx.doc, fx.span(1, 2)), grid({"12", "34"}));
  // f0 has no cel, and the result is still four zeros for the 2 x 2 canvas, not an empty buffer.
  EXPECT_EQ(tweenBasePixels(fx.doc, fx.span(0, 2)), grid({"00", "00"}));
}

TEST(DiffPixels, ChangedPositionsOnlyAndUndoable) {
  Fixture fx(4, 1, 1);
  EXPECT_EQ(diffPixels("L", "f0", grid({"1234"}), grid({"1234"})), std::nullopt);

  auto diff = diffPixels("L", "f0", grid({"1234"}), grid({"1034"}));
  ASSERT_TRUE(diff);
  EXPECT_EQ(diff->count, 1);
  EXPECT_EQ(diff->cmd.name, "pixelDelta");
  fx.setCel(0, grid({"1234"}));
  // Positions 0, 1 and 2 differ (1 to 5, 2 to 0, 3 to 2) and position 3 is equal, hence a count of
  // 3.
  diff = diffPixels("L", "f0", grid({"1234"}), grid({"5024"}));
  ASSERT_TRUE(diff);
  EXPECT_EQ(diff->count, 3);
  diff->cmd.apply(fx.doc);
  EXPECT_EQ(fx.celPixels(0), grid({"5024"}));
  diff->cmd.undo(fx.doc);
  EXPECT_EQ(fx.celPixels(0), grid({"1234"}));

  // Only the changed positions are written: an edit elsewhere survives both ways.
  (*getCel(fx.doc, "L", "f0")->pixels)[3] = 9;
  diff->cmd.apply(fx.doc);
  EXPECT_EQ(fx.celPixels(0), grid({"5029"}));
  diff->cmd.undo(fx.doc);
  EXPECT_EQ(fx.celPixels(0), grid({"1239"}));

  // A shorter buffer reads 0 past its end.
  EXPECT_EQ(diffPixels("L", "f0", grid({"12"}), grid({"1203"}))->count, 1);
}

TEST(RederiveTweenSpan, WritesOnlyWhatChangedAndCreatesCels) {
  Fixture fx(5, 1, 5);
  fx.setCel(0, grid({"10000"}));
  fx.setCel(2, grid({"00100"}));  // already right
  fx.setCel(3, grid({"22222"}));
  TweenSpan s = fx.pathSpan(0, 4, {{0, 0}, {4, 0}});
  auto commands = fx.rederive(s);
  // f2 already holds the derived pixels and gets no command. A second run must find nothing to do,
  // which shows that the written cels match what is derived.
  EXPECT_EQ(commands.size(), 3u);  // f1 (missing cel), f3, f4 (missing cel)
  for (int i = 1; i <= 4; ++i) {
    Pixels want(5, 0);
    want[static_cast<std::size_t>(i)] = 1;
    EXPECT_EQ(fx.celPixels(i), want) << "frame " << i;
  }
  EXPECT_TRUE(fx.rederive(s).empty());  // up to date: nothing to do

  for (auto it = commands.rbegin(); it != commands.rend(); ++it) it->undo(fx.doc);
  EXPECT_EQ(fx.celPixels(3), grid({"22222"}));
  // Undo leaves the created cel in place but blank, since a removed cel would read as an empty
  // buffer.
  EXPECT_EQ(fx.celPixels(1), grid({"00000"}));
}

TEST(RederiveTweenSpan, CallerBuffersAndFrameOrderAreHonoured) {
  Fixture fx(3, 1, 4);
  TweenSpan s = fx.pathSpan(0, 1, {{0, 0}, {2, 0}});
  Pixels base = grid({"100"});

  // The caller says f1 will already hold the result: no command for it.
  FramePixels given{{"f1", std::make_shared<Pixels>(grid({"001"}))}};
  // The document has no cel on f1, so without the given buffer a command would be needed. The diff
  // is taken against the caller's buffer instead.
  auto r = rederiveTweenSpan(fx.doc, s, base, nullptr, &given);
  EXPECT_TRUE(r.value().empty());

  // A new frame spliced between the ends: the span now covers two derived frames.
  auto inserted = std::make_shared<Frame>(Frame{"new", 100, std::nullopt});
  // The two pixels of path now spread over "new" and f1, one pixel each.
  std::vector<FrameP> order = {fx.doc.frames[0], inserted, fx.doc.frames[1], fx.doc.frames[2]};
  r = rederiveTweenSpan(fx.doc, s, base, &order);
  auto commands = r.value();
  ASSERT_EQ(commands.size(), 2u);
  // The commands were planned for this order, so the document takes it over before they write to
  // the frame "new".
  fx.doc.frames = order;
  for (auto& c : commands) c.apply(fx.doc);
  EXPECT_EQ(*getCel(fx.doc, "L", "new")->pixels, grid({"010"}));
  EXPECT_EQ(fx.celPixels(1), grid({"001"}));
}

TEST(RederiveTweenSpan, OverrideReachesTheLoopMaterial) {
  Fixture fx(2, 1, 5);
  fx.setCel(3, grid({"10"}), "image-loop");
  TweenSpan s = fx.pathSpan(0, 2, {{0, 0}, {0, 0}});
  // A loop of one frame feeds the same image to both derived frames. Its cel says "10", but the
  // override for that image id must win, so both end as "04".
  s.loop = TweenLoop{"f3", "f3", 0};
  ImageOverride next{"image-loop", std::make_shared<Pixels>(grid({"04"}))};
  auto r = rederiveTweenSpan(fx.doc, s, Pixels(2, 0), nullptr, nullptr, &next);
  for (auto& c : r.value()) c.apply(fx.doc);
  EXPECT_EQ(fx.celPixels(1), grid({"04"}));
  EXPECT_EQ(fx.celPixels(2), grid({"04"}));
}

}  // namespace tween_span_test
}  // namespace dad
