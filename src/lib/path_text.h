#pragma once
// Paths handed to the editor are texts: canonical, and valid UTF-8.

#include <filesystem>
#include <string>
#include <string_view>

namespace dad::host {

// Bytes that do not form UTF-8 become U+FFFD.
std::string lossyUtf8(std::string_view bytes);
std::string pathText(const std::filesystem::path& path);

}  // namespace dad::host
