#pragma once
// The application's version text, as exports, the About box and the updater use it. It
// comes from the project's version in CMakeLists.txt, so a release changes it in one place.

#include <string_view>

#ifndef DAD_APP_VERSION
#error "DAD_APP_VERSION is set from the project's version by CMakeLists.txt"
#endif

namespace dad {

inline constexpr std::string_view kAppVersion = DAD_APP_VERSION;

}  // namespace dad
