// The window's notice, refusal feedback and standing status messages.
#include <gtest/gtest.h>

#include "editor/state/window/window_feedback.h"
#include "editor/state/window/window_notice.h"
#include "editor/state/window/window_status.h"
#include "tests/state/manual_scheduler.h"

namespace dad {
namespace {

// Time comes from a manual clock, so expiry can be checked to the millisecond without waiting.
TEST(WindowNotice, ANewNoticeReplacesTheOldAndLastsTheFullTime) {
  test::ManualScheduler clock;
  NoticeModel notices(clock.scheduler());
  int changes = 0;
  // The connection must stay in scope for the whole test, as the count stops once it is
  // disconnected.
  const ScopedConnection counting = notices.changed().connect([&] { ++changes; });
  notices.show("first");
  clock.advance(3000);
  notices.show("second", NoticeKind::Error);
  ASSERT_TRUE(notices.current());
  EXPECT_EQ(notices.current()->text, "second");
  EXPECT_EQ(notices.current()->kind, NoticeKind::Error);
  EXPECT_EQ(notices.current()->seq, 2);
  // The clock now stands at 3000 + 4999 = 7999, well past the 5000 at which the first notice was
  // due. Had showing the second one left that timer running, it would have cleared the wrong
  // notice.
  clock.advance(4999);  // the first one's timer would have fired by now
  EXPECT_TRUE(notices.current());
  clock.advance(1);
  EXPECT_FALSE(notices.current());
  // Two shows and one expiry make three changes; replacing a notice counts once, not as a removal
  // plus a show.
  EXPECT_EQ(changes, 3);
  notices.show("third");
  // The sequence number goes on after an expiry instead of starting again, so a repeated text can
  // still be told from the earlier notice.
  EXPECT_EQ(notices.current()->seq, 3);
}

// Codes that block the edit give an Error with refuse set; codes that merely report skipped
// content give an Info without it. A layer name is passed on where the text uses it: "Ink" becomes
// the argument of nothingToMove but is dropped for drawOnLocked. An unknown code such as
// "somethingNew" falls back to the skipped-layers notice and does not refuse.
TEST(WindowFeedback, EditRefusalsMapToTheirNotices) {
  struct Case {
    const char* code;
    std::optional<std::string> name;
    const char* key;
    NoticeKind kind;
    bool refuse;
    std::optional<std::string> argument;
  };
  const std::vector<Case> cases{
      {"drawOnHidden", {}, "notice.editHidden", NoticeKind::Error, true, {}},
      {"drawOnLocked", "Ink", "notice.layerLocked", NoticeKind::Error, true, {}},
      {"drawOnPlacement", {}, "notice.placementLocked", NoticeKind::Error, true, {}},
      {"drawOnTween", {}, "notice.tweenLocked", NoticeKind::Error, true, {}},
      {"nothingToMove", "Ink", "notice.nothingToMove", NoticeKind::Error, true, "Ink"},
      {"nothingToWarp", {}, "notice.nothingToWarp", NoticeKind::Error, true, {}},
      {"isoNoRamp", {}, "notice.isoNoRamp", NoticeKind::Info, false, {}},
      {"warpLockedSkipped", {}, "notice.warpLockedSkipped", NoticeKind::Info, false, {}},
      {"lockedSkipped", {}, "notice.moveLockedSkipped", NoticeKind::Info, false, {}},
      {"somethingNew", "Ink", "notice.moveLockedSkipped", NoticeKind::Info, false, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    const FeedbackNotice n = editFeedbackNotice(c.code, c.name);
    EXPECT_EQ(n.key, c.key);
    EXPECT_EQ(n.kind, c.kind);
    EXPECT_EQ(n.refuse, c.refuse);
    EXPECT_EQ(n.argument, c.argument);
  }
}

// A notice and a refused side are separate results: "shifted" gives neither, "outside" gives a
// notice alone, and the two clamped codes name the side that could go no further.
TEST(WindowFeedback, ShadeResults) {
  EXPECT_FALSE(inkFeedbackNotice("shifted").notice);
  EXPECT_FALSE(inkFeedbackNotice("shifted").refusedSide);
  EXPECT_EQ(inkFeedbackNotice("blendPaletteFull").notice->kind, NoticeKind::Info);
  EXPECT_FALSE(inkFeedbackNotice("outside").refusedSide);
  EXPECT_EQ(inkFeedbackNotice("outside").notice->key, "notice.shadeOutside");
  const InkNotice dark = inkFeedbackNotice("clampedDark");
  EXPECT_EQ(dark.notice->key, "notice.shadeClampedDark");
  EXPECT_EQ(dark.notice->kind, NoticeKind::Error);
  EXPECT_EQ(dark.refusedSide, ShadeSide::Dark);
  EXPECT_EQ(inkFeedbackNotice("clampedLight").refusedSide, ShadeSide::Light);
}

// group g1 (hidden) > group g2 > layer a; layer b locked; layer c with a tween f1..f3.
Document statusDoc() {
  Document doc;
  // The document and the caller share the same layer object, so flags set on the returned pointer
  // after the push still reach the document.
  auto layer = [&](const char* id, std::optional<std::string> parent, LayerKind kind = LayerKind::Image) {
    auto l = std::make_shared<Layer>();
    l->id = id;
    l->name = id;
    l->parentId = std::move(parent);
    l->kind = kind;
    doc.layers.push_back(l);
    return l;
  };
  layer("g1", std::nullopt, LayerKind::Group)->visible = false;
  layer("g2", "g1", LayerKind::Group);
  layer("a", "g2");
  layer("b", std::nullopt)->locked = true;
  layer("c", std::nullopt);
  auto lockedGroup = layer("g3", std::nullopt, LayerKind::Group);
  lockedGroup->locked = true;
  layer("d", "g3")->visible = false;
  layer("loop", "loop");  // its own parent: the walk ends
  // The order of these frames matters: the tween below names just its two ends, and f2 is covered
  // because it lies between them.
  for (const char* id : {"f1", "f2", "f3"}) {
    auto f = std::make_shared<Frame>();
    f->id = id;
    doc.frames.push_back(f);
  }
  auto span = std::make_shared<TweenSpan>();
  span->layerId = "c";
  span->fromFrameId = "f1";
  span->toFrameId = "f3";
  span->params = DeformerParams{};
  doc.tweens.push_back(span);
  return doc;
}

// A lock is looked for before hiding, and both are inherited through parents. Layer d is itself
// hidden, but its group g3 is locked, so the lock message wins. The tween from f1 to f3 locks f2
// and f3 and leaves f1 open. An unknown layer id gives no message rather than an error.
TEST(WindowStatus, StandingMessageForTheActiveLayer) {
  const Document doc = statusDoc();
  struct Case {
    const char* layer;
    const char* frame;
    std::optional<std::string> key;
  };
  const std::vector<Case> cases{
      {"a", "f1", "notice.layerHidden"},   // hidden through two groups
      {"b", "f1", "notice.layerLocked"},
      {"d", "f1", "notice.layerLocked"},   // locked through its group wins over hidden
      {"c", "f1", std::nullopt},           // the tween's first frame is drawn by hand
      {"c", "f2", "notice.tweenLocked"},
      {"c", "f3", "notice.tweenLocked"},
      {"loop", "f1", std::nullopt},
      {"gone", "f1", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.layer) + "/" + c.frame);
    EXPECT_EQ(standingStatusKey(doc, c.layer, c.frame), c.key);
  }
}

}  // namespace
}  // namespace dad
