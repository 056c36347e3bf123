#pragma once
// The window's look: the light and dark palettes, the text scale and the style sheet,
// applied to the whole application so pop-ups follow too.

#include <string>

#include <QFont>
#include <QPalette>
#include <QString>

namespace dad {

QPalette lightPalette();
QPalette darkPalette();

struct LookBase {
  QPalette system;  // the platform's palette, kept for the "system" theme
  QFont font;       // the unscaled interface font
  QString styleSheet;
};

// The application's palette and font as they are now.
LookBase currentLookBase(QString styleSheet);

// theme: system | light | dark; textScale: percent as the setting holds it ("125").
void applyLook(const LookBase& base, const std::string& theme, const std::string& textScale);

}  // namespace dad
