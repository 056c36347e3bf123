// The reference image under the canvas: placing, adjusting and hiding it through the
// float list, the frame's drag geometry, and what the canvas paints of it.
#include <gtest/gtest.h>

#include <QApplication>
#include <QContextMenuEvent>
#include <QImage>
#include <QKeyEvent>
#include <QMenu>
#include <QPushButton>
#include <QSlider>
#include <QTest>

#include "editor/canvas/main_canvas.h"
#include "editor/canvas/overlay_editors.h"
#include "editor/state/editing_state.h"
#include "editor/state/settings_source.h"
#include "editor/state/canvas/underlay.h"
#include "editor/ui/context_menu.h"
#include "editor/ui/underlay_bar.h"
#include "tests/ui/ui_fixture.h"

namespace dad {
namespace {

// Appends the four RGBA bytes once per pixel, giving the tightly packed rows of w * 4 bytes that
// the image code reads.
FloatImageP solidImage(int w, int h, std::array<std::uint8_t, 4> rgba) {
  auto image = std::make_shared<FloatImage>();
  image->width = w;
  image->height = h;
  for (int i = 0; i < w * h; ++i) image->rgba.insert(image->rgba.end(), rgba.begin(), rgba.end());
  return image;
}

// A float list and its ReferenceFloats without any window. The two lambdas are asked again
// whenever refs needs the tab or the canvas size, so a test switches tabs just by assigning to
// tab. They capture this, so an instance must stay where it was built: a copy's lambdas would
// still read the original.
struct References {
  FloatList list;
  std::string tab = "tab-1";
  CanvasExtent canvas{40, 40};
  ReferenceFloats refs{list, [this] { return tab; }, [this] { return canvas; }};
  // The tab is a parameter of its own and does not follow the member tab, so after switching tabs
  // a float still lands on tab-1 unless told otherwise.
  std::string add(int w, int h, std::string onTab = "tab-1") {
    return list.addImageFloat(onTab, "ref", solidImage(w, h, {0, 0, 255, 255}), 0, 16, 1);
  }
};

// Each case drags the same 20 x 10 rectangle, whose fixed corner depends on the handle. For SE by
// (10, 1) the width grows to 30, a factor of 1.5, so the height becomes 15. By (1, 10) the height
// doubles to 20 and the width follows to 40. For NW by 50 the far corner (30, 20) stays and the
// size stops at 1 x 0.5, which puts the origin at (29, 19.5).
TEST(UnderlayRect, FrameAndCornerDrags) {
  const UnderlayRect r{10, 10, 20, 10};
  struct Case {
    UnderlayHandle handle;
    double a, b;
    UnderlayRect want;
  } cases[] = {
      {UnderlayHandle::Frame, 3.5, -2, {13.5, 8, 20, 10}},
      // The larger component decides; the opposite corner stays.
      {UnderlayHandle::SE, 10, 1, {10, 10, 30, 15}},
      {UnderlayHandle::SE, 1, 10, {10, 10, 40, 20}},
      {UnderlayHandle::NW, 10, 0, {20, 15, 10, 5}},
      {UnderlayHandle::NE, 0, -10, {10, 0, 40, 20}},
      {UnderlayHandle::SW, -20, 0, {-10, 10, 40, 20}},
      // Shrinking past the opposite corner stops with the longer side at one pixel.
      {UnderlayHandle::SE, -50, 0, {10, 10, 1, 0.5}},
      {UnderlayHandle::NW, 50, 0, {29, 19.5, 1, 0.5}},
  };
  for (const Case& c : cases) {
    const UnderlayRect got = dragUnderlayRect(r, c.handle, c.a, c.b);
    EXPECT_EQ(got, c.want) << static_cast<int>(c.handle) << " " << c.a << "," << c.b;
    // The 2:1 shape must survive each drag, the ones stopped at the minimum size included.
    EXPECT_DOUBLE_EQ(got.w / got.h, 2.0);
  }
}

// The rectangle is in document pixels, the pointer in screen pixels. (14, 6) and (54, 34) lie 4 px
// from their corners on both axes. (46, 12) is inside the frame as well, yet the corner at (50,
// 10) wins. (60, 20) is 10 px right of the edge and hits nothing.
TEST(UnderlayRect, HandlesWinOverTheFrame) {
  const UnderlayRect r{1, 1, 4, 2};  // at zoom 10: 10..50 x 10..30 screen px
  EXPECT_EQ(underlayHandleAt(r, 10, 14, 6), UnderlayHandle::NW);
  EXPECT_EQ(underlayHandleAt(r, 10, 54, 34), UnderlayHandle::SE);
  EXPECT_EQ(underlayHandleAt(r, 10, 46, 12), UnderlayHandle::NE);
  EXPECT_EQ(underlayHandleAt(r, 10, 30, 20), UnderlayHandle::Frame);
  EXPECT_EQ(underlayHandleAt(r, 10, 60, 20), std::nullopt);
}

TEST(ReferenceFloats, PlaceFitsAndCentresAndStartsAdjusting) {
  References f;
  const std::string id = f.add(20, 10);
  f.list.rotateFloat(id, 1);  // turned a quarter: 10 wide, 20 high on the canvas
  f.refs.place(id);
  ASSERT_TRUE(f.refs.underlayFloat());
  // The turned image is 10 x 20, so the scale is min(40 / 10, 40 / 20) = 2. It covers 20 x 40 and
  // is centred at x = (40 - 20) / 2 = 10, y = 0.
  EXPECT_EQ(*f.refs.underlayFloat()->placed, (PlacedImage{10, 0, 2, 0.5, false, false, true}));
  EXPECT_TRUE(f.refs.adjusting());
  const auto view = f.refs.underlayView();
  ASSERT_TRUE(view);
  EXPECT_EQ((UnderlayRect{view->x, view->y, view->w, view->h}), (UnderlayRect{10, 0, 20, 40}));

  // The frame's rectangle: place as given, scale from the width of the turned image.
  f.refs.setRect({3, 4, 5, 10});
  EXPECT_EQ(f.refs.underlayFloat()->placed->scale, 0.5);
  EXPECT_EQ(f.refs.underlayFloat()->placed->x, 3);
  EXPECT_EQ(f.refs.underlayFloat()->placed->y, 4);

  // A second placed image of the tab takes over; an unknown id places nothing.
  const std::string other = f.add(4, 4);
  f.refs.place(other);
  EXPECT_EQ(f.refs.underlayFloat()->id, other);
  EXPECT_FALSE(f.list.find(id)->placed);
  f.refs.place("float-99");
  EXPECT_EQ(f.refs.underlayFloat()->id, other);
}

// Walks one float through its states. The order matters, since each step starts from what the last
// one left: hidden, shown again, adjusted, back in its window, then placed once more and removed.
TEST(ReferenceFloats, ToggleAdjustToWindowAndRemove) {
  References f;
  const std::string id = f.add(8, 8);
  f.refs.place(id);
  f.refs.setAdjust(false);
  f.refs.toggle();
  EXPECT_EQ(f.refs.visible(), false);
  EXPECT_FALSE(f.refs.underlayView());  // hidden: nothing to draw
  f.refs.adjustStart();  // shows it first
  EXPECT_EQ(f.refs.visible(), true);
  EXPECT_TRUE(f.refs.adjusting());

  // Adjusting belongs to the tab where it began.
  f.tab = "tab-2";
  EXPECT_FALSE(f.refs.adjusting());
  EXPECT_EQ(f.refs.visible(), std::nullopt);
  f.tab = "tab-1";
  EXPECT_TRUE(f.refs.adjusting());

  // Opacity arrives in percent, is held at 5 or more and is rounded to a whole percent: 2 becomes
  // 0.05 and 73.4 becomes 0.73.
  f.refs.setOpacityPercent(2);
  EXPECT_DOUBLE_EQ(f.refs.underlayFloat()->placed->opacity, 0.05);
  f.refs.setOpacityPercent(73.4);
  EXPECT_DOUBLE_EQ(f.refs.underlayFloat()->placed->opacity, 0.73);
  f.refs.setAbove(true);
  f.refs.setDesaturate(true);
  EXPECT_TRUE(f.refs.underlayView()->above);
  EXPECT_TRUE(f.refs.underlayView()->desaturate);

  // toWindow ends adjusting and drops the placement but keeps the float, while remove below takes
  // the float out of the list too.
  f.refs.toWindow();
  EXPECT_FALSE(f.refs.adjusting());
  ASSERT_TRUE(f.list.find(id));
  EXPECT_FALSE(f.list.find(id)->placed);
  f.refs.toggle();  // nothing placed: nothing to toggle
  EXPECT_FALSE(f.list.find(id)->placed);

  f.refs.place(id);
  f.refs.remove();
  EXPECT_FALSE(f.list.find(id));
  EXPECT_FALSE(f.refs.adjusting());
}

TEST(ReferenceFloats, GreyKeepsAlpha) {
  FloatImage image{2, 1, {255, 0, 0, 128, 10, 200, 30, 255}};
  const FloatImage grey = grayscaleImage(image);
  // The values fit the weights 0.299, 0.587 and 0.114 with rounding: 255 * 0.299 = 76.2 gives 76,
  // and 2.99 + 117.4 + 3.42 = 123.8 gives 124. The alpha bytes 128 and 255 pass through unchanged.
  EXPECT_EQ(grey.rgba, (std::vector<std::uint8_t>{76, 76, 76, 128, 124, 124, 124, 255}));
}

// ---- on the canvas ------------------------------------------------------------------

struct UnderlayCanvas : test::UiFixture {
  std::unique_ptr<QWidget> window = test::shownWindow(400, 300);
  MainCanvas* canvas = nullptr;
  References refs;
  int done = 0;

