#pragma once
// The overlays' fixed colours and the reading of colour settings ("#rrggbb",
// "#rrggbbaa", or "auto" for the theme's value).

#include <string_view>

#include <QColor>

namespace dad {

inline const QColor kOverlayInk{0x14, 0x14, 0x1a};
inline const QColor kOverlayAccent{0x5e, 0x78, 0xb4};
inline const QColor kOverlayRed{0xd6, 0x58, 0x4e};
inline const QColor kOverlayWhite{0xff, 0xff, 0xff};

// A colour text as the settings hold it; "auto" gives `automatic`.
QColor overlayColor(std::string_view text, std::string_view automatic);

}  // namespace dad
