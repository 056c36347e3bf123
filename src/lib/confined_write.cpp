#include "src/lib/confined_write.h"

#include <deque>
#include <optional>
#include <system_error>

#include "src/lib/file_io.h"
#include "src/lib/path_rules.h"

namespace dad::host {
namespace fs = std::filesystem;

namespace {

constexpr const char* kThroughLink = "target path leads outside the output root through a link";
constexpr const char* kNotPlain =
    "target path must be plain relative segments (no absolute paths, '.', or '..')";
constexpr int kMaxLinkHops = 40;  // the usual kernel limit

// One name that joins as one component below the root, on any platform (on Windows
// "C:x" would carry a drive of its own).
bool isPlainName(const std::string& segment) {
  if (segment.empty() || segment == "." || segment == ".." ||
      segment.find('\0') != std::string::npos)
    return false;
  const fs::path p(segment);
  return !p.has_root_path() && p.filename() == p;
}

// Where the system would take a path: each existing link replaced by its target, hop by
// hop, so that a dangling link still names the place a write would create. Missing
// components are taken as written. The answer is absolute and holds no links.
std::optional<fs::path> landing(const fs::path& path, std::error_code& ec) {
  std::deque<fs::path> todo(path.begin(), path.end());
  fs::path resolved;
  int hops = 0;
  while (!todo.empty()) {
    const fs::path part = std::move(todo.front());
    todo.pop_front();
    if (part.empty() || part == ".") continue;
    if (part == "..") {
      resolved = resolved.parent_path();
      continue;
    }
    const fs::path next = resolved / part;
    std::error_code ignored;  // a missing or unreadable entry is no link; the write reports it
    if (!fs::is_symlink(fs::symlink_status(next, ignored))) {
      resolved = next;
      continue;
    }
    if (++hops > kMaxLinkHops) {
      ec = std::make_error_code(std::errc::too_many_symbolic_link_levels);
      return std::nullopt;
    }
    const fs::path target = fs::read_symlink(next, ec);
    if (ec) return std::nullopt;
    if (target.is_absolute()) resolved.clear();
    todo.insert(todo.begin(), target.begin(), target.end());
  }
  return resolved;
}

}  // namespace

std::variant<fs::path, std::string> writeConfined(const fs::path& root,
                                                  const std::vector<std::string>& segments,
                                                  std::span<const std::uint8_t> bytes) {
  if (segments.empty()) return std::string(kNotPlain);
  fs::path relative;
  for (const auto& segment : segments) {
    if (!isPlainName(segment)) return std::string(kNotPlain);
    relative /= segment;
  }
  const fs::path target = root / relative;

  // Every check comes before the first folder is created.
  std::error_code ec;
  const fs::path absoluteRoot = fs::absolute(root, ec);
  if (ec) return ec.message();
  const auto base = landing(absoluteRoot, ec);
  if (!base) return ec.message();
  const auto place = landing(absoluteRoot / relative, ec);
  if (!place) return ec.message();
  if (!isWithinFolder(*place, *base)) return std::string(kThroughLink);

  if (!target.parent_path().empty()) fs::create_directories(target.parent_path(), ec);
  if (ec) return ec.message();
  const std::string_view data(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  if (std::error_code failed = writeWholeFile(target, data)) return failed.message();
  return target;
}

}  // namespace dad::host
