#pragma once
// The one bound on what an op may name something (a layer, tag, slice, part, terrain,
// ramp, variant, deformer or saved selection): a longer name is refused before the op
// runs, so no name can make every later read of the document slow.

#include <cstddef>
#include <optional>
#include <string>

#include "editor/ops/op_result.h"

namespace dad {

inline constexpr std::size_t kMaxNameCharacters = 256;

// "name too long (N characters, max 256)" when the op's `name` is text over the bound.
std::optional<std::string> nameLengthError(const OpJson& op);

}  // namespace dad
