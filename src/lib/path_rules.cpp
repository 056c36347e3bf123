/*
 * Works on the text of paths alone and does not touch the disk. Parent, extension and equality
 * share segmentsOf, which reduces a path to its meaningful parts and counts how many are root. The
 * remaining checks take names or relative targets as plain strings and refuse bad ones, apart from
 * isWithinFolder, which walks two paths side by side.
 */
#include "src/lib/path_rules.h"

#include <iterator>

#include "src/lib/valid_utf8.h"

namespace dad::host {
namespace fs = std::filesystem;

namespace {

// The path's elements with empty and inner "." segments dropped, and how many of the
// leading ones are its root (drive and root folder).
struct Segments {
  std::vector<fs::path> parts;
  std::size_t rootCount = 0;
};

// "/home/./me/" gives the parts "/", "home" and "me" with a rootCount of 1.
Segments segmentsOf(const fs::path& path) {
  Segments s;
  s.rootCount = (path.has_root_name() ? 1 : 0) + (path.has_root_directory() ? 1 : 0);
  for (const fs::path& part : path) {
    // A "." at the very start is kept, so "./a" and "a" are different paths to samePath.
    const bool leading = s.parts.empty();
    if (part.empty() || (part == "." && !leading)) continue;
    s.parts.push_back(part);
  }
  return s;
}

// False for "/" (1 part, 1 of them root) and for an empty path (0 and 0).
bool hasOwnSegment(const Segments& s) { return s.parts.size() > s.rootCount; }

}  // namespace

std::optional<fs::path> parentFolder(const fs::path& path) {
  const Segments s = segmentsOf(path);
  if (!hasOwnSegment(s)) return std::nullopt;
  fs::path parent;
  // Joins all parts but the last; for a lone "a" that leaves an empty path, which is distinct from
  // no parent at all.
  for (std::size_t i = 0; i + 1 < s.parts.size(); ++i) parent /= s.parts[i];
  return parent;
}

std::string extensionOf(const fs::path& path) {
  const Segments s = segmentsOf(path);
  if (!hasOwnSegment(s) || s.parts.back() == "..") return {};
  std::string ext = s.parts.back().extension().string();
  if (!ext.empty()) ext.erase(0, 1);  // the dot
  return isValidUtf8(ext) ? ext : std::string();
}

bool samePath(const fs::path& a, const fs::path& b) {
  const Segments sa = segmentsOf(a);
  const Segments sb = segmentsOf(b);
  return sa.rootCount == sb.rootCount && sa.parts == sb.parts;
}

bool hasDrivePrefix(std::string_view text) {
  if (text.size() < 2 || text[1] != ':') return false;
  const char c = text[0];
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

bool isPlainFileName(std::string_view name) {
  if (name.empty() || name == "." || name == ".." || hasDrivePrefix(name)) return false;
  if (name.find_first_of("/\\") != std::string_view::npos) return false;
  const fs::path p{std::string(name)};
  return !p.has_root_path() && std::distance(p.begin(), p.end()) == 1;
}

std::string asciiLowered(std::string text) {
  for (char& c : text)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return text;
}

// Whole components are compared, so "/home/me2" is not within "/home/me". An empty folder has
// nothing to mismatch and contains every path.
bool isWithinFolder(const std::filesystem::path& path, const std::filesystem::path& folder) {
  auto p = path.begin();
  for (const auto& f : folder) {
    if (f.empty()) continue;
    if (p == path.end() || *p != f) return false;
    ++p;
  }
  return true;
}

// "a//b/./c" gives "a", "b", "c", while "a/../b" and "./a" give none. A returned list holds at
// least one segment, as the first can be neither empty nor ".".
std::optional<std::vector<std::string>> plainRelativeSegments(std::string_view rel) {
  if (rel.empty() || rel.front() == '/' || hasDrivePrefix(rel)) return std::nullopt;
  std::vector<std::string> segments;
  bool first = true;
  // The bound includes rel.size() so that a trailing "/" yields one last empty segment, which is
  // skipped; start then moves past the end and the loop stops.
  for (std::size_t start = 0; start <= rel.size();) {
    std::size_t end = rel.find('/', start);
    if (end == std::string_view::npos) end = rel.size();
    const std::string_view seg = rel.substr(start, end - start);
    if (seg == ".." || (seg == "." && first)) return std::nullopt;
    if (!seg.empty() && seg != ".") segments.emplace_back(seg);
    first = false;
    start = end + 1;
  }
  return segments;
}

}  // namespace dad::host
