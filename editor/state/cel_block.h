#pragma once
// Whether the user may draw on a cel, and if not, the edit feedback code that says why.

#include <optional>
#include <string>
#include <string_view>

#include "editor/core/model/document.h"

namespace dad {

// The first that applies: drawOnLocked (the layer or a parent group is locked),
// drawOnPlacement (a part placement), drawOnTween (a tween produces the cel).
// Nothing for an unknown layer.
std::optional<std::string_view> celBlockOf(const Document& doc, const std::string& layerId,
                                           const std::string& frameId);
// The same, then drawOnHidden when the layer is not effectively visible.
std::optional<std::string_view> drawBlockOf(const Document& doc, const std::string& layerId,
                                            const std::string& frameId);

}  // namespace dad
