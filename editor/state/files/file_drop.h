#pragma once
// Files dragged from the desktop onto the window, and documents named on the command
// line: which paths open as documents and which one comes in as a picture. Both act
// only inside the desktop shell.

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "editor/host/host_services.h"

namespace dad {

// Lower case; what follows the last "." of the last path segment ("/" or "\"), empty
// when that dot is the segment's first character or there is none.
std::string fileExtension(std::string_view path);

struct DroppedPaths {
  std::vector<std::string> docs;     // .quv and .fenru, in order
  std::optional<std::string> image;  // the first .png, .jpg, .jpeg, .gif or .webp
};
DroppedPaths classifyDroppedPaths(const std::vector<std::string>& paths);

struct DropHandlers {
  std::function<void(const std::vector<std::string>& docs)> openDocuments;
  std::function<void(const std::string& image)> importImage;
};
// Documents first, in one call with all of them, then the picture.
void handleDroppedPaths(const std::vector<std::string>& paths, const DropHandlers& handlers);

// Once at start: the host's list of paths handed over on the command line, given to
// onFiles when there are any. Failures are logged; outside the shell nothing happens.
void takeOpenWithFiles(const HostServices& host, const std::function<void(std::vector<std::string>)>& onFiles);

}  // namespace dad
