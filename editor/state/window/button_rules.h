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

}  // namespace dad
