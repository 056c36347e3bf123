#include "src/lib/file_io.h"

#include <cerrno>
#include <cstdio>
#include <memory>

namespace dad::host {
namespace {

struct CloseFile {
  void operator()(std::FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, CloseFile>;

std::FILE* openFile(const std::filesystem::path& path, bool write) {
#ifdef _WIN32
  return _wfopen(path.c_str(), write ? L"wb" : L"rb");
#else
  return std::fopen(path.c_str(), write ? "wb" : "rb");
#endif
}

std::error_code lastError() {
  return std::error_code(errno != 0 ? errno : EIO, std::generic_category());
}

}  // namespace

std::error_code unusablePath(const std::filesystem::path& path) {
  if (path.native().find('\0') != std::filesystem::path::string_type::npos)
    return std::make_error_code(std::errc::invalid_argument);
  return {};
}

FileRead readWholeFile(const std::filesystem::path& path, std::uintmax_t limit) {
  FileRead out;
  if ((out.error = unusablePath(path))) return out;
  errno = 0;
  File f(openFile(path, false));
  if (!f) {
    out.error = lastError();
    return out;
  }
  char buffer[65536];
  for (;;) {
    const std::size_t n = std::fread(buffer, 1, sizeof buffer, f.get());
    if (out.bytes.size() + n > limit) {
      out.overLimit = true;
      out.bytes.clear();
      return out;
    }
    out.bytes.append(buffer, n);
    if (n < sizeof buffer) break;
  }
  if (std::ferror(f.get())) {
    out.error = lastError();
    out.bytes.clear();
  }
  return out;
}

std::error_code writeWholeFile(const std::filesystem::path& path, std::string_view bytes) {
  if (std::error_code ec = unusablePath(path)) return ec;
  errno = 0;
  File f(openFile(path, true));
  if (!f) return lastError();
  // An empty view may hold no buffer at all, which fwrite must not be given.
  if (!bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), f.get()) != bytes.size())
    return lastError();
  if (std::fclose(f.release()) != 0) return lastError();
  return {};
}

}  // namespace dad::host
