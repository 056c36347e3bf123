#pragma once
// The engine's one JSON value: objects keep their keys in insertion order, as the
// JavaScript that defined our files and messages does. Writers that need sorted
// keys ask jsonText for them. Headers that only name the type include this one;
// code that builds or reads values includes <nlohmann/json.hpp> as well.

#include <nlohmann/json_fwd.hpp>

namespace dad {

using Json = nlohmann::ordered_json;

}  // namespace dad
