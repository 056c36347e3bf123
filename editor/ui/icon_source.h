#pragma once
// Where the widgets get their icons: the frame hands in a source that draws an icon of
// the packaged icon set by name; tests hand in one that answers empty icons.

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include <QColor>
#include <QIcon>

namespace dad {

struct IconStyle {
  int size = 16;            // logical pixels
  double lineWidth = 2.0;   // stroke width in the icon's own units
  bool solid = false;       // filled instead of outlined
};

using IconSource = std::function<QIcon(std::string_view name, const IconStyle& style)>;

// The icon, or an empty one without a source or a name.
inline QIcon iconFrom(const IconSource& source, std::string_view name, const IconStyle& style = {}) {
  if (!source || name.empty()) return {};
  return source(name, style);
}

// A packaged file's text by its key ("/assets/icons/pencil.svg"), nothing when absent.
using AssetText = std::function<std::optional<std::string>(std::string_view key)>;

// The packaged line icons, drawn from their SVG at paint time in the palette's text
// colour (the disabled one for disabled icons), so they follow the theme and stay sharp
// at any device-pixel ratio. An unknown name gives an empty icon.
IconSource svgIconSource(AssetText assets);

// The icon's SVG with its colour, stroke width and fill put in.
std::string tintedSvg(std::string_view svg, const QColor& color, const IconStyle& style);

}  // namespace dad
