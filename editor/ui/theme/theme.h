#pragma once
// The window's look: the light and dark palettes and the text scale, applied to the
// whole application so pop-ups follow too. There is no style sheet: the widgets draw
// their chrome from the palette (chrome.h).

#include <string>

#include <QFont>
#include <QPalette>

namespace dad {

QPalette lightPalette();
QPalette darkPalette();

struct LookBase {
  QPalette system;  // the platform's palette, kept for the "system" theme
  QFont font;       // the unscaled interface font
};

// The application's palette and font as they are now.
LookBase currentLookBase();

// theme: system | light | dark; textScale: percent as the setting holds it ("125").
void applyLook(const LookBase& base, const std::string& theme, const std::string& textScale);

}  // namespace dad
