/*
 * Answers file requests as CommandReply values, checking the path's form before a file is read or
 * written. Reads go through the size-limited readers, and writes through writeFileBelow, starting
 * at the parent folder of a path the scope allows. The scope ties the agent calls together:
 * agentReadQuv and agentCheckQuv admit a document, and agentWriteFile then exports below the
 * folder of a document that is allowed.
 */
#include "src/lib/file_commands.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <span>
#include <string_view>
#include <variant>
#include <vector>

#include "editor/core/command_reply.h"
#include "src/lib/file_access.h"
#include "src/lib/file_io.h"
#include "src/lib/file_writer.h"
#include "src/lib/path_rules.h"
#include "src/lib/path_text.h"
#include "src/lib/valid_utf8.h"

namespace dad::host {
namespace fs = std::filesystem;
using nlohmann::ordered_json;

namespace {

constexpr std::uintmax_t kDroppedImageLimit = 64u * 1024 * 1024;
// The largest document the editor is made for, 200 x 200 pixels with 64 layers of 64
// frames and no cel linked, is 219 MB of text; the reader may need four times the text
// while it parses, so a larger cap would let one input take gigabytes.
constexpr std::uintmax_t kDocumentFileLimit = 256u * 1024 * 1024;
// isAbsoluteQuv and exportTargetRefusal spell out document extensions themselves, so a new one has
// to be added there and in the dropped list too.
constexpr std::array<std::string_view, 2> kDocumentExtensions = {"quv", "fenru"};
constexpr std::array<std::string_view, 7> kDroppedExtensions = {"quv",  "fenru", "png", "jpg",
                                                                 "jpeg", "gif",   "webp"};

// Takes "quv" alone, not "fenru", and compares what extensionOf answers without the lowering that
// readDroppedFile applies.
bool isAbsoluteQuv(const fs::path& path) {
  return path.is_absolute() && extensionOf(path) == "quv";
}

bool listed(std::span<const std::string_view> list, const std::string& value) {
  return std::find(list.begin(), list.end(), value) != list.end();
}

// ".png, .gif, ... or .tsx"
std::string extensionList() {
  // The separator goes before each item: none at index 0, " or " at the last index, a comma
  // between. The six extensions give ".png, .gif, .json, .psd, .tres or .tsx".
  std::string out;
  for (std::size_t i = 0; i < kExportExtensions.size(); ++i)
    out += std::string(i == 0 ? "" : i + 1 == kExportExtensions.size() ? " or " : ", ") + "." +
           std::string(kExportExtensions[i]);
  return out;
}

// Answers nothing when the target is acceptable. It needs at least one segment and no empty one,
// because it calls front() on each name and back() on the list.
std::optional<std::string> exportTargetRefusal(const std::string& rel, const std::vector<std::string>& segments) {
  for (const std::string& name : segments) {
    if (hasControlCharacter(name)) return std::string(kControlCharacters);
    // Holds for folders as well as the file: "out/.cache/a.png" is refused at its second segment.
    if (name.front() == '.') return "refused " + rel + ": exports never write hidden files or folders";
  }
  const std::string ext = asciiLowered(extensionOf(fs::path(segments.back())));
  // The export list contains neither extension, so this line only gives documents a clearer
  // refusal than the general one below.
  if (ext == "quv" || ext == "fenru") return "refused " + rel + ": an export never replaces a document";
  if (!listed(kExportExtensions, ext)) return "refused " + rel + ": an export file ends in " + extensionList();
  return std::nullopt;
}

CommandReply fsFailure(const std::error_code& ec) { return CommandReply::failure(ec.message()); }

CommandReply written(const WriteResult& result) {
  if (const auto* failure = std::get_if<WriteFailure>(&result))
    return CommandReply::failure(failure->text);
  return CommandReply::success(pathText(std::get<fs::path>(result)));
}

}  // namespace

CommandReply takePendingOpenFiles(PendingOpen& pending) {
  std::vector<std::string> paths;
  {
    std::lock_guard guard(pending.lock);
    // Taking and emptying the list is one step under the lock, so each path is handed out once,
    // and one added meanwhile waits for the next call. The JSON is built after the lock is
    // released.
    paths.swap(pending.paths);
  }
  return CommandReply::success(ordered_json(paths));
}

CommandReply readDroppedFile(const std::string& path) {
  const fs::path p(path);
  if (!p.is_absolute()) return CommandReply::failure("path must be absolute");
  const std::string ext = asciiLowered(extensionOf(p));
  // The extension was lowered first, so "A.PNG" passes as "png".
  if (!listed(kDroppedExtensions, ext))
    return CommandReply::failure("unsupported file type: " + ext);
  // A document named at start or dropped opens as far as File > Open would take it.
  const bool document = std::find(kDocumentExtensions.begin(), kDocumentExtensions.end(), ext) !=
                        kDocumentExtensions.end();
  FileRead read = readWholeFile(p, document ? kShellReadLimit : kDroppedImageLimit);
  if (read.error) return fsFailure(read.error);
  // A folder ends here too, since the reader sets notAFile for it along with the folder flag.
  if (read.notAFile) return CommandReply::failure("not a file");
  if (read.overLimit) return CommandReply::failure("file is too large");
  // Kept as a JSON binary value, so the bytes need not be valid text.
  return CommandReply::success(
      ordered_json::binary(std::vector<std::uint8_t>(read.bytes.begin(), read.bytes.end())));
}

CommandReply writeBeside(const FsScope& scope, const std::string& anchor,
                         const std::string& name, const std::string& text) {
  const fs::path a(anchor);
  if (!a.is_absolute()) return CommandReply::failure("anchor must be an absolute path");
  if (!isPlainFileName(name)) return CommandReply::failure("name must be a plain file name");
  const std::optional<fs::path> folder = parentFolder(a);
  if (!folder) return CommandReply::failure("anchor has no parent folder");
  // The scope is asked about the anchor, not about the new file. The name was already held to a
  // plain file name, so the result stays in the anchor's own folder.
  if (!scope.allows(a))
    return CommandReply::failure("anchor is not an allowed path (pick it with a dialog first)");
  // writeFileBelow takes a list of names; the span presents the single name as a list of one
  // without copying it.
  return written(writeFileBelow(*folder, std::span(&name, 1), text));
}

namespace {

// Why an agent's document cannot be read, from its read or from the open alone.
std::optional<CommandReply> quvRefusal(const FileRead& read) {
  if (read.error) return fsFailure(read.error);
  // Comes before notAFile, which is also set for a folder, so that the platform's directory
  // message is given.
  if (read.folder) return fsFailure(std::make_error_code(std::errc::is_a_directory));
  if (read.notAFile) return CommandReply::failure("not a file");
  if (read.overLimit) return CommandReply::failure("file is too large");
  return std::nullopt;
}

const char* const kNotAQuvPath = "path must be an absolute path to a .quv file";

}  // namespace

CommandReply agentReadQuv(FsScope& scope, const std::string& path) {
  const fs::path p(path);
  if (!isAbsoluteQuv(p)) return CommandReply::failure(kNotAQuvPath);
  FileRead read = readWholeFile(p, kDocumentFileLimit);
  if (auto refused = quvRefusal(read)) return std::move(*refused);
  // Checked before the admission below, so a file refused for its size, kind or encoding leaves
  // the scope as it was.
  if (!isValidUtf8(read.bytes)) return CommandReply::failure("stream did not contain valid UTF-8");
  scope.admitFile(p);
  return CommandReply::success(std::move(read.bytes));
}

CommandReply agentCheckQuv(FsScope& scope, const std::string& path) {
  const fs::path p(path);
  if (!isAbsoluteQuv(p)) return CommandReply::failure(kNotAQuvPath);
  // Opens the file and looks at its kind and size but reads no content, so the UTF-8 test of
  // agentReadQuv has no counterpart here. Admission again follows only a passed check.
  if (auto refused = quvRefusal(checkWholeFile(p, kDocumentFileLimit))) return std::move(*refused);
  scope.admitFile(p);
  return CommandReply::success(nullptr);
}

CommandReply agentWriteFile(const FsScope& scope, const std::string& docPath, const std::string& rel,
                            std::span<const std::uint8_t> bytes) {
  if (rel.empty()) return CommandReply::failure("target path must be non-empty");
  // On POSIX a backslash is an ordinary character in a name, so "out\a.png" would otherwise count
  // as one segment instead of a folder and a file.
  if (rel.find('\\') != std::string::npos)
    return CommandReply::failure("target path must use '/' separators (no backslashes)");
  const std::optional<std::vector<std::string>> segments = plainRelativeSegments(rel);
  if (!segments)
    return CommandReply::failure(
        "target path must be plain relative segments (no absolute paths, '.', or '..')");
  // Runs on the split segments, once they are known to be plain, because it looks at each name by
  // itself.
  if (auto refusal = exportTargetRefusal(rel, *segments)) return CommandReply::failure(std::move(*refusal));
  const fs::path doc(docPath);
  if (!isAbsoluteQuv(doc))
    return CommandReply::failure("doc_path must be an absolute path to a .quv file");
  const std::optional<fs::path> folder = parentFolder(doc);
  if (!folder) return CommandReply::failure("doc path has no parent folder");
  // As a save would: a document whose folder became a link elsewhere is no longer the
  // file the scope admitted.
  if (!scope.allows(doc)) return CommandReply::failure("path is outside the allowed scope: " + docPath);
  // For the document /art/cat.quv and the target "out/cat.png" the segments are "out" and
  // "cat.png", and the file is written to /art/out/cat.png.
  return written(writeFileBelow(*folder, *segments, asChars(bytes)));
}

}  // namespace dad::host
