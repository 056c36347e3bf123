#include "editor/state/window/button_rules.h"

#include <array>

namespace dad {
namespace {

constexpr std::array<std::string_view, 6> variantClasses{
    "btn-primary", "btn-ai", "btn-secondary", "btn-ghost", "btn-danger", "btn-danger-outline"};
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

}  // namespace dad
