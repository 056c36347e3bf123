#pragma once
// Reading and writing whole files with the platform's own words for a failure.

#include <cstdint>
#include <filesystem>
#include <limits>
#include <string>
#include <string_view>
#include <system_error>

namespace dad::host {

struct FileRead {
  std::string bytes;
  std::error_code error;  // set when the platform refused
  bool overLimit = false; // the file held more than the limit (it may have grown)
};

// A path the platform would cut short at a NUL byte, so that the file touched would not
// be the file checked: refused as an invalid argument before any call.
std::error_code unusablePath(const std::filesystem::path& path);

FileRead readWholeFile(const std::filesystem::path& path,
                       std::uintmax_t limit = std::numeric_limits<std::uintmax_t>::max());
// Creates or replaces the file.
std::error_code writeWholeFile(const std::filesystem::path& path, std::string_view bytes);

}  // namespace dad::host
