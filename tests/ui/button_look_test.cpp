// The button variants and destructive menu entries as they paint: each variant its own
// fill, edge and label colour, a pixel button square with a hard shadow, and a menu
// entry marked as destructive written in the error colour.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QStyleFactory>

#include "editor/ui/button.h"
#include "editor/ui/theme/chrome.h"
#include "editor/ui/theme/look_style.h"

namespace dad {
namespace {

QImage paintedButton(ButtonVariant variant, bool pixel = false, bool enabled = true) {
  Button::Props props;
  props.label = "Go";
  props.variant = variant;
  props.pixel = pixel;
  Button button(props);
  button.setEnabled(enabled);
  button.resize(80, 28);
  return button.grab().toImage();
}

TEST(ButtonLook, EachVariantPaintsItsOwnFillEdgeAndLabel) {
  // Sampled where only the fill shows (left of the label) and on the left edge.
  auto fill = [](const QImage& image) { return image.pixelColor(6, 14); };
  auto edge = [](const QImage& image) { return image.pixelColor(0, 14); };
  const QImage primary = paintedButton(ButtonVariant::Primary);
  const QImage danger = paintedButton(ButtonVariant::Danger);
  const QImage outline = paintedButton(ButtonVariant::DangerOutline);
  const QImage ghost = paintedButton(ButtonVariant::Ghost);
  const QImage secondary = paintedButton(ButtonVariant::Secondary);
  EXPECT_EQ(fill(danger), kErrorText);
  EXPECT_EQ(fill(primary), QApplication::palette().color(QPalette::Highlight));
  EXPECT_NE(fill(paintedButton(ButtonVariant::Ai)), fill(primary));
  // The outline and the ghost leave the ground bare (as in a rounded corner); only the
  // outline has a red edge.
  const QColor ground = ghost.pixelColor(0, 0);
  EXPECT_EQ(fill(outline), ground);
  EXPECT_EQ(fill(ghost), ground);
  EXPECT_GT(edge(outline).red(), edge(outline).blue() + 60);
  EXPECT_EQ(edge(ghost), ground);
  EXPECT_EQ(fill(secondary), QApplication::palette().color(QPalette::Button));
  // A disabled button fades.
  EXPECT_NE(fill(paintedButton(ButtonVariant::Danger, false, false)), kErrorText);

  // The label of a filled button is light, of an outline one red.
  Button::Props props;
  props.label = "Delete";
  props.variant = ButtonVariant::DangerOutline;
  Button button(props);
  EXPECT_EQ(button.labelWidget()->palette().color(QPalette::WindowText), kErrorText);
}

TEST(ButtonLook, PixelButtonIsSquareWithAHardShadow) {
  const QImage round = paintedButton(ButtonVariant::Primary);
  const QImage pixel = paintedButton(ButtonVariant::Primary, true);
  const QColor ground = round.pixelColor(0, 0);  // a rounded corner
  EXPECT_NE(pixel.pixelColor(0, 0), ground);
  // The shadow below the face, offset to the right.
  EXPECT_EQ(pixel.pixelColor(1, 27), ground);
  EXPECT_EQ(pixel.pixelColor(40, 27), QApplication::palette().color(QPalette::ButtonText));
}

TEST(ButtonLook, DestructiveMenuEntriesAreWrittenInTheErrorColour) {
  QStyle* style = lookStyle(QStyleFactory::create("Fusion"));
  auto redPixels = [&](bool danger) {
    QMenu menu;
    menu.setStyle(style);
    QAction* action = menu.addAction("Delete everything here");
    action->setProperty("danger", danger);
    menu.resize(menu.sizeHint());
    const QImage image = menu.grab().toImage();
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x) {
        const QColor c = image.pixelColor(x, y);
        if (c.red() > 150 && c.green() < 110 && c.blue() < 110) ++n;
      }
    return n;
  };
  EXPECT_EQ(redPixels(false), 0);
  EXPECT_GT(redPixels(true), 20);
  delete style;
}

}  // namespace
}  // namespace dad
