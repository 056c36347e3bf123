/*
 * Builds the light and dark palettes from nine colours each and applies a theme and text scale to
 * the whole application. The look found at the start is kept by the caller and passed to every
 * change, so it must be taken before the first one is applied.
 */
#include "editor/ui/theme/theme.h"

#include <QApplication>
#include <QColor>

namespace dad {

namespace {

// Filled by position below, and all members share one type: reordering them would swap colours
// without a compile error.
struct Roles {
  QColor window, base, alternate, text, mutedText, button, highlight, highlightText, link;
};

QPalette paletteOf(const Roles& r) {
  QPalette p;
  p.setColor(QPalette::Window, r.window);
  p.setColor(QPalette::WindowText, r.text);
  p.setColor(QPalette::Base, r.base);
  p.setColor(QPalette::AlternateBase, r.alternate);
  p.setColor(QPalette::ToolTipBase, r.base);
  p.setColor(QPalette::ToolTipText, r.text);
  p.setColor(QPalette::PlaceholderText, r.mutedText);
  p.setColor(QPalette::Text, r.text);
  p.setColor(QPalette::Button, r.button);
  p.setColor(QPalette::ButtonText, r.text);
  p.setColor(QPalette::BrightText, Qt::white);
  p.setColor(QPalette::Highlight, r.highlight);
  p.setColor(QPalette::HighlightedText, r.highlightText);
  p.setColor(QPalette::Link, r.link);
  p.setColor(QPalette::Mid, r.mutedText);
  // Setting a role without a group covers every group, so the disabled colours must come after the
  // general ones or be overwritten.
  for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
    p.setColor(QPalette::Disabled, role, r.mutedText);
  // The style etches disabled text with this colour; on the window it is flat text.
  p.setColor(QPalette::Light, r.window);
  return p;
}

}  // namespace

// Neutral greys with one blue accent, so the artwork carries the colour.
QPalette lightPalette() {
  return paletteOf({QColor("#f2f2f4"), QColor("#ffffff"), QColor("#ebebee"), QColor("#1d1d22"),
                    QColor("#8a8a94"), QColor("#e6e6ea"), QColor("#3d7bf5"), QColor("#ffffff"),
                    QColor("#2f68d8")});
}

QPalette darkPalette() {
  return paletteOf({QColor("#1f1f23"), QColor("#18181b"), QColor("#26262b"), QColor("#e4e4e8"),
                    QColor("#7c7c86"), QColor("#2c2c31"), QColor("#4d8bff"), QColor("#ffffff"),
                    QColor("#7aa7ff")});
}

LookBase currentLookBase() { return {QApplication::palette(), QApplication::font()}; }

void applyLook(const LookBase& base, const std::string& theme, const std::string& textScale) {
  // Any name but "light" and "dark" brings back the palette held in base.
  QApplication::setPalette(theme == "light" ? lightPalette() : theme == "dark" ? darkPalette() : base.system);
  bool ok = false;
  const int percent = QString::fromStdString(textScale).toInt(&ok);
  // Scaling starts from the base font, not the current one, so changes do not compound: 10 pt at
  // "150" gives 15, and "100" then gives 10 again. Text that is no number, zero or negative counts
  // as 100.
  QFont font = base.font;
  const double scale = ok && percent > 0 ? percent / 100.0 : 1.0;
  if (font.pointSizeF() > 0) {
    font.setPointSizeF(font.pointSizeF() * scale);
  } else if (font.pixelSize() > 0) {
    // A font sized in pixels reports no point size. Adding 0.5 rounds to the nearest pixel: 13 px
    // at 150 percent is 19.5 and becomes 20.
    font.setPixelSize(static_cast<int>(font.pixelSize() * scale + 0.5));
  }
  QApplication::setFont(font);
}

}  // namespace dad
