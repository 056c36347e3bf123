// Changes to the pen's and eraser's brushes, and their resolution into drawable brushes.

#include "editor/state/tools/tool_brushes.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "tests/state/store_fixtures.h"

using namespace dad;

namespace {

// A change carries only what the user touched; each field left at nullopt means "not given", which
// is not the same as a default value. In the table below, `{}` in the size position is such a
// missing size.
BrushChange kindChange(BrushKind kind, std::optional<double> size = std::nullopt,
                       std::optional<std::string> brushId = std::nullopt,
                       std::optional<BrushMode> mode = std::nullopt) {
  return {kind, size, std::move(brushId), mode};
}
BrushChange sizeChange(double size) { return {std::nullopt, size, std::nullopt, std::nullopt}; }
BrushChange modeChange(BrushMode mode) { return {std::nullopt, std::nullopt, std::nullopt, mode}; }

}  // namespace

TEST(ToolBrushes, ChangesFollowTheBrushRules) {
  const ToolBrush round5 = sizedBrush(BrushKind::Round, 5);
  const ToolBrush refMask = brushReference("brush-1", BrushMode::Mask);
  const ToolBrush refColors = brushReference("brush-1", BrushMode::Colors);
  struct Case {
    const char* what;
    ToolBrush current;
    BrushChange change;
    // A refused change answers nothing, so a caller can tell it from one that was applied.
    std::optional<ToolBrush> expected;  // nothing: not applied
  };
  // A kind change decides first what else is read. Going to a reference needs an id, and the mode
  // is the given one, else that of the previous reference, else Colors. Going to a sized kind
  // takes the given size, else the current one, else 1 when coming from a reference, which has no
  // size. Without a kind, a size applies only to a sized brush and a mode only to a reference.
  const Case cases[] = {
      {"to a reference takes colours by default", round5,
       kindChange(BrushKind::Custom, {}, "brush-2"), brushReference("brush-2", BrushMode::Colors)},
      {"to a reference keeps the previous reference's mode", refMask,
       kindChange(BrushKind::Custom, {}, "brush-2"), brushReference("brush-2", BrushMode::Mask)},
      {"to a reference with a mode takes it", refMask,
       kindChange(BrushKind::Custom, {}, "brush-2", BrushMode::Colors),
       brushReference("brush-2", BrushMode::Colors)},
      {"to a reference needs an id", round5, kindChange(BrushKind::Custom), std::nullopt},
      {"to a reference needs a non-empty id", round5, kindChange(BrushKind::Custom, {}, ""),
       std::nullopt},
      {"to square keeps the size", round5, kindChange(BrushKind::Square),
       sizedBrush(BrushKind::Square, 5)},
      {"from a reference to round starts at 1", refMask, kindChange(BrushKind::Round),
       sizedBrush(BrushKind::Round, 1)},
      {"a given size is clamped", round5, kindChange(BrushKind::Square, 70),
       sizedBrush(BrushKind::Square, 64)},
      {"a given size is rounded half up", refMask, kindChange(BrushKind::Round, 2.5),
       sizedBrush(BrushKind::Round, 3)},
      {"a mode alone changes a reference", refColors, modeChange(BrushMode::Mask), refMask},
      {"a mode alone leaves a sized brush", round5, modeChange(BrushMode::Mask), std::nullopt},
      {"a size alone is clamped", round5, sizeChange(0.4), sizedBrush(BrushKind::Round, 1)},
      {"a size alone keeps the kind", sizedBrush(BrushKind::Square, 3), sizeChange(10),
       sizedBrush(BrushKind::Square, 10)},
      {"a size alone leaves a reference", refMask, sizeChange(4), std::nullopt},
      {"an empty change does nothing", round5, BrushChange{}, std::nullopt},
  };
  for (const auto& c : cases) {
    // The eraser's brush, square 7, appears in no case, so a change that reached the wrong tool
    // would show below.
    ToolBrushes brushes{c.current, sizedBrush(BrushKind::Square, 7)};
    auto next = changeToolBrush(brushes, ToolId::Pen, c.change);
    // Has to be an ASSERT: when both hold a value, the dereference of `c.expected` below is valid,
    // and a mismatch ends the test before it.
    ASSERT_EQ(next.has_value(), c.expected.has_value()) << c.what;
    if (!next) continue;
    EXPECT_EQ(next->pen, *c.expected) << c.what;
    EXPECT_EQ(next->eraser, brushes.eraser) << c.what;
  }
}

