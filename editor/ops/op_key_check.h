#pragma once
// The parameter-key check of the op language, and the key order it walks.

#include <optional>
#include <string>
#include <vector>

#include "editor/ops/op_result.h"

namespace dad {

// The object's keys in the order JavaScript enumerates them: keys that are canonical
// array indices ("0", "7", "42"; below 4294967295) first in ascending numeric order,
// then the others in received order. Empty for anything but an object.
std::vector<std::string> jsKeyOrder(const OpJson& object);

// The message for the op's first key (in jsKeyOrder) that the op does not accept,
// or nothing. Nothing for an unknown op, which dispatch reports later.
std::optional<std::string> validateOpKeys(const OpJson& op);

}  // namespace dad
