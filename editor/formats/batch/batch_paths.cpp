/*
 * Splits paths purely as text, without asking the file system. `inputFolder` cuts at the last
 * separator, but never inside the root that `rootLength` measures.
 */
#include "editor/formats/batch/batch_paths.h"

#include <cctype>
#include <string_view>

namespace dad {
namespace {

constexpr std::string_view kSeparators = "/\\";

bool isSeparator(char c) { return c == '/' || c == '\\'; }

bool isDrive(std::string_view text) {
  // The separator is required: "C:a.quv" names no drive root.
  return text.size() >= 3 && std::isalpha(static_cast<unsigned char>(text[0])) && text[1] == ':' &&
         isSeparator(text[2]);
}

// Length of "server\share\" at the start of `text` (a share root), or 0.
std::size_t shareLength(std::string_view text) {
  // For "srv\share\a", server is 3 and share is 9, so the length is 10. An empty server or share
  // name gives 0.
  const std::size_t server = text.find_first_of(kSeparators);
  if (server == 0 || server == std::string_view::npos) return 0;
  const std::size_t share = text.find_first_of(kSeparators, server + 1);
  if (share == server + 1) return 0;
  return share == std::string_view::npos ? text.size() : share + 1;
}

// Length of the root the path starts with, separator included, or 0 for none.
std::size_t rootLength(std::string_view path) {
  constexpr std::string_view extended = "\\\\?\\";
  constexpr std::string_view extendedShare = "\\\\?\\UNC\\";
  // Tested before the shorter prefix, which these paths also start with.
  if (path.starts_with(extendedShare)) {
    const std::size_t share = shareLength(path.substr(extendedShare.size()));
    return share ? extendedShare.size() + share : 0;
  }
  if (path.starts_with(extended)) return isDrive(path.substr(extended.size())) ? extended.size() + 3 : 0;
  if (isDrive(path)) return 3;
  if (path.size() >= 2 && isSeparator(path[0]) && isSeparator(path[1])) {
    const std::size_t share = shareLength(path.substr(2));
    if (share) return 2 + share;
  }
  return !path.empty() && isSeparator(path[0]) ? 1 : 0;
}

}  // namespace

std::string batchTitle(const std::string& path) {
  const std::size_t slash = path.find_last_of(kSeparators);
  std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  const std::size_t dot = name.rfind('.');
  // A name ending in a dot is kept whole.
  if (dot != std::string::npos && dot + 1 < name.size()) name.resize(dot);
  return name;
}

std::string inputFolder(const std::string& path) {
  const std::size_t slash = path.find_last_of(kSeparators);
  if (slash == std::string::npos) return "";
  const std::size_t root = rootLength(path);
  // For "C:\a.quv" the slash is at 2 and the root is 3 long, so "C:\" stays; for "C:\w\a.quv" the
  // slash at 4 gives "C:\w".
  return path.substr(0, slash < root ? root : slash);
}

}  // namespace dad
