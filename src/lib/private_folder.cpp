/*
 * Makes or opens the folder, then checks the owner and changes the mode through one open
 * descriptor, so these steps concern the same folder even if the path is swapped meanwhile.
 */
#include "src/lib/private_folder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

#include "src/lib/unique_fd.h"

namespace dad::host {
namespace fs = std::filesystem;

Result<> ensurePrivateFolder(const fs::path& folder, mode_t closedBits) {
  const auto failed = [&](int error) {
    return fail(folder.string() + ": " + std::generic_category().message(error));
  };
  std::error_code ec;
  if (folder.has_parent_path()) fs::create_directories(folder.parent_path(), ec);
  if (ec) return fail(folder.parent_path().string() + ": " + ec.message());
  // An existing entry is left to the open below, where O_DIRECTORY turns away a plain file.
  if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return failed(errno);
  UniqueFd fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!fd) return failed(errno);
  struct stat info {};
  if (::fstat(fd.get(), &info) != 0) return failed(errno);
  if (info.st_uid != ::geteuid()) return fail(folder.string() + ": belongs to another user");
  // Bits are only taken away: with 077, mode 0755 becomes 0700 and 0500 stays.
  if ((info.st_mode & closedBits) != 0 && ::fchmod(fd.get(), info.st_mode & 07777 & ~closedBits) != 0)
    return failed(errno);
  return {};
}

}  // namespace dad::host
