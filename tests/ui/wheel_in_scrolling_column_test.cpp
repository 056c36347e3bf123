// The wheel over the side column when it scrolls: a control passed under the pointer
// keeps its value and the column scrolls on, until the user gives the control the focus.

#include <QAbstractSlider>
#include <QComboBox>
#include <QScrollArea>
#include <QScrollBar>
#include <QSlider>
#include <QSpinBox>
#include <QVBoxLayout>
#include <QWheelEvent>

#include "editor/ui/fitted_scroll.h"
#include "tests/ui/window_fixture.h"

namespace dad {
namespace {

void wheelDown(QWidget* over) {
  const QPointF at = QPointF(over->rect().center());
  QWheelEvent event(at, over->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                    Qt::NoScrollPhase, false);
  QApplication::sendEvent(over, &event);
}

QScrollArea* areaAround(QWidget* w) {
  for (QWidget* up = w->parentWidget(); up; up = up->parentWidget())
    if (auto* area = qobject_cast<QScrollArea*>(up)) return area;
  return nullptr;
}

struct WheelInColumnTest : test::WindowFixture {};

TEST_F(WheelInColumnTest, TheForegroundsOpacityKeepsItsValueWhileTheColumnScrolls) {
  start();
  frame->resize(1280, 420);
  settle();
  auto* opacity = test::named<QSlider>(frame.get(), "en:palette.alphaAria");
  ASSERT_TRUE(opacity);
  QScrollArea* column = areaAround(opacity);
  ASSERT_TRUE(column);
  ASSERT_GT(column->verticalScrollBar()->maximum(), 0) << "the column does not scroll at this size";
  frame->setFocus();
  const int value = opacity->value();
  wheelDown(opacity);
  EXPECT_EQ(opacity->value(), value);
  EXPECT_GT(column->verticalScrollBar()->value(), 0);
}

// Each kind of control, in a column short enough to scroll.
TEST(WheelInColumn, ControlsTakeTheWheelOnlyWithTheFocus) {
  QWidget window;
  auto* content = new QWidget;
  auto* column = new QVBoxLayout(content);
  auto* slider = new QSlider(Qt::Horizontal);
  slider->setRange(0, 100);
  slider->setValue(50);
  auto* spin = new QSpinBox;
  spin->setRange(0, 100);
  spin->setValue(50);
  auto* combo = new QComboBox;
  combo->addItems({"a", "b", "c"});
  combo->setCurrentIndex(1);
  for (QWidget* w : {static_cast<QWidget*>(slider), static_cast<QWidget*>(spin), static_cast<QWidget*>(combo)})
    column->addWidget(w);
  column->addSpacing(2000);
  auto* area = new FittedScroll(content, &window);
  area->setGeometry(0, 0, 200, 120);
  window.resize(200, 120);
  window.show();
  window.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));

  struct Case {
    const char* what;
    QWidget* control;
    std::function<int()> value;
  };
  const Case cases[] = {
      {"slider", slider, [&] { return slider->value(); }},
      {"spin box", spin, [&] { return spin->value(); }},
      {"drop-down", combo, [&] { return combo->currentIndex(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    window.setFocus();
    area->verticalScrollBar()->setValue(0);
    const int before = c.value();
    wheelDown(c.control);
    EXPECT_EQ(c.value(), before);
    EXPECT_FALSE(c.control->hasFocus());
    EXPECT_GT(area->verticalScrollBar()->value(), 0);
    c.control->setFocus();
    wheelDown(c.control);
    EXPECT_NE(c.value(), before);
  }
}

}  // namespace
}  // namespace dad
