#include "src/lib/file_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <limits>

#include "src/lib/unique_fd.h"

namespace dad::host {
namespace {

constexpr std::size_t kFirstChunk = 64 * 1024;

std::error_code errnoCode(int error) { return {error, std::generic_category()}; }

// Reads to the end into `out.bytes`, sized for the file as fstat saw it; more than
// `limit` bytes is over the limit.
void readToEnd(int fd, std::size_t expected, std::size_t limit, FileRead& out) {
  const std::size_t most = limit + 1;  // one byte past the limit shows that it was passed
  out.bytes.resize(std::min(expected == 0 ? kFirstChunk : expected + 1, most));
  std::size_t used = 0;
  for (;;) {
    if (used == out.bytes.size()) {
      if (used == most) break;
      out.bytes.resize(std::min(std::max(used * 2, kFirstChunk), most));
    }
    const ssize_t n = ::read(fd, out.bytes.data() + used, out.bytes.size() - used);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      out.error = errnoCode(errno);
      out.bytes.clear();
      return;
    }
    if (n == 0) break;
    used += static_cast<std::size_t>(n);
  }
  if (used > limit) {
    out.overLimit = true;
    out.bytes.clear();
    return;
  }
  out.bytes.resize(used);
}

}  // namespace

std::error_code unusablePath(const std::filesystem::path& path) {
  if (path.native().find('\0') != std::filesystem::path::string_type::npos)
    return std::make_error_code(std::errc::invalid_argument);
  return {};
}

namespace {

// Opens a regular file within the limit: the descriptor, or nothing with `out` saying why.
UniqueFd openChecked(const std::filesystem::path& path, std::uintmax_t limit, FileRead& out, std::size_t& size) {
  if ((out.error = unusablePath(path))) return UniqueFd();
  // Non-blocking, so that a FIFO without a writer answers at once.
  UniqueFd fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  if (!fd) {
    // A socket (or a device without a driver) cannot be opened at all.
    if (errno == ENXIO)
      out.notAFile = true;
    else
      out.error = errnoCode(errno);
    return fd;
  }
  struct stat st {};
  if (::fstat(fd.get(), &st) != 0) {
    out.error = errnoCode(errno);
    return UniqueFd();
  }
  if (!S_ISREG(st.st_mode)) {
    out.notAFile = true;
    out.folder = S_ISDIR(st.st_mode);
    return UniqueFd();
  }
  if (static_cast<std::uintmax_t>(st.st_size) > limit) {
    out.overLimit = true;
    return UniqueFd();
  }
  size = static_cast<std::size_t>(st.st_size);
  return fd;
}

std::uintmax_t cappedLimit(std::uintmax_t limit) {
  return std::min<std::uintmax_t>(limit, std::numeric_limits<std::size_t>::max() - 1);
}

}  // namespace

FileRead readWholeFile(const std::filesystem::path& path, std::uintmax_t limit) {
  FileRead out;
  limit = cappedLimit(limit);
  std::size_t size = 0;
  UniqueFd fd = openChecked(path, limit, out, size);
  if (fd) readToEnd(fd.get(), size, static_cast<std::size_t>(limit), out);
  return out;
}

FileRead checkWholeFile(const std::filesystem::path& path, std::uintmax_t limit) {
  FileRead out;
  std::size_t size = 0;
  openChecked(path, cappedLimit(limit), out, size);
  return out;
}

FileRead readFileInPieces(const std::filesystem::path& path, std::uintmax_t limit,
                          const std::function<void(std::string_view)>& piece) {
  constexpr std::size_t kPiece = 1 << 20;
  FileRead out;
  limit = cappedLimit(limit);
  std::size_t size = 0;
  UniqueFd fd = openChecked(path, limit, out, size);
  if (!fd) return out;
  std::string buffer(kPiece, '\0');
  std::uintmax_t used = 0;
  for (;;) {
    const ssize_t n = ::read(fd.get(), buffer.data(), buffer.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      out.error = errnoCode(errno);
      return out;
    }
    if (n == 0) return out;
    used += static_cast<std::uintmax_t>(n);
    if (used > limit) {
      out.overLimit = true;
      return out;
    }
    piece(std::string_view(buffer.data(), static_cast<std::size_t>(n)));
  }
}

}  // namespace dad::host
