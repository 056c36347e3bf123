#pragma once
// The application's version text, as exports and the About box show it.

#include <string_view>

namespace dad {

inline constexpr std::string_view kAppVersion = "0.19.0";

}  // namespace dad