TEST(ToolBrushes, OnlyThePenTakesAReference) {
  ToolBrushes brushes;
  EXPECT_EQ(changeToolBrush(brushes, ToolId::Eraser, kindChange(BrushKind::Custom, {}, "brush-1")),
            std::nullopt);
  // The fill tool owns no brush, so even a valid size is refused.
  EXPECT_EQ(changeToolBrush(brushes, ToolId::Fill, sizeChange(3)), std::nullopt);
  auto next = changeToolBrush(brushes, ToolId::Eraser, sizeChange(8));
  ASSERT_TRUE(next);
  EXPECT_EQ(next->eraser, sizedBrush(BrushKind::Round, 8));
  EXPECT_EQ(next->pen, brushes.pen);
}

TEST(ToolBrushes, DeletingTheReferencedSavedBrushResetsThePen) {
  ToolBrushes brushes{brushReference("brush-1", BrushMode::Mask), sizedBrush(BrushKind::Square, 4)};
  // The id has to match: deleting some other saved brush leaves the pen's reference in place.
  EXPECT_EQ(brushesAfterDeleting(brushes, "brush-2"), brushes);
  EXPECT_EQ(brushesAfterDeleting(brushes, "brush-1"),
            (ToolBrushes{sizedBrush(BrushKind::Round, 1), sizedBrush(BrushKind::Square, 4)}));
}

TEST(ToolBrushes, AcceptedChangesAreWrittenAsTheWholePair) {
  MemoryKeyValueStore store;
  ToolBrushes brushes{brushReference("brush-1", BrushMode::Mask), sizedBrush(BrushKind::Square, 4)};
  saveToolBrushes(store, brushes);
  // Each kind writes only its own fields: a reference has an id and a mode but no size, a sized
  // brush the reverse. The pen is written first.
  EXPECT_EQ(
      test::storedText(store, "dadoderov:brushes"),
      R"({"pen":{"kind":"custom","brushId":"brush-1","mode":"mask"},"eraser":{"kind":"square","size":4}})");
  EXPECT_EQ(loadToolBrushes(store), brushes);
}

TEST(ToolBrushes, ReferencesResolveToTheSavedBrushOrRoundOne) {
  const std::vector<CustomBrush> saved = {{"brush-1", "Dot", 2, 1, {"#ff0000", std::nullopt}}};
  Brush square = resolveBrushRef(sizedBrush(BrushKind::Square, 4), saved);
  EXPECT_EQ(square.kind, "square");
  EXPECT_EQ(square.size, 4);

  Brush custom = resolveBrushRef(brushReference("brush-1", BrushMode::Mask), saved);
  EXPECT_EQ(custom.kind, "custom");
  EXPECT_EQ(custom.w, 2);
  EXPECT_EQ(custom.h, 1);
  // The resolved brush carries the cells themselves, so drawing needs no access to the saved list.
  EXPECT_EQ(custom.cells, saved[0].cells);
  EXPECT_EQ(custom.mode, "mask");
  // validateBrush answers an error or nothing, so nullopt means the brush is accepted.
  EXPECT_EQ(validateBrush(custom), std::nullopt) << "drawing takes it as it is";

  // An id with no saved brush still gives something to draw with, the default round brush of size
  // 1, so a stale reference does not stop the pen.
  Brush gone = resolveBrushRef(brushReference("brush-9", BrushMode::Colors), saved);
  EXPECT_EQ(gone, Brush{});
  EXPECT_EQ(gone.kind, "round");
  EXPECT_EQ(gone.size, 1);
}
