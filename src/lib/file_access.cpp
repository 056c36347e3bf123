/*
 * Fills two FileAccess tables: one works directly on the platform's files, the other puts an
 * FsScope in front of it. Scoped reads ask whether the path is allowed and then run the open
 * version. Scoped writes first ask whether the path lies beneath a chosen folder; if it does, they
 * work from that folder's descriptor, otherwise they take the allow test and the open version. The
 * scoped table refers to the scope it was given, so that scope must outlive it.
 */
#include "src/lib/file_access.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>
#include <variant>

#include "src/lib/file_io.h"
#include "src/lib/file_writer.h"
#include "src/lib/folder_walk.h"
#include "src/lib/unique_fd.h"

namespace dad::host {
namespace fs = std::filesystem;

namespace {

Result<std::string> readAll(const std::string& path) {
  FileRead read = readWholeFile(fs::path(path), kShellReadLimit);
  if (read.error) return fail(read.error.message());
  // Tested before notAFile because the reader sets both flags for a folder; in the other order the
  // platform's wording for a directory would be lost.
  if (read.folder) return fail(std::make_error_code(std::errc::is_a_directory).message());
  if (read.notAFile) return fail("not a file");
  if (read.overLimit) return fail("file is too large");
  // Moved explicitly, as a member of a local is not moved on return by itself, and the bytes may
  // reach the read limit.
  return std::move(read.bytes);
}

// Pieces are handed over while the file is being read, so a failure can follow pieces already
// delivered, and the caller must then drop them. Each view points into a buffer the next read
// overwrites, so it holds only during the call.
Result<> readPieces(const std::string& path, const std::function<void(std::string_view)>& piece) {
  FileRead read = readFileInPieces(fs::path(path), kShellReadLimit, piece);
  if (read.error) return fail(read.error.message());
  if (read.folder) return fail(std::make_error_code(std::errc::is_a_directory).message());
  if (read.notAFile) return fail("not a file");
  if (read.overLimit) return fail("file is too large");
  return {};
}

Result<> write(const std::string& path, std::string_view bytes) {
  const WriteResult written = writeFile(fs::path(path), bytes);
  if (const auto* failure = std::get_if<WriteFailure>(&written)) return fail(failure->text);
  return {};
}

Result<> makeFolders(const std::string& path) {
  std::error_code ec;
  // Folders that already exist are no error, so only `ec` is tested and not the returned bool.
  fs::create_directories(fs::path(path), ec);
  if (ec) return fail(ec.message());
  return {};
}

// O_NOFOLLOW makes the open fail when the last name is a link, and O_NONBLOCK keeps a FIFO without
// a reader from blocking it. O_APPEND places each write at the current end of the file.
constexpr int kAppendFlags = O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;

// A link or anything but a plain file is refused rather than written through; the
// whole text goes in one write, so appends of two writers never interleave within a line.
Result<> appendTo(int fd, std::string_view text) {
  // Both callers open the file in the argument itself, so errno still holds the reason for a
  // negative descriptor. A valid one belongs to this function, which closes it below whatever the
  // outcome.
  if (fd < 0) return fail(std::strerror(errno));
  struct stat st {};
  Result<> result;
  // Asks the open descriptor rather than the path, so the file tested is the very one written.
  if (::fstat(fd, &st) != 0) {
    result = fail(std::strerror(errno));
  } else if (!S_ISREG(st.st_mode)) {
    result = fail("not a file");
  } else {
    // If 10 of 30 bytes get written, that is reported and not continued, as a second write could
    // land behind another writer's text. The 10 bytes stay in the file.
    const ssize_t n = ::write(fd, text.data(), text.size());
    if (n < 0) result = fail(std::strerror(errno));
    else if (static_cast<std::size_t>(n) != text.size()) result = fail("short write");
  }
  // The close runs in every case, but its error counts only if nothing failed earlier, so the
  // first cause is kept.
  if (::close(fd) != 0 && result) result = fail(std::strerror(errno));
  return result;
}

Result<> append(const std::string& path, std::string_view text) {
  return appendTo(::open(path.c_str(), kAppendFlags, 0644), text);
}

Result<> removeFile(const std::string& path) {
  std::error_code ec;
  // A path that does not exist is no error, so removing twice succeeds. An empty folder is removed
  // too.
  fs::remove(fs::path(path), ec);
  if (ec) return fail(ec.message());
  return {};
}

// Inside a chosen folder every name is opened beneath the folder's descriptor, so a
// folder swapped for a link after the scope's check is refused rather than followed.
Result<UniqueFd> parentBeneath(const BeneathFolder& at) {
  // Leaves out the last name, which the caller uses relative to the answered descriptor: {"a",
  // "b", "c.txt"} opens a/b. There must be at least one name, as size() - 1 would wrap on an empty
  // list.
  OpenedFolder opened = openFolderBeneath(at.folder, std::span(at.names).first(at.names.size() - 1), false);
  if (opened.throughLink) return fail(kThroughLink);
  if (!opened.fd) return fail(opened.error.message());
  return std::move(opened.fd);
}

Result<> writeBeneath(const BeneathFolder& at, std::string_view bytes) {
  const WriteResult written = writeFileBeneath(at.folder, at.names, bytes);
  if (const auto* failure = std::get_if<WriteFailure>(&written)) return fail(failure->text);
  return {};
}

Result<> makeFoldersBeneath(const BeneathFolder& at) {
  // Passes all the names, the last one included, since here the last is a folder as well. The
  // descriptor is not needed afterwards and closes with `opened`.
  const OpenedFolder opened = openFolderBeneath(at.folder, at.names, true);
  if (opened.throughLink) return fail(kThroughLink);
  if (!opened.fd) return fail(opened.error.message());
  return {};
}

Result<> appendBeneath(const BeneathFolder& at, std::string_view text) {
  // Held in a local so that the folder stays open until openat has used it.
  const UniqueFd parent = TRY(parentBeneath(at));
  return appendTo(::openat(parent.get(), at.names.back().c_str(), kAppendFlags, 0644), text);
}

Result<> removeBeneath(const BeneathFolder& at) {
  const UniqueFd parent = TRY(parentBeneath(at));
  const char* name = at.names.back().c_str();
  // A missing entry counts as removed, matching removeFile.
  if (::unlinkat(parent.get(), name, 0) == 0 || errno == ENOENT) return {};
  // Linux answers EISDIR when unlinkat meets a folder. The second call removes it if it is empty,
  // as fs::remove does; otherwise its errno is the one reported below.
  if (errno == EISDIR && ::unlinkat(parent.get(), name, AT_REMOVEDIR) == 0) return {};
  return fail(std::strerror(errno));
}

// The result type is a parameter because both arms of the callers' conditional expressions must
// have the same type.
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
  files.readPieces = readPieces;
  files.writeBytes = [](const std::string& path, std::span<const std::uint8_t> bytes) {
    return write(path, asChars(bytes));
  };
  files.writeText = write;
  files.makeFolders = makeFolders;
  files.appendText = append;
  files.removeFile = removeFile;
  return files;
}

FileAccess scopedFileAccess(const FsScope& scope) {
  const FileAccess open = hostFileAccess();
  // The scope is asked at each call and not when the table is built, so a path admitted later is
  // accepted from then on.
  auto allowed = [&scope](const std::string& path) { return scope.allows(fs::path(path)); };
  FileAccess files;
  files.readBytes = [open, allowed](const std::string& path) {
    return allowed(path) ? open.readBytes(path) : outsideScope<Result<std::vector<std::uint8_t>>>(path);
  };
  files.readText = [open, allowed](const std::string& path) {
    return allowed(path) ? open.readText(path) : outsideScope<Result<std::string>>(path);
  };
  files.readPieces = [open, allowed](const std::string& path, const std::function<void(std::string_view)>& piece) {
    return allowed(path) ? open.readPieces(path, piece) : outsideScope<Result<>>(path);
  };
  auto beneath = [&scope](const std::string& path) { return scope.beneathChosenFolder(fs::path(path)); };
  files.writeBytes = [open, allowed, beneath](const std::string& path, std::span<const std::uint8_t> bytes) {
    if (const auto at = beneath(path)) return writeBeneath(*at, asChars(bytes));
    return allowed(path) ? open.writeBytes(path, bytes) : outsideScope<Result<>>(path);
  };
  files.writeText = [open, allowed, beneath](const std::string& path, std::string_view text) {
    if (const auto at = beneath(path)) return writeBeneath(*at, text);
    return allowed(path) ? open.writeText(path, text) : outsideScope<Result<>>(path);
  };
  files.makeFolders = [open, &scope, beneath](const std::string& path) {
    if (const auto at = beneath(path)) return makeFoldersBeneath(*at);
    // The fallback here asks allowsMakingSureOf, where the other writes ask allows.
    return scope.allowsMakingSureOf(fs::path(path)) ? open.makeFolders(path) : outsideScope<Result<>>(path);
  };
  files.appendText = [open, allowed, beneath](const std::string& path, std::string_view text) {
    if (const auto at = beneath(path)) return appendBeneath(*at, text);
    return allowed(path) ? open.appendText(path, text) : outsideScope<Result<>>(path);
  };
  files.removeFile = [open, allowed, beneath](const std::string& path) {
    if (const auto at = beneath(path)) return removeBeneath(*at);
    return allowed(path) ? open.removeFile(path) : outsideScope<Result<>>(path);
  };
  return files;
}

}  // namespace dad::host
