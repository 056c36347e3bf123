// The timeline's rows when frames stack their layers differently: each frame's rows,
// the order-gap columns, their curves, the frames an order governs, where a dragged row
// lands among its siblings, and part-band drags.

#include <gtest/gtest.h>

#include "editor/state/timeline/timeline_cells_rules.h"
#include "editor/state/timeline/timeline_rows.h"

using namespace dad;

namespace {

LayerP layer(const std::string& id, std::optional<std::string> parent = std::nullopt, bool group = false) {
  auto out = std::make_shared<Layer>();
  out->id = id;
  out->name = id;
  out->parentId = std::move(parent);
  if (group) out->kind = LayerKind::Group;
  return out;
}

// Layers a, b, c bottom to top over four frames; frame 2 restacks them c, a, b.
Document restacked() {
  Document doc = createDocument(16, 8);
  doc.layers = {layer("a"), layer("b"), layer("c")};
  doc.frames.clear();
  for (int i = 0; i < 4; ++i) {
    auto frame = std::make_shared<Frame>();
    frame->id = "f" + std::to_string(i);
    doc.frames.push_back(frame);
  }
  doc.frames[2]->layerOrder = std::vector<std::string>{"c", "a", "b"};
  return doc;
}

std::vector<FrameView> viewsOf(const Document& doc) {
  std::vector<FrameView> out;
  for (const FrameP& f : doc.frames) out.push_back({f->id, f->durationMs, f->layerOrder.has_value()});
  return out;
}

std::vector<std::string> ids(const std::vector<GridRow>& rows) {
  std::vector<std::string> out;
  for (const GridRow& row : rows) out.push_back(row.id);
  return out;
}

std::vector<int> gapsOf(const std::vector<TimelineColumn>& columns) {
  std::vector<int> out;
  for (const TimelineColumn& c : columns)
    if (c.orderGap) out.push_back(c.first);
  return out;
}

using Ids = std::vector<std::string>;

}  // namespace

TEST(TimelineRows, EachFrameKeepsItsOwnRowsOnlyWhereTheyDifferFromTheReference) {
  const Document doc = restacked();
  const RowPlan atStart = rowPlan(doc, "f0", false);
  EXPECT_EQ(ids(atStart.rows), (Ids{"c", "b", "a"}));
  ASSERT_TRUE(atStart.frameRows);
  // Frame 2's order governs frame 3 as well; frame 1 follows the document.
  EXPECT_EQ(atStart.frameRows->size(), 2u);
  EXPECT_EQ(atStart.frameRows->at("f2"), (Ids{"b", "a", "c"}));
  EXPECT_EQ(atStart.frameRows->at("f3"), (Ids{"b", "a", "c"}));
  // Seen from frame 2, the others differ.
  const RowPlan fromTwo = rowPlan(doc, "f2", false);
  EXPECT_EQ(ids(fromTwo.rows), (Ids{"b", "a", "c"}));
  EXPECT_EQ(fromTwo.frameRows->size(), 2u);
  EXPECT_TRUE(fromTwo.frameRows->contains("f0"));
  EXPECT_EQ(rowsOfFrame(*fromTwo.frameRows, "f3", ids(fromTwo.rows)), (Ids{"b", "a", "c"}));

  // Without orders there are no frame rows, unless an order is being edited.
  Document plain = restacked();
  plain.frames[2]->layerOrder.reset();
  EXPECT_FALSE(rowPlan(plain, "f0", false).frameRows);
  const RowPlan editing = rowPlan(plain, "f1", true);
  ASSERT_TRUE(editing.frameRows);
  EXPECT_TRUE(editing.frameRows->empty());
}

TEST(TimelineRows, ACollapsedGroupHidesItsChildrenAndRowsIndentByDepth) {
  Document doc = restacked();
  doc.layers = {layer("x", "g"), layer("y", "g"), layer("g", std::nullopt, true), layer("a")};
  EXPECT_EQ(gridRows(doc.layers), (std::vector<GridRow>{{"a", 0}, {"g", 0}, {"y", 1}, {"x", 1}}));
  doc.layers[2]->collapsed = true;
  EXPECT_EQ(gridRows(doc.layers), (std::vector<GridRow>{{"a", 0}, {"g", 0}}));
}

// As the layer panel lists them: a group stands above its children even where the flat
// list holds it below them (as Group Layers leaves it), and an orphan at the top.
TEST(TimelineRows, AGroupStandsAboveItsChildrenWhereverItIsInTheList) {
  Document doc = restacked();
  doc.layers = {layer("g", std::nullopt, true), layer("x", "g"), layer("y", "g"), layer("a"), layer("o", "gone")};
  EXPECT_EQ(gridRows(doc.layers), (std::vector<GridRow>{{"o", 0}, {"a", 0}, {"g", 0}, {"y", 1}, {"x", 1}}));
}

