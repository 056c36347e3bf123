#pragma once
// A small picture of an easing curve: progress across, eased progress up, drawn as a
// line in the colour on a transparent square.

#include <string_view>

#include <QColor>
#include <QIcon>

namespace dad {

QIcon easingIcon(std::string_view easing, const QColor& color, int size);

}  // namespace dad
