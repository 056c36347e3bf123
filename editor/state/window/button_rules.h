#pragma once
// The style classes of a dialog button, in the order the style sheet expects them.

#include <string>
#include <string_view>

namespace dad {

enum class ButtonVariant { Primary, Ai, Secondary, Ghost, Danger, DangerOutline };
enum class ButtonSize { Md, Sm, Xs, Lg };

// The base class, the variant's, the size's unless it is md, the pixel class, the
// block class and the caller's, joined by spaces: "btn btn-danger btn-sm btn-block".
std::string buttonClasses(ButtonVariant variant, ButtonSize size, bool pixel, bool block,
                          std::string_view extra = {});

// How a button of a variant paints: what fills it, what edges it and what colours its
// label, each named for the palette or the fixed colour the view takes it from.
enum class ButtonInk { None, Accent, Ai, Danger, Button, ButtonText, Light };
struct ButtonLook {
  ButtonInk fill = ButtonInk::None;
  ButtonInk edge = ButtonInk::None;
  ButtonInk text = ButtonInk::ButtonText;
  int radius = 6;
  int edgeWidth = 1;
  bool hardShadow = false;  // a pixel button's offset shadow
  friend bool operator==(const ButtonLook&, const ButtonLook&) = default;
};
ButtonLook buttonLook(ButtonVariant variant, bool pixel);

}  // namespace dad
