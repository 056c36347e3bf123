/*
 * Resolves the per-user data folder from the environment without creating it or checking that it
 * exists.
 */
#include "src/lib/app_data_folder.h"

#include <cstdlib>

namespace dad::host {
namespace fs = std::filesystem;
namespace {

// A relative value is invalid by the XDG rules and ignored.
fs::path absoluteVariable(const char* name) {
  const char* value = std::getenv(name);
  if (!value || !*value) return {};
  fs::path path(value);
  return path.is_absolute() ? path : fs::path();
}

// The name must stay one path component: with operator/, a name starting with a slash would
// replace the base folder, and ".." would climb out of it.
bool isPlainName(std::string_view name) {
  return !name.empty() && name != "." && name != ".." && name.find('/') == std::string_view::npos &&
         name.find('\0') == std::string_view::npos;
}

}  // namespace

fs::path appDataFolder(std::string_view identifier) {
  if (!isPlainName(identifier)) return {};
  fs::path data = absoluteVariable("XDG_DATA_HOME");
  if (data.empty()) {
    const fs::path home = absoluteVariable("HOME");
    if (home.empty()) return {};
    data = home / ".local" / "share";
  }
  return data / identifier;
}

}  // namespace dad::host
