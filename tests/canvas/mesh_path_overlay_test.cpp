// The mesh editor's selection, marquee and line gestures with their previews, and the
// motion-path editor's points, on a bare mapping and on the canvas.
#include <gtest/gtest.h>

#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QTest>

#include "editor/canvas/main_canvas.h"
#include "editor/canvas/overlay_editors.h"
#include "editor/canvas/overlay_mesh.h"
#include "editor/canvas/overlay_path.h"
#include "editor/core/warp/bezier_mesh.h"
#include "editor/state/editing_state.h"
#include "editor/state/settings_source.h"
#include "editor/state/warp/tween_session.h"
#include "editor/state/warp/warp_session.h"
#include "editor/state/warp/warp_session_view.h"
#include "editor/ui/context_menu.h"
#include "tests/ui/ui_fixture.h"

namespace dad {
namespace {

// View pixels per canvas pixel: the tests multiply canvas points by it for events and pass it to
// the hit tests as the zoom.
constexpr int kP = 10;
// With the origin at zero, canvas point (x, y) lies at view pixel (10x, 10y), and the 20 x 20
// canvas ends at view pixel 200.
const CanvasMapping kMap{0, 0, kP, 20, 20};

// A 2 x 2 mesh over 20 x 20 canvas pixels.
MeshData plainMesh() {
  MeshData m;
  m.cols = 2;
  m.rows = 2;
  // Anchors go row by row, three to a row, so index = 3j + i: 4 is the centre (10, 10), 6 is (0,
  // 20) and 8 is (20, 20). The expected selections below rely on this order.
  for (int j = 0; j <= 2; ++j)
    for (int i = 0; i <= 2; ++i) m.anchors.push_back({i * 10.0, j * 10.0});
  return m;
}

// The same anchors with the edge curves filled in. plainMesh leaves both edge sets empty, which
// makes its edges straight lines, so the two meshes take the two branches of the hit test and the
// preview.
MeshData bezierMesh() {
  MeshData m = plainMesh();
  const BezierMesh b = createBezierMesh(m.cols, m.rows, m.anchors);
  m.hEdges = b.hEdges;
  m.vEdges = b.vEdges;
  return m;
}

// An event at a canvas point.
bool send(MeshOverlay& o, const MeshData& mesh, QEvent::Type type, double x, double y,
          Qt::KeyboardModifiers mods = {}) {
  // Qt reports no button for a move. The held buttons passed below are empty for moves too, so a
  // drag has to continue from what the overlay remembers of the press.
  const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
  QMouseEvent e(type, QPointF(x * kP, y * kP), QPointF(x * kP, y * kP), button,
                type == QEvent::MouseButtonRelease ? Qt::NoButton : button, mods);
  return o.pointer(&e, kMap, mesh);
}

void click(MeshOverlay& o, const MeshData& mesh, double x, double y, Qt::KeyboardModifiers mods = {}) {
  send(o, mesh, QEvent::MouseButtonPress, x, y, mods);
  send(o, mesh, QEvent::MouseButtonRelease, x, y, mods);
}

// An edge is named by whether it is horizontal and by its index, row by row. With 2 columns,
// horizontal edge 5 is row 2, column 1 (2 * 2 + 1); with 3 vertical edges to a row, vertical edge
// 4 is row 1, column 1 (1 * 3 + 1). The fraction runs from the edge's left or top end: y = 13
// between 10 and 20 gives 0.3.
TEST(MeshEdges, HoverFindsTheNearestEdgeAndItsFraction) {
  const MeshData m = plainMesh();
  struct Case {
    Point at;
    std::optional<MeshEdgeHover> want;
  } cases[] = {
      {{5, 0.3}, MeshEdgeHover{{true, 0}, 0.5}},
      {{10.2, 13}, MeshEdgeHover{{false, 4}, 0.3}},
      {{15, 19.6}, MeshEdgeHover{{true, 5}, 0.5}},
      {{5, 0.6}, std::nullopt},  // beyond the 10 px zone at zoom 10
      {{5, 5}, std::nullopt},
  };
  for (const Case& c : cases) {
    const auto got = meshEdgeAt(m, kP, c.at);
    ASSERT_EQ(got.has_value(), c.want.has_value()) << c.at.x << "," << c.at.y;
    if (got) {
      EXPECT_EQ(got->edge, c.want->edge);
      EXPECT_NEAR(got->t, c.want->t, 1e-9);
    }
  }
  // One cell with its four corners on the same point. Projecting onto such an edge would divide by
  // a squared length of zero, so the fraction has to fall back to the middle.
  const MeshData collapsed{1, 1, {{5, 5}, {5, 5}, {5, 5}, {5, 5}}, std::nullopt, std::nullopt};
  EXPECT_EQ(meshEdgeAt(collapsed, kP, {5.1, 5.1})->t, 0.5);  // an edge of no length
  // A curve: the best of 33 samples.
  const auto curve = meshEdgeAt(bezierMesh(), kP, {3.1, 0.2});
  ASSERT_TRUE(curve);
  EXPECT_EQ(curve->edge, (MeshEdge{true, 0}));
  // On a straight edge 3.1 would give 0.31. Here the fraction is a multiple of 1/32, and 10/32 (x
  // = 3.125) is nearer than 9/32 (x = 2.8125).
  EXPECT_DOUBLE_EQ(curve->t, 10.0 / 32);
}

// The last argument picks the preview: true gives the existing line that a delete would remove,
// false the new line that a split would insert at the hovered fraction.
TEST(MeshEdges, PreviewsOfSplitAndDelete) {
  const MeshData m = plainMesh();
  using Lines = std::vector<std::vector<Point>>;
  EXPECT_EQ(meshLinePreview(m, {{false, 0}, 0.5}, true), Lines{});  // an outer line is never previewed
  EXPECT_EQ(meshLinePreview(m, {{true, 5}, 0.5}, true), Lines{});
  // Vertical edge 4 belongs to the middle column line, so the preview runs the full height at x =
  // 10, not just along the hovered edge.
  EXPECT_EQ(meshLinePreview(m, {{false, 4}, 0.5}, true), (Lines{{{10, 0}, {10, 10}, {10, 20}}}));
  EXPECT_EQ(meshLinePreview(m, {{true, 2}, 0.5}, true), (Lines{{{0, 10}, {10, 10}, {20, 10}}}));
  // Splitting a horizontal edge inserts a column line. Edge 1 spans x = 10 to 20, so a fraction of
  // 0.25 lands at 12.5, with one point on each row line.
  EXPECT_EQ(meshLinePreview(m, {{true, 1}, 0.25}, false), (Lines{{{12.5, 0}, {12.5, 10}, {12.5, 20}}}));
  // A vertical edge is split by a row line: halfway between y = 10 and 20 is 15, carried across
  // all three columns.
  EXPECT_EQ(meshLinePreview(m, {{false, 4}, 0.5}, false), (Lines{{{0, 15}, {10, 15}, {20, 15}}}));

  // A Bezier mesh previews curves, one per cell the line crosses.
  const Lines split = meshLinePreview(bezierMesh(), {{true, 1}, 0.25}, false);
  // Two rows give two curves. The size must hold before the curves are indexed.
  ASSERT_EQ(split.size(), 2u);
  EXPECT_NEAR(split[0].front().x, 12.5, 1e-9);
  EXPECT_NEAR(split[1].back().y, 20, 1e-9);
  EXPECT_EQ(meshLinePreview(bezierMesh(), {{false, 4}, 0.5}, true).size(), 2u);
}

// Records what the overlay asks for without applying it, so the mesh passed in stays the same
// through a gesture. The callbacks capture this, so an instance must stay where it was built and
// not be copied or moved.
struct MeshCalls {
  int gestures = 0;
  // One entry per call, each pairing anchor indexes with their new absolute positions, not
  // offsets.
  std::vector<std::vector<std::pair<int, Point>>> moves;
  std::vector<std::pair<MeshEdge, double>> splits;
  std::vector<MeshEdge> deletes;
  MeshOverlay overlay;
  MeshCalls() {
    overlay.onGestureStart = [this] { ++gestures; };
    overlay.onMoveAnchors = [this](const auto& m) { moves.push_back(m); };
    overlay.onSplitEdge = [this](MeshEdge e, double t) { splits.emplace_back(e, t); };
    overlay.onDeleteLine = [this](MeshEdge e) { deletes.push_back(e); };
  }
};

TEST(MeshOverlay, ShiftClicksAndMarqueesSelectAnchors) {
  MeshCalls c;
  const MeshData m = plainMesh();
  click(c.overlay, m, 10, 10, Qt::ShiftModifier);
  EXPECT_EQ(c.overlay.selection(), (std::set<int>{4}));
  // 0.2 canvas pixels off is 2 view pixels in each direction, still a hit on anchor 4. Shift
  // toggles, so the second click takes it out again.
  click(c.overlay, m, 10.2, 9.8, Qt::ShiftModifier);  // again: off, nothing moved
  EXPECT_TRUE(c.overlay.selection().empty());
  EXPECT_EQ(c.gestures, 0);
  EXPECT_TRUE(c.moves.empty());

  // A marquee over empty canvas selects what it spans, edges included.
  EXPECT_TRUE(send(c.overlay, m, QEvent::MouseButtonPress, 1, 1));
  send(c.overlay, m, QEvent::MouseMove, 8, 8);
  // The move to (8, 8) spans no anchor; the release point extends the rectangle to (10, 10) and
  // brings in anchor 4.
  send(c.overlay, m, QEvent::MouseButtonRelease, 10, 10);
  EXPECT_EQ(c.overlay.selection(), (std::set<int>{4}));
  // Shift adds to the selection instead of replacing it. The press is 15 view pixels from anchor 8
  // on each axis, far enough to start a marquee, which may end beyond the canvas.
  send(c.overlay, m, QEvent::MouseButtonPress, 18.5, 18.5, Qt::ShiftModifier);
  send(c.overlay, m, QEvent::MouseButtonRelease, 25, 25, Qt::ShiftModifier);
  EXPECT_EQ(c.overlay.selection(), (std::set<int>{4, 8}));

  // Dragging a selected anchor moves the whole selection by the pointer's movement.
  send(c.overlay, m, QEvent::MouseButtonPress, 10, 10);
  send(c.overlay, m, QEvent::MouseMove, 12, 11);
  send(c.overlay, m, QEvent::MouseButtonRelease, 12, 11);
  EXPECT_EQ(c.gestures, 1);
  // The release at the last move's position reports no second move. The delta is (2, 1), so anchor
  // 8 goes from (20, 20) to (22, 21), past the canvas edge without clamping.
  ASSERT_EQ(c.moves.size(), 1u);
  EXPECT_EQ(c.moves[0], (std::vector<std::pair<int, Point>>{{4, {12, 11}}, {8, {22, 21}}}));
  // An anchor outside the selection drags alone and becomes the selection.
  click(c.overlay, m, 0, 20);
  EXPECT_EQ(c.overlay.selection(), (std::set<int>{6}));

  // A different grid empties the selection.
  MeshData wider = plainMesh();
  // One column leaves two anchors to a row and six in all, so the selected index 6 no longer
  // exists. A plain move is enough for the overlay to notice the new grid.
  wider.cols = 1;
  wider.anchors = {{0, 0}, {20, 0}, {0, 10}, {20, 10}, {0, 20}, {20, 20}};
  send(c.overlay, wider, QEvent::MouseMove, 5, 5);
  EXPECT_TRUE(c.overlay.selection().empty());
}

TEST(MeshOverlay, EdgePressesSplitOrDeleteAndHoverPreviews) {
  MeshCalls c;
  const MeshData m = plainMesh();
  EXPECT_FALSE(send(c.overlay, m, QEvent::MouseMove, 15, 0.2));  // the tools still see hovering
  ASSERT_TRUE(c.overlay.hover());
  EXPECT_EQ(c.overlay.hover()->edge, (MeshEdge{true, 1}));
  EXPECT_TRUE(c.overlay.takeChange());
  // Without a modifier an edge press splits: 12.5 is a quarter of the way along edge 1, which runs
  // from x = 10 to 20.
  click(c.overlay, m, 12.5, 0.2);
  ASSERT_EQ(c.splits.size(), 1u);
  EXPECT_EQ(c.splits[0].first, (MeshEdge{true, 1}));
  EXPECT_DOUBLE_EQ(c.splits[0].second, 0.25);
  // A split renumbers the edges, so the hover is dropped rather than kept with an index from the
  // old grid.
  EXPECT_FALSE(c.overlay.hover());
  // Alt on an outer line still reports it; the session refuses it.
  click(c.overlay, m, 0.2, 5, Qt::AltModifier);
  EXPECT_EQ(c.deletes, (std::vector<MeshEdge>{{false, 0}}));
  // Splits and deletes go through their own callbacks and do not announce a gesture start, which
  // belongs to anchor drags.
  EXPECT_EQ(c.gestures, 0);
  // Off the canvas and off the mesh, presses are left to the canvas.
  EXPECT_FALSE(send(c.overlay, m, QEvent::MouseButtonPress, 30, 30));
}

TEST(PathOverlay, WholePixelsTicksAndPointGestures) {
  // View coordinates are divided by the zoom of 16 and rounded with halves going up, also below
  // zero: 24 / 16 = 1.5 gives 2, while -24 / 16 = -1.5 gives -1. Rounding halves away from zero
  // would give -2 there.
  struct Case {
    double x, y;
    Point want;
  } cases[] = {{24, 8, {2, 1}}, {-8, -24, {0, -1}}, {7.9, 8.1, {0, 1}}};
  for (const Case& c : cases) EXPECT_EQ(pathPointAt(c.x, c.y, 16), c.want) << c.x << "," << c.y;

  // A single point has no length to divide, so there are no ticks whatever the step count.
  EXPECT_TRUE(pathTicks({{{0, 0}}, true, false, "linear", 4}).empty());
  struct Ticks {
    bool closed;
    int steps;
    std::vector<double> xs;
  } ticks[] = {{false, 2, {5, 10}}, {true, 1, {10}}};  // a closed path stops short of its start
  // The open path is 10 long, so two steps tick at 5 and 10. The closed one runs out and back, 20
  // long; its one tick is halfway, at x = 10, and the next would fall on the start.
  for (const Ticks& t : ticks) {
    const std::vector<Point> got = pathTicks({{{0, 0}, {10, 0}}, false, t.closed, "linear", t.steps});
    ASSERT_EQ(got.size(), t.xs.size());
    for (std::size_t k = 0; k < got.size(); ++k) EXPECT_NEAR(got[k].x, t.xs[k], 1e-9);
  }

  std::vector<std::string> calls;
  PathOverlay o;
  o.onAddPoint = [&](double x, double y) { calls.push_back("add " + std::to_string(int(x)) + "," + std::to_string(int(y))); };
  o.onMovePoint = [&](int i, double x, double y) {
    calls.push_back("move " + std::to_string(i) + " " + std::to_string(int(x)) + "," + std::to_string(int(y)));
  };
  o.onRemoveLast = [&] { calls.push_back("remove"); };
  const PathOverlayInput path{{{5, 5}}, true, false, "linear", 3};
  // Hides the file's send for this test: it takes raw view pixels and a choice of button.
  auto send = [&](QEvent::Type type, double x, double y, Qt::MouseButton button = Qt::LeftButton) {
    QMouseEvent e(type, QPointF(x, y), QPointF(x, y), button, type == QEvent::MouseButtonRelease ? Qt::NoButton : button,
                  {});
    return o.pointer(&e, kMap, path);
  };
  // 34 / 10 rounds down to 3 and 26 / 10 rounds up to 3.
  EXPECT_TRUE(send(QEvent::MouseButtonPress, 34, 26));  // empty: a new point at (3, 3)
  send(QEvent::MouseButtonRelease, 34, 26);
  EXPECT_TRUE(send(QEvent::MouseButtonPress, 52, 49));  // on the diamond at (5, 5)
  // The dragged point snaps to whole pixels: 7.6 becomes 8 and 5.2 becomes 5.
  send(QEvent::MouseMove, 76, 52);
  send(QEvent::MouseButtonRelease, 76, 52);
  EXPECT_TRUE(send(QEvent::MouseButtonPress, 150, 150, Qt::RightButton));
  EXPECT_FALSE(send(QEvent::MouseButtonPress, 250, 10));  // beyond the canvas
  // One shared list checks the order of the calls as well as that the releases added none.
  EXPECT_EQ(calls, (std::vector<std::string>{"add 3,3", "move 0 8,5", "remove"}));
}

// ---- on the canvas ------------------------------------------------------------------

struct EditCanvas : test::UiFixture {
  std::unique_ptr<QWidget> window = test::shownWindow(400, 300);
  MainCanvas* canvas = nullptr;
  EditCanvas() {
    canvas = new MainCanvas(s(), settingsOver(Json::object()), clock.scheduler(), window.get());
    canvas->resize(400, 300);
    canvas->show();
    // Lets the show and resize take effect before the zoom and scroll are set, since centring
    // depends on the viewport's size.
    QApplication::processEvents();
    canvas->setPixelSize(8);
    canvas->centreScroll();
    s().setCurrentColor("#ff0000");
  }
  // Reads the mapping afresh on each call, so it follows zoom and scroll. The cast drops fractions
  // of a view pixel.
  QPoint at(double x, double y) {
    const CanvasMapping m = canvas->mapping();
    return QPoint(static_cast<int>(m.originX + x * m.pixelSize), static_cast<int>(m.originY + y * m.pixelSize));
  }
  void stroke(double x0, double y0, double x1, double y1) {
    QWidget* view = canvas->viewport();
    QTest::mousePress(view, Qt::LeftButton, {}, at(x0, y0));
    QTest::mouseMove(view, at(x1, y1));
    QTest::mouseRelease(view, Qt::LeftButton, {}, at(x1, y1));
  }
};

TEST(EditOverlaysOnCanvas, PathClicksAddPointsAndRightClickTakesTheLastOff) {
  EditCanvas f;
  PathSession session;
  session.steps = 2;
  session.points = {{2, 2}};
  f.s().tweenSessions().pathSession = session;
  QWidget* view = f.canvas->viewport();
  // Counts the document's undo steps, not the session's steps.
  const std::size_t steps = f.s().rootEditor().undoStack().size();
  QTest::mouseClick(view, Qt::LeftButton, {}, f.at(9.6, 4.2));
  EXPECT_EQ(f.s().tweenSessions().pathSession->points, (std::vector<Point>{{2, 2}, {10, 4}}));
  EXPECT_EQ(f.s().rootEditor().undoStack().size(), steps);  // no pen stroke landed

  // A right click reaches a widget as a press and a separate context menu event, so both are sent.
  // The press removes the point; the second event must neither remove another nor open a menu.
  QMouseEvent right(QEvent::MouseButtonPress, f.at(5, 5), view->mapToGlobal(f.at(5, 5)), Qt::RightButton,
                    Qt::RightButton, {});
  QApplication::sendEvent(view, &right);
  QContextMenuEvent menu(QContextMenuEvent::Mouse, f.at(5, 5), view->mapToGlobal(f.at(5, 5)));
  QApplication::sendEvent(view, &menu);
  EXPECT_EQ(f.s().tweenSessions().pathSession->points, (std::vector<Point>{{2, 2}}));
  EXPECT_FALSE(f.canvas->contextMenus());  // no menu was opened
}

TEST(EditOverlaysOnCanvas, MeshEdgeClickSplitsTheGrid) {
  EditCanvas f;
  f.stroke(2.5, 2.5, 12.5, 12.5);
  f.s().setCurrentTool(ToolId::Mesh);
  // Choosing the tool may already have begun a session, so one is begun here just when there is
  // none.
  if (!f.s().transform()) {
    ASSERT_TRUE(beginTransform(f.s().warpActions(), "mesh"));
  }
  // A copy, because the click changes the session's mesh.
  const MeshData before = *warpSessionView(f.s().transform()).meshData;
  const Point a = before.anchors[0], b = before.anchors[1];
  // Anchors 0 and 1 are the ends of the first top edge. A click at their midpoint splits a
  // horizontal edge, which adds a column and leaves the rows alone.
  QTest::mouseClick(f.canvas->viewport(), Qt::LeftButton, {}, f.at((a.x + b.x) / 2, (a.y + b.y) / 2));
  const MeshData after = *warpSessionView(f.s().transform()).meshData;
  EXPECT_EQ(after.cols, before.cols + 1);
  EXPECT_EQ(after.rows, before.rows);
}

}  // namespace
}  // namespace dad
