#include "src/lib/file_commands.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string_view>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

#include "editor/core/command_reply.h"
#include "src/lib/file_io.h"
#include "src/lib/file_writer.h"
#include "src/lib/path_rules.h"
#include "src/lib/path_text.h"
#include "src/lib/valid_utf8.h"

namespace dad::host {
namespace fs = std::filesystem;
using nlohmann::ordered_json;

namespace {

constexpr std::uintmax_t kDroppedFileLimit = 64u * 1024 * 1024;
// The largest document the editor is made for, 200 x 200 pixels with 64 layers of 64
// frames and no cel linked, is 219 MB of text; the reader may need four times the text
// while it parses, so a larger cap would let one input take gigabytes.
constexpr std::uintmax_t kDocumentFileLimit = 256u * 1024 * 1024;
constexpr std::array<std::string_view, 7> kDroppedExtensions = {"quv",  "fenru", "png", "jpg",
                                                                 "jpeg", "gif",   "webp"};

bool isAbsoluteQuv(const fs::path& path) {
  return path.is_absolute() && extensionOf(path) == "quv";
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
    paths.swap(pending.paths);
  }
  return CommandReply::success(ordered_json(paths));
}

CommandReply readDroppedFile(const std::string& path) {
  const fs::path p(path);
  if (!p.is_absolute()) return CommandReply::failure("path must be absolute");
  const std::string ext = asciiLowered(extensionOf(p));
  if (std::find(kDroppedExtensions.begin(), kDroppedExtensions.end(), ext) ==
      kDroppedExtensions.end())
    return CommandReply::failure("unsupported file type: " + ext);
  FileRead read = readWholeFile(p, kDroppedFileLimit);
  if (read.error) return fsFailure(read.error);
  if (read.notAFile) return CommandReply::failure("not a file");
  if (read.overLimit) return CommandReply::failure("file is too large");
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
  if (!scope.allows(a))
    return CommandReply::failure("anchor is not an allowed path (pick it with a dialog first)");
  return written(writeFileBelow(*folder, std::span(&name, 1), text));
}

CommandReply agentReadQuv(FsScope& scope, const std::string& path) {
  const fs::path p(path);
  if (!isAbsoluteQuv(p))
    return CommandReply::failure("path must be an absolute path to a .quv file");
  FileRead read = readWholeFile(p, kDocumentFileLimit);
  if (read.error) return fsFailure(read.error);
  if (read.folder) return fsFailure(std::make_error_code(std::errc::is_a_directory));
  if (read.notAFile) return CommandReply::failure("not a file");
  if (read.overLimit) return CommandReply::failure("file is too large");
  if (!isValidUtf8(read.bytes)) return CommandReply::failure("stream did not contain valid UTF-8");
  scope.admitFile(p);
  return CommandReply::success(std::move(read.bytes));
}

CommandReply agentWriteFile(const std::string& docPath, const std::string& rel,
                            std::span<const std::uint8_t> bytes) {
  if (rel.empty()) return CommandReply::failure("target path must be non-empty");
  if (rel.find('\\') != std::string::npos)
    return CommandReply::failure("target path must use '/' separators (no backslashes)");
  const std::optional<std::vector<std::string>> segments = plainRelativeSegments(rel);
  if (!segments)
    return CommandReply::failure(
        "target path must be plain relative segments (no absolute paths, '.', or '..')");
  const fs::path doc(docPath);
  if (!isAbsoluteQuv(doc))
    return CommandReply::failure("doc_path must be an absolute path to a .quv file");
  const std::optional<fs::path> folder = parentFolder(doc);
  if (!folder) return CommandReply::failure("doc path has no parent folder");
  return written(writeFileBelow(*folder, *segments, asChars(bytes)));
}

}  // namespace dad::host
