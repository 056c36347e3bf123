#pragma once
// A file the user keeps elsewhere in their home behind a link (dotfiles): where its
// reads and writes go, so that a write replaces the file the link points at and keeps
// the link.

#include <filesystem>

namespace dad::host {

// The file the link at `file` leads to, when the link is the user's own and leads to a
// plain file of the user's inside `home`; otherwise `file` itself (a write then
// replaces whatever stands there).
std::filesystem::path ownLinkTarget(const std::filesystem::path& file, const std::filesystem::path& home);

}  // namespace dad::host
