#pragma once
// Opening a folder below a root one name at a time, each relative to the descriptor of
// the folder before it, so that no link, not even one swapped in while the walk runs,
// can carry a write out of the root.

#include <filesystem>
#include <span>
#include <string>
#include <system_error>

#include "src/lib/unique_fd.h"

namespace dad::host {

inline constexpr const char* kThroughLink =
    "target path leads outside the output root through a link";

// What a link inside the root's own path does: `follow` for a folder the caller named
// (a document's folder), `refuse` for a root that was resolved once at start and must
// still be that folder now (batch mode's output roots).
enum class RootLinks { follow, refuse };

struct OpenedFolder {
  UniqueFd fd;
  std::error_code error;  // the platform refused
  bool throughLink = false;  // a link led outside the root
};

// Opens root, then each of `names` below it, creating the folders that are missing. A
// link met below the root is followed only as far as it stays inside: a relative
// target is walked from the link's own folder and may not climb above the root; an
// absolute one must name the root or a place below it.
OpenedFolder openFolderBelow(const std::filesystem::path& root, RootLinks rootLinks,
                             std::span<const std::string> names);

// Opens root, resolved once and holding no link in its path (a chosen folder as the
// scope keeps it), then each of `names` beneath its descriptor following no link at
// all: a folder swapped for a link after a path was checked is refused, not followed.
// `create` makes the folders that are missing on the way.
OpenedFolder openFolderBeneath(const std::filesystem::path& root, std::span<const std::string> names, bool create);

}  // namespace dad::host
