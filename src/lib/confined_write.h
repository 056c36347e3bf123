#pragma once
// Writing a file below a folder that the write must not leave, not even through a
// symbolic link that already exists inside it.

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <variant>
#include <vector>

namespace dad::host {

// Joins root and the plain segments (callers check them; one that is not a single plain
// name is refused here too), creates the missing parent folders and writes the bytes,
// creating or replacing the file. Every existing link on the way is followed before
// anything is created, and a link that would lead outside root (a folder link, a file
// link, a dangling one) refuses the write. Answers the written path, or the failure text:
// the platform's words for a file system failure, or our refusal.
std::variant<std::filesystem::path, std::string> writeConfined(
    const std::filesystem::path& root, const std::vector<std::string>& segments,
    std::span<const std::uint8_t> bytes);

}  // namespace dad::host