TEST(TimelineRows, OrderGapsStandWhereTheRowsChangeAndBeforeTheEditedFrame) {
  const Document doc = restacked();
  const auto frames = viewsOf(doc);
  const FrameRows rows = *rowPlan(doc, "f0", false).frameRows;
  const auto columns = timelineColumns(4, {}, {});
  struct Case {
    std::optional<int> target;
    std::vector<int> gaps;
  };
  const Case cases[] = {
      {std::nullopt, {2}},  // 1 → 2 changes; 2 → 3 keeps frame 2's rows
      {1, {1, 2}},          // before the edited frame too
      {2, {2}},             // already there
      {0, {2}},             // never before the first frame
  };
  for (const Case& c : cases) EXPECT_EQ(gapsOf(withOrderGaps(columns, frames, rows, c.target)), c.gaps);

  // Frames keep their columns' order and their drop gaps; the gap column is none of them.
  const auto gapped = withOrderGaps(columns, frames, rows, std::nullopt);
  ASSERT_EQ(gapped.size(), 5u);
  EXPECT_EQ(columnOfFrame(gapped, 2), 3);
  EXPECT_EQ(gapX(gapped, 2), 3 * 40.0);
  EXPECT_EQ(nearestGap(2 * 40 + 18, gapped, 4, 0, 0, {}), 2);  // over the gap column: frame 2's left edge
  EXPECT_EQ(nearestGap(2 * 40 + 2, gapped, 4, 0, 0, {}), 2);

  // A collapsed run is compared by its first and last frames.
  const std::vector<TagView> tags = {{"t", "t", 1, 2, "forward", ""}};
  const auto folded = withOrderGaps(timelineColumns(4, tags, {"t"}), frames, rows, std::nullopt);
  EXPECT_EQ(gapsOf(folded), std::vector<int>{});
}

TEST(TimelineRows, AGapDrawsACurveFromEachLayersRowBeforeToItsRowAfter) {
  EXPECT_EQ(orderCurves({"c", "b", "a"}, {"b", "a", "c"}),
            (std::vector<OrderCurve>{{1, 0}, {2, 1}, {0, 2}}));
  // A layer the rows before do not hold draws nothing.
  EXPECT_EQ(orderCurves({"c", "a"}, {"z", "c", "a"}), (std::vector<OrderCurve>{{0, 1}, {1, 2}}));
}

TEST(TimelineRows, AnOrderGovernsItsFrameUpToTheNextFrameWithAnOrder) {
  std::vector<FrameView> frames(6);
  frames[2].hasLayerOrder = true;
  frames[4].hasLayerOrder = true;
  EXPECT_EQ(governedFrames(frames, 0), (FrameRange{0, 1}));
  EXPECT_EQ(governedFrames(frames, 2), (FrameRange{2, 3}));
  EXPECT_EQ(governedFrames(frames, 4), (FrameRange{4, 5}));
  EXPECT_EQ(governedFrames(frames, 3), (FrameRange{3, 3}));
}

TEST(TimelineRows, ADraggedRowLandsAtTheSiblingThatHoldsTheTarget) {
  // Bottom to top: a, the group g with x and y, then b.
  const std::vector<LayerP> layers = {layer("a"), layer("x", "g"), layer("y", "g"), layer("g", std::nullopt, true),
                                      layer("b")};
  struct Case {
    const char* dragged;
    const char* target;
    std::optional<int> to;
  };
  const Case cases[] = {
      {"a", "b", 2},             // onto the top sibling
      {"b", "a", 0},
      {"a", "x", 1},             // a row inside g stands for g among the root layers
      {"x", "y", 1},
      {"y", "x", 0},
      {"x", "a", std::nullopt},  // outside its group
      {"a", "a", std::nullopt},  // onto itself
      {"x", "g", std::nullopt},  // its own group is no sibling
      {"q", "a", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(reorderIndex(layers, c.dragged, c.target), c.to) << c.dragged << " → " << c.target;
}

TEST(TimelineCells, APartBandMovesWholeWithinTheTimelineOrByOneEnd) {
  struct Case {
    BandEdge edge;
    int grab, at;
    FrameRange want;
  };
  // A band over frames 2..4 of 8.
  const Case cases[] = {
      {BandEdge::Move, 3, 5, {4, 6}},   // keeps its length
      {BandEdge::Move, 3, 9, {5, 7}},   // stops at the last frame
      {BandEdge::Move, 3, -4, {0, 2}},  // and at the first
      {BandEdge::From, 2, 0, {0, 4}},
      {BandEdge::From, 2, 6, {4, 4}},   // the start cannot pass the end
      {BandEdge::To, 4, 7, {2, 7}},
      {BandEdge::To, 4, 1, {2, 2}},     // nor the end the start
  };
  for (const Case& c : cases)
    EXPECT_EQ(bandDragRange(c.edge, 2, 4, c.grab, c.at, 8), c.want) << static_cast<int>(c.edge) << " " << c.at;
}
