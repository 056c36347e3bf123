#pragma once
// The interface language's string table as the editing state reads it.

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace dad {

// A text of the interface language's string table, or nothing for a key it lacks.
using UiText = std::function<std::optional<std::string>(std::string_view key)>;

}  // namespace dad
