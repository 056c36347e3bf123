/*
 * Turns a button's variant and size into style class names, and its variant into the inks and
 * measures to paint it with. Both functions index constant tables by the enum's value and keep no
 * state. A new enum value therefore needs a row at the same position in each table.
 */
#include "editor/state/window/button_rules.h"

#include <array>

namespace dad {
namespace {

constexpr std::array<std::string_view, 6> variantClasses{
    "btn-primary", "btn-ai", "btn-secondary", "btn-ghost", "btn-danger", "btn-danger-outline"};
// Md is the empty first entry, which add skips without leaving a double space.
constexpr std::array<std::string_view, 4> sizeClasses{"", "btn-sm", "btn-xs", "btn-lg"};

void add(std::string& out, std::string_view cls) {
  if (cls.empty()) return;
  out += ' ';
  out += cls;
}

}  // namespace

std::string buttonClasses(ButtonVariant variant, ButtonSize size, bool pixel, bool block,
                          std::string_view extra) {
  std::string out = "btn";
  add(out, variantClasses[static_cast<std::size_t>(variant)]);
  add(out, sizeClasses[static_cast<std::size_t>(size)]);
  if (pixel) add(out, "btn-pixel");
  if (block) add(out, "btn-block");
  add(out, extra);
  return out;
}

ButtonLook buttonLook(ButtonVariant variant, bool pixel) {
  using I = ButtonInk;
  // fill, edge, text per variant, in the enum's order.
  static constexpr std::array<ButtonLook, 6> looks{{
      {I::Accent, I::None, I::Light, 6, 1, false},             // primary
      {I::Ai, I::None, I::Light, 6, 1, false},                 // ai
      {I::Button, I::ButtonText, I::ButtonText, 6, 1, false},  // secondary
      {I::None, I::None, I::ButtonText, 6, 1, false},          // ghost
      {I::Danger, I::None, I::Light, 6, 1, false},             // danger
      {I::None, I::Danger, I::Danger, 6, 1, false},            // danger-outline
  }};
  ButtonLook look = looks[static_cast<std::size_t>(variant)];
  if (pixel) {
    // Square corners, a heavier edge and a hard shadow, like the pixels it edits.
    look.radius = 0;
    look.edgeWidth = 2;
    // Only variants without an edge get the text colour: primary, ai, ghost and danger.
    // Danger-outline keeps its Danger edge.
    if (look.edge == I::None) look.edge = I::ButtonText;
    look.hardShadow = true;
  }
  return look;
}

}  // namespace dad
