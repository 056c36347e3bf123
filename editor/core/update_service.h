#pragma once
// The update check's failure in a build without a release key: there is no service to
// ask, which the window says rather than blame the network.

#include <string_view>

namespace dad {

inline constexpr std::string_view kNoUpdateService = "this build has no update service";

}  // namespace dad
