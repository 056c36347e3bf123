#include "src/lib/file_access.h"

#include <filesystem>
#include <string>
#include <system_error>
#include <variant>

#include "src/lib/file_io.h"
#include "src/lib/file_writer.h"

namespace dad::host {
namespace fs = std::filesystem;

namespace {

Result<std::string> readAll(const std::string& path) {
  FileRead read = readWholeFile(fs::path(path), kShellReadLimit);
  if (read.error) return fail(read.error.message());
  if (read.folder) return fail(std::make_error_code(std::errc::is_a_directory).message());
  if (read.notAFile) return fail("not a file");
  if (read.overLimit) return fail("file is too large");
  return std::move(read.bytes);
}

Result<> write(const std::string& path, std::string_view bytes) {
  const WriteResult written = writeFile(fs::path(path), bytes);
  if (const auto* failure = std::get_if<WriteFailure>(&written)) return fail(failure->text);
  return {};
}

Result<> makeFolders(const std::string& path) {
  std::error_code ec;
  fs::create_directories(fs::path(path), ec);
  if (ec) return fail(ec.message());
  return {};
}

template <class R>
R outsideScope(const std::string& path) {
  return fail("path is outside the allowed scope: " + path);
}

}  // namespace

FileAccess hostFileAccess() {
  FileAccess files;
  files.readBytes = [](const std::string& path) -> Result<std::vector<std::uint8_t>> {
    std::string bytes = TRY(readAll(path));
    return std::vector<std::uint8_t>(bytes.begin(), bytes.end());
  };
  files.readText = readAll;
  files.writeBytes = [](const std::string& path, std::span<const std::uint8_t> bytes) {
    return write(path, asChars(bytes));
  };
  files.writeText = write;
  files.makeFolders = makeFolders;
  return files;
}

FileAccess scopedFileAccess(const FsScope& scope) {
  const FileAccess open = hostFileAccess();
  auto allowed = [&scope](const std::string& path) { return scope.allows(fs::path(path)); };
  FileAccess files;
  files.readBytes = [open, allowed](const std::string& path) {
    return allowed(path) ? open.readBytes(path) : outsideScope<Result<std::vector<std::uint8_t>>>(path);
  };
  files.readText = [open, allowed](const std::string& path) {
    return allowed(path) ? open.readText(path) : outsideScope<Result<std::string>>(path);
  };
  files.writeBytes = [open, allowed](const std::string& path, std::span<const std::uint8_t> bytes) {
    return allowed(path) ? open.writeBytes(path, bytes) : outsideScope<Result<>>(path);
  };
  files.writeText = [open, allowed](const std::string& path, std::string_view text) {
    return allowed(path) ? open.writeText(path, text) : outsideScope<Result<>>(path);
  };
  files.makeFolders = [open, allowed](const std::string& path) {
    return allowed(path) ? open.makeFolders(path) : outsideScope<Result<>>(path);
  };
  return files;
}

}  // namespace dad::host
