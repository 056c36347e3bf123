#pragma once
// Where the widgets get their icons: the frame hands in a source that draws an icon of
// the packaged icon set by name; tests hand in one that answers empty icons.

#include <functional>
#include <string_view>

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

}  // namespace dad
