#pragma once
// How a path's text divides into segments, read the way the platform reads it, and the
// textual checks that file commands put on names and relative targets.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace dad::host {

// The folder above the path's last segment; none for a root or an empty path. A
// trailing separator or "." segment does not count as a segment.
std::optional<std::filesystem::path> parentFolder(const std::filesystem::path& path);
// The text after the last dot of the last segment, without the dot; "" when there is
// none, when the segment is "..", or when the extension is not valid UTF-8.
std::string extensionOf(const std::filesystem::path& path);
// The text with A..Z lowered and every other byte kept, as extensions are compared.
std::string asciiLowered(std::string text);
// Whether the path is the folder or lies below it, component by component (a trailing
// separator of the folder makes no difference). Textual: resolve links first.
bool isWithinFolder(const std::filesystem::path& path, const std::filesystem::path& folder);
// Equal as paths: segment by segment, so "/home/me/" equals "/home/me".
bool samePath(const std::filesystem::path& a, const std::filesystem::path& b);

// A letter and ":" at the start: a drive on Windows, refused on every platform so that
// a name behaves the same wherever it is used.
bool hasDrivePrefix(std::string_view text);
// One ordinary segment: not empty, no separator, not "." or "..", no drive or root.
bool isPlainFileName(std::string_view name);
// The segments of a "/"-separated relative path. Empty segments and "." segments after
// the first are skipped; none when it starts with "/", a drive or ".", or holds "..".
std::optional<std::vector<std::string>> plainRelativeSegments(std::string_view rel);

}  // namespace dad::host