  UnderlayCanvas() {
    // Copied once, so placing would keep using the old size if a test resized the document.
    refs.canvas = {s().editor().doc().width, s().editor().doc().height};
    canvas = new MainCanvas(s(), settingsOver(Json::object()), clock.scheduler(), window.get());
    canvas->resize(400, 300);
    canvas->show();
    // Delivers the pending show and resize events first, so that zoom and scroll are set on a
    // viewport of its final size.
    QApplication::processEvents();
    canvas->setPixelSize(4);
    canvas->centreScroll();
    UnderlaySource source;
    source.view = [this] { return refs.refs.underlayView(); };
    source.adjusting = [this] { return refs.refs.adjusting(); };
    source.onRect = [this](const UnderlayRect& r) { refs.refs.setRect(r); };
    source.onDone = [this] {
      ++done;
      refs.refs.setAdjust(false);
    };
    canvas->edits().setSource(std::move(source));
  }
  // Turns document coordinates into viewport pixels. Tests pass halves to hit the middle of a
  // pixel: at zoom 4, 1.5 lands 6 px from the origin, within the pixel's 4 to 7.
  QPoint at(double x, double y) {
    const CanvasMapping m = canvas->mapping();
    return QPoint(static_cast<int>(m.originX + x * m.pixelSize), static_cast<int>(m.originY + y * m.pixelSize));
  }
  // Nothing in this fixture tells the canvas that refs changed, so sync comes before the grab.
  QColor shown(double x, double y) {
    canvas->edits().sync();
    return canvas->viewport()->grab().toImage().pixelColor(at(x, y));
  }
};

TEST(UnderlayOnCanvas, DrawnUnderTheDrawingOrAboveIt) {
  UnderlayCanvas f;
  const std::string id = f.refs.add(4, 4);
  f.refs.refs.place(id);
  // Adjusting has to end first, because the frame would otherwise take the click meant for the
  // pen. Full opacity lets the colours below be compared exactly.
  f.refs.refs.setAdjust(false);
  f.refs.refs.setOpacityPercent(100);
  f.s().setCurrentColor("#ff0000");
  QTest::mouseClick(f.canvas->viewport(), Qt::LeftButton, {}, f.at(1.5, 1.5));  // one red pixel
  EXPECT_EQ(f.shown(5.5, 5.5), QColor(0, 0, 255));  // blue under the empty pixels
  EXPECT_EQ(f.shown(1.5, 1.5), QColor(255, 0, 0));  // the drawing covers it
  f.refs.refs.setAbove(true);
  EXPECT_EQ(f.shown(1.5, 1.5), QColor(0, 0, 255));
  f.refs.refs.setDesaturate(true);
  // Pure blue turns to 255 * 0.114 = 29.07, so 29 in each channel.
  EXPECT_EQ(f.shown(5.5, 5.5), QColor(29, 29, 29));
  f.refs.refs.toggle();
  EXPECT_NE(f.shown(5.5, 5.5), QColor(29, 29, 29));  // hidden
}

TEST(UnderlayOnCanvas, TheFrameMovesScalesAndFinishes) {
  UnderlayCanvas f;
  const std::string id = f.refs.add(4, 4);
  f.refs.refs.place(id);  // 32 x 32 document: scale 8, the whole canvas
  ASSERT_TRUE(f.canvas->edits().adjusting());
  QWidget* view = f.canvas->viewport();
  const std::size_t steps = f.s().rootEditor().undoStack().size();

  // The drag runs by (+2, -3) document pixels, and the image starts at (0, 0), so those are also
  // its new coordinates.
  QTest::mousePress(view, Qt::LeftButton, {}, f.at(10, 10));
  QTest::mouseMove(view, f.at(12, 7));
  QTest::mouseRelease(view, Qt::LeftButton, {}, f.at(12, 7));
  EXPECT_EQ(f.refs.refs.underlayFloat()->placed->x, 2);
  EXPECT_EQ(f.refs.refs.underlayFloat()->placed->y, -3);

  // The se corner at (34, 29) dragged 2 pixels left: the image shrinks about nw.
  QTest::mousePress(view, Qt::LeftButton, {}, f.at(34, 29));
  // The width goes from 32 to 30, and 30 / 4 source pixels gives the scale 7.5.
  QTest::mouseMove(view, f.at(32, 29));
  QTest::mouseRelease(view, Qt::LeftButton, {}, f.at(32, 29));
  EXPECT_DOUBLE_EQ(f.refs.refs.underlayFloat()->placed->scale, 7.5);
  EXPECT_EQ(f.s().rootEditor().undoStack().size(), steps);  // the drawing is untouched

  // The shield opens no menu; a double click anywhere on it finishes.
  QContextMenuEvent menu(QContextMenuEvent::Mouse, f.at(1, 1), view->mapToGlobal(f.at(1, 1)));
  QMouseEvent right(QEvent::MouseButtonPress, f.at(1, 1), view->mapToGlobal(f.at(1, 1)), Qt::RightButton,
                    Qt::RightButton, {});
  QApplication::sendEvent(view, &right);
  QApplication::sendEvent(view, &menu);
  EXPECT_FALSE(f.canvas->contextMenus() && f.canvas->contextMenus()->menu() &&
               f.canvas->contextMenus()->menu()->isVisible());
  // The image now begins at x = 2, so this point lies outside it, and the double click still
  // counts.
  QTest::mouseDClick(view, Qt::LeftButton, {}, f.at(1, 1));
  EXPECT_EQ(f.done, 1);
  EXPECT_FALSE(f.canvas->edits().adjusting());
}

// Takes every key press, as the window's keymap filter does for the keys it binds.
struct Swallow : QObject {
  int keys = 0;
  bool eventFilter(QObject*, QEvent* event) override {
    // Other events pass through, so focus and painting go on as usual.
    if (event->type() != QEvent::KeyPress) return false;
    ++keys;
    return true;
  }
};

TEST(UnderlayOnCanvas, EnterOrEscapeEndsAdjustingBeforeTheWindowKeys) {
  for (const int key : {Qt::Key_Return, Qt::Key_Escape}) {
    UnderlayCanvas f;
    Swallow windowKeys;
    // Qt calls the filter installed last first, so this one comes ahead of any the canvas
    // installed while it was built. A count of zero thus shows that the key was taken before it
    // got here. Qt drops the filter by itself when windowKeys is destroyed at the end of the pass.
    qApp->installEventFilter(&windowKeys);  // after the canvas, as the window does
    f.refs.refs.place(f.refs.add(4, 4));
    // Lets the canvas learn that adjusting has begun before the key arrives.
    f.canvas->edits().sync();
    f.canvas->setFocus();
    QTest::keyClick(f.canvas, static_cast<Qt::Key>(key));
    EXPECT_EQ(f.done, 1) << key;
    EXPECT_EQ(windowKeys.keys, 0) << key;
    f.refs.refs.setAdjust(false);
    f.canvas->edits().sync();
    QTest::keyClick(f.canvas, static_cast<Qt::Key>(key));  // not adjusting: the window has it
    EXPECT_EQ(f.done, 1) << key;
    EXPECT_EQ(windowKeys.keys, 1) << key;
  }
}

TEST(UnderlayOnCanvas, PartUnderlayFaintlyBehind) {
  UnderlayCanvas f;
  const QColor empty = f.shown(3.5, 3.5);
  UnderlaySource source;
  source.part = [] {
    const FloatImageP black = solidImage(8, 8, {0, 0, 0, 255});
    // The 8 x 8 image at (-2, -2) covers document pixels -2 to 5, so 3.5 is on it and 6.5 is past
    // its edge.
    return PartUnderlay{RenderedImage{8, 8, black->rgba}, -2, -2};
  };
  f.canvas->edits().setSource(std::move(source));
  const QColor under = f.shown(3.5, 3.5);  // the enclosing image at 30 % over the checkerboard
  // Black at 30 % leaves 70 % of the checkerboard's value; the tolerance of 2 absorbs rounding.
  EXPECT_NEAR(under.red(), empty.red() * 0.7, 2);
  EXPECT_NE(f.shown(6.5, 6.5).red(), under.red());  // beyond its edge
}

TEST(UnderlayBar, ShowsThePlacementAndReportsChanges) {
  std::vector<std::string> calls;
  UnderlayBarActions actions;
  actions.onOpacity = [&](int v) { calls.push_back("opacity " + std::to_string(v)); };
  actions.onDesaturate = [&](bool on) { calls.push_back(on ? "grey on" : "grey off"); };
  actions.onAbove = [&](bool on) { calls.push_back(on ? "above on" : "above off"); };
  actions.onToWindow = [&] { calls.push_back("window"); };
  actions.onDone = [&] { calls.push_back("done"); };
  auto window = test::shownWindow(600, 80);
  // The translator returns the key itself, which is why the widgets are found by their keys below.
  auto* bar = new UnderlayBar([](std::string_view key) { return std::string(key); }, actions, window.get());
  bar->setState(UnderlayBarState{40, true, false});
  ASSERT_TRUE(bar->isVisible());
  // If setState reported back, each refresh of the bar would come in as a change made by the user.
  EXPECT_TRUE(calls.empty());  // showing the state reports nothing
  auto* grey = test::findByName<QPushButton>(window.get(), "underlay.desaturate");
  ASSERT_TRUE(grey);
  EXPECT_TRUE(grey->isChecked());
  QTest::mouseClick(grey, Qt::LeftButton);
  QTest::mouseClick(test::findByName<QPushButton>(window.get(), "underlay.above"), Qt::LeftButton);
  QTest::mouseClick(test::findByName<QPushButton>(window.get(), "underlay.toWindow"), Qt::LeftButton);
  QTest::mouseClick(test::findByName<QPushButton>(window.get(), "underlay.done"), Qt::LeftButton);
  auto* slider = test::findByName<QSlider>(window.get(), "underlay.opacity");
  ASSERT_TRUE(slider);
  EXPECT_EQ(slider->minimum(), 5);
  EXPECT_EQ(slider->maximum(), 100);
  // QSlider clamps 1 to its minimum, so the bar reports 5.
  slider->setValue(1);
  EXPECT_EQ(calls, (std::vector<std::string>{"grey off", "above on", "window", "done", "opacity 5"}));
  bar->setState(std::nullopt);
  EXPECT_FALSE(bar->isVisible());
}

}  // namespace
}  // namespace dad
