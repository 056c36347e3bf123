#include "editor/ui/status_bar.h"

#include <QEvent>
#include <QLabel>

#include <gtest/gtest.h>

namespace dad {
namespace {

// Counts the restyles the bar's labels go through: a style or palette set again
// re-polishes or repaints its label, though it shows the same.
struct RestyleCount : QObject {
  int restyles = 0;
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::StyleChange || event->type() == QEvent::PaletteChange) ++restyles;
    return false;
  }
};

struct StatusBarFixture : ::testing::Test {
  StatusBar bar;
  RestyleCount count;
  StatusBarInput in;

  StatusBarFixture() {
    for (QLabel* label : bar.findChildren<QLabel*>()) label->installEventFilter(&count);
    in.width = 32;
    in.height = 32;
    in.currentColor = "#ff0000";
    in.under = ColorUnder{"#00ff00", 0, 255, 0, 255, 2};
    bar.QWidget::show();
    bar.show(in);
  }
  std::string text(const char* name) { return bar.findChild<QLabel*>(name)->text().toStdString(); }
  // The colour a chip shows inside its edge.
  QColor chipColor(const char* name) {
    const QImage image = bar.findChild<QWidget*>(name)->grab().toImage();
    return image.pixelColor(image.width() / 2, image.height() / 2);
  }
  // The restyles one show of the inputs costs.
  int restylesOf(const StatusBarInput& next) {
    count.restyles = 0;
    bar.show(next);
    return count.restyles;
  }
};

TEST_F(StatusBarFixture, TheSameInputsAgainRestyleNothing) {
  EXPECT_EQ(restylesOf(in), 0);
  EXPECT_EQ(text("statusColor"), "#FF0000");
  EXPECT_EQ(text("statusColorUnder"), "0 255 0 (idx2)");
}

// Each change reaches its own segment, the colours their chips, and nothing is restyled.
TEST_F(StatusBarFixture, AChangedInputUpdatesItsSegment) {
  struct Case {
    const char* what;
    void (*change)(StatusBarInput&);
    const char* label;
    const char* shown;
    int restyles;
  };
  const Case cases[] = {
      {"cursor", [](StatusBarInput& i) { i.cursor = CursorCell{3, 4}; }, "statusPos", "pos 3, 4", 0},
      {"size", [](StatusBarInput& i) { i.width = 64; }, "statusSize", "64×32", 0},
      {"colour", [](StatusBarInput& i) { i.currentColor = "#0000ff"; }, "statusColor", "#0000FF", 0},
      {"colour under", [](StatusBarInput& i) { i.under->hex = "#102030"; i.under->r = 16; }, "statusColorUnder",
       "16 255 0 (idx2)", 0},
      {"no colour under", [](StatusBarInput& i) { i.under.reset(); }, "statusColorUnder", "—", 0},
      {"zoom", [](StatusBarInput& i) { i.zoomPercent = 400; }, "statusZoom", "400%", 0},
      {"hint", [](StatusBarInput& i) { i.hint = "drag to move"; }, "statusLine", "drag to move", 0},
      {"notice over the hint", [](StatusBarInput& i) { i.notice = NoticeState{"saved", NoticeKind::Info, 1}; },
       "statusLine", "saved", 0},
  };
  for (const Case& c : cases) {
    c.change(in);
    EXPECT_EQ(restylesOf(in), c.restyles) << c.what;
    EXPECT_EQ(text(c.label), c.shown) << c.what;
  }
  // What an earlier change showed stays.
  EXPECT_EQ(text("statusPos"), "pos 3, 4");
  EXPECT_EQ(text("statusColor"), "#0000FF");
  EXPECT_EQ(chipColor("statusColorChip"), QColor("#0000ff"));
  EXPECT_EQ(chipColor("statusColorUnderChip"), QColor("#102030"));
}

}  // namespace
}  // namespace dad
