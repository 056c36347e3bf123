// In the dark theme a disabled menu entry is flat muted text, not an etched bright copy.
#include <QAction>
#include <QImage>
#include <QMenu>
#include <QStyle>
#include <QStyleFactory>

#include <gtest/gtest.h>

#include <memory>

#include "editor/ui/theme/theme.h"

namespace dad {
namespace {

// The lightest pixel of the entry's text area.
int lightestIn(const QImage& image) {
  int lightest = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) lightest = std::max(lightest, QColor(image.pixel(x, y)).lightness());
  return lightest;
}

TEST(DarkTheme, DisabledMenuEntriesAreNotEmbossed) {
  const std::unique_ptr<QStyle> fusion(QStyleFactory::create("Fusion"));
  for (const QPalette& palette : {darkPalette(), lightPalette()}) {
    QMenu menu;
    menu.setStyle(fusion.get());
    menu.setPalette(palette);
    menu.addAction("Repeat Last Export")->setEnabled(false);
    menu.adjustSize();
    const QImage shot = menu.grab().toImage();
    const int muted = palette.color(QPalette::Disabled, QPalette::Text).lightness();
    const int ground = std::max(palette.color(QPalette::Window).lightness(), palette.color(QPalette::Base).lightness());
    // Nothing in the entry is lighter than the muted text or the menu's own background.
    EXPECT_LE(lightestIn(shot), std::max(muted, ground) + 8);
  }
}

}  // namespace
}  // namespace dad
