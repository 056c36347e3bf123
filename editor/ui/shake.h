#pragma once
// A short sideways shake of a widget that refused what was asked of it. The widget
// ends where it started; a new shake first puts it back and starts over.

class QWidget;

namespace dad {

inline constexpr int kShakeMs = 360;

void playShake(QWidget* widget);

}  // namespace dad
