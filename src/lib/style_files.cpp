#include <cstdlib>
#include <filesystem>
#include <optional>
#include <vector>

#include <nlohmann/json.hpp>

#include "editor/core/command_reply.h"
#include "src/lib/file_commands.h"
#include "src/lib/file_io.h"
#include "src/lib/path_rules.h"
#include "src/lib/path_text.h"
#include "src/lib/valid_utf8.h"

namespace dad::host {
namespace fs = std::filesystem;
using nlohmann::ordered_json;

namespace {

constexpr std::uintmax_t kStyleFileLimit = 256u * 1024;
constexpr const char* kStyleFileName = "VEVURORU.md";

// The anchor's folder and each folder above it, up to and including HOME when HOME is
// one of them, else up to the root.
std::vector<fs::path> foldersToSearch(const fs::path& anchor, const std::optional<fs::path>& home) {
  std::vector<fs::path> folders;
  for (std::optional<fs::path> f = parentFolder(anchor); f; f = parentFolder(*f)) {
    folders.push_back(*f);
    if (home && samePath(*f, *home)) break;
  }
  return folders;
}

// The style file's text, or none when it is missing, not a regular file, too large,
// unreadable or not UTF-8.
std::optional<std::string> readStyleFile(const fs::path& file) {
  FileRead read = readWholeFile(file, kStyleFileLimit);
  if (read.error || read.notAFile || read.overLimit || !isValidUtf8(read.bytes)) return std::nullopt;
  return std::move(read.bytes);
}

}  // namespace

CommandReply findStyleFiles(const std::string& anchor) {
  const fs::path a(anchor);
  if (!a.is_absolute()) return CommandReply::failure("anchor must be an absolute path");
  std::optional<fs::path> home;
  if (const char* h = std::getenv("HOME")) home = fs::path(h);
  ordered_json found = ordered_json::array();
  for (const fs::path& folder : foldersToSearch(a, home)) {
    const fs::path file = folder / kStyleFileName;
    if (std::optional<std::string> text = readStyleFile(file))
      found.push_back(ordered_json{{"path", pathText(file)}, {"text", std::move(*text)}});
  }
  return CommandReply::success(std::move(found));
}

}  // namespace dad::host
