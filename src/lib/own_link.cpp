/*
 * Gives back the link's target only if three checks hold: the link belongs to the effective user,
 * it resolves below home, and it ends at a regular file of the same user. A failed check or lookup
 * gives back the path as passed in.
 */
#include "src/lib/own_link.h"

#include <sys/stat.h>
#include <unistd.h>

#include <system_error>

namespace dad::host {
namespace fs = std::filesystem;
namespace {

bool usersPlainFile(const fs::path& path) {
  struct stat info {};
  return ::lstat(path.c_str(), &info) == 0 && info.st_uid == ::geteuid() && S_ISREG(info.st_mode);
}

bool isBelow(const fs::path& path, const fs::path& folder) {
  auto p = path.begin();
  for (auto f = folder.begin(); f != folder.end(); ++f, ++p) {
    if (f->empty()) continue;  // a trailing separator
    if (p == path.end() || *p != *f) return false;
  }
  // The folder itself does not count as below: something must remain after its last component.
  return p != path.end();
}

}  // namespace

fs::path ownLinkTarget(const fs::path& file, const fs::path& home) {
  struct stat link {};
  if (::lstat(file.c_str(), &link) != 0 || !S_ISLNK(link.st_mode) || link.st_uid != ::geteuid()) return file;
  std::error_code ec;
  const fs::path target = fs::weakly_canonical(file, ec);
  if (ec) return file;
  // Home is resolved too, because comparing components with a resolved target would fail if home
  // itself were reached through a link.
  const fs::path ownHome = fs::canonical(home, ec);
  if (ec || !isBelow(target, ownHome)) return file;
  return usersPlainFile(target) ? target : file;
}

}  // namespace dad::host
