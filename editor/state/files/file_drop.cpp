/*
 * Sorts paths by their extension into documents to open and at most one picture to import, then
 * hands them to the caller's handlers. Dropped paths arrive as an argument, while open-with paths
 * are fetched from the host by command and passed on unsorted.
 */
#include "editor/state/files/file_drop.h"

#include <algorithm>
#include <array>
#include <exception>

#include <nlohmann/json.hpp>

#include "editor/core/command_reply.h"

namespace dad {

namespace {

constexpr std::array<std::string_view, 2> kDocumentExtensions = {"quv", "fenru"};
constexpr std::array<std::string_view, 5> kImageExtensions = {"png", "jpg", "jpeg", "gif", "webp"};

template <std::size_t N>
bool listed(const std::array<std::string_view, N>& list, std::string_view ext) {
  return std::find(list.begin(), list.end(), ext) != list.end();
}

// Keeps only the strings: ["a.quv", 3] gives one path, and anything but an array gives none.
std::vector<std::string> pathsOf(const Json& value) {
  std::vector<std::string> paths;
  if (!value.is_array()) return paths;
  for (const Json& p : value)
    if (p.is_string()) paths.push_back(p.get<std::string>());
  return paths;
}

}  // namespace

std::string fileExtension(std::string_view path) {
  std::string lower(path);
  // Lowers only A to Z, so the locale has no say and the bytes of non-ASCII names stay as they
  // are.
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; });
  const std::size_t slash = lower.find_last_of("/\\");
  // The folder part is cut off before the dot is sought, so "dir.v2/readme" has no extension.
  // "a.tar.gz" gives "gz", and ".png" gives nothing.
  const std::string name = slash == std::string::npos ? lower : lower.substr(slash + 1);
  const std::size_t dot = name.rfind('.');
  if (dot == std::string::npos || dot == 0) return {};
  return name.substr(dot + 1);
}

DroppedPaths classifyDroppedPaths(const std::vector<std::string>& paths) {
  DroppedPaths out;
  for (const std::string& path : paths) {
    const std::string ext = fileExtension(path);
    if (listed(kDocumentExtensions, ext)) out.docs.push_back(path);
    // Later pictures are passed over: a.png, b.quv, c.gif gives the document b.quv and the picture
    // a.png.
    if (!out.image && listed(kImageExtensions, ext)) out.image = path;
  }
  return out;
}

void handleDroppedPaths(const std::vector<std::string>& paths, const DropHandlers& handlers) {
  const DroppedPaths dropped = classifyDroppedPaths(paths);
  if (!dropped.docs.empty() && handlers.openDocuments) handlers.openDocuments(dropped.docs);
  if (dropped.image && handlers.importImage) handlers.importImage(*dropped.image);
}

void takeOpenWithFiles(const HostServices& host, const std::function<void(std::vector<std::string>)>& onFiles) {
  if (!insideShell(host)) return;
  try {
    const CommandReply reply = host.invoke("take_pending_open_files", Json::object());
    if (!reply.ok) return host.console.error("Failed to receive open-with files:", reply.error);
    std::vector<std::string> paths = pathsOf(reply.value);
    // This runs inside the try block, so a standard exception thrown by `onFiles` is caught and
    // logged with the same message.
    if (!paths.empty() && onFiles) onFiles(std::move(paths));
  } catch (const std::exception& e) {
    host.console.error("Failed to receive open-with files:", e.what());
  }
}

}  // namespace dad
