#include "src/lib/folder_walk.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>
#ifdef SYS_openat2
#include <linux/openat2.h>
#endif

#include <algorithm>
#include <cerrno>
#include <deque>
#include <optional>
#include <vector>

namespace dad::host {
namespace fs = std::filesystem;

namespace {

// A folder is opened only to name things inside it, so it needs no read permission.
#ifdef O_PATH
constexpr int kFolderFlags = O_PATH | O_DIRECTORY | O_CLOEXEC;
#else
constexpr int kFolderFlags = O_RDONLY | O_DIRECTORY | O_CLOEXEC;
#endif
constexpr int kMaxLinkHops = 40;  // the kernel's own limit
constexpr int kMaxSteps = 4096;   // bounds a walk that a racing writer keeps undoing

using Names = std::vector<std::string>;

OpenedFolder failed(int error) {
  OpenedFolder out;
  out.error = std::error_code(error, std::generic_category());
  return out;
}

OpenedFolder leadsOutside() {
  OpenedFolder out;
  out.throughLink = true;
  return out;
}

// The target of the link `name` in `folder`, or none when that is no link.
std::optional<std::string> linkTarget(int folder, const std::string& name) {
  std::string buffer(256, '\0');
  for (;;) {
    const ssize_t n = ::readlinkat(folder, name.c_str(), buffer.data(), buffer.size());
    if (n < 0) return std::nullopt;
    if (static_cast<std::size_t>(n) < buffer.size()) {
      buffer.resize(static_cast<std::size_t>(n));
      return buffer;
    }
    buffer.resize(buffer.size() * 2);
  }
}

// The names of a path after its root, empty ones left out.
Names namesOf(const fs::path& path) {
  Names names;
  for (const fs::path& part : path.relative_path())
    if (!part.empty()) names.push_back(part.string());
  return names;
}

// The root as written and as resolved: an absolute link may name it either way.
std::vector<Names> rootForms(const fs::path& root) {
  std::vector<Names> forms;
  std::error_code ec;
  const fs::path absolute = fs::absolute(root, ec);
  if (!ec) forms.push_back(namesOf(absolute.lexically_normal()));
  const fs::path canonical = fs::canonical(root, ec);
  if (!ec) forms.push_back(namesOf(canonical));
  return forms;
}

// What follows the root in an absolute link target; none when it names no place in it.
std::optional<Names> namesBelowRoot(const fs::path& target, const std::vector<Names>& forms) {
  const Names names = namesOf(target);
  for (const Names& root : forms)
    if (names.size() >= root.size() && std::equal(root.begin(), root.end(), names.begin()))
      return Names(names.begin() + static_cast<std::ptrdiff_t>(root.size()), names.end());
  return std::nullopt;
}

// The root itself, with no link anywhere in its path.
OpenedFolder openRootWithoutLinks(const fs::path& root) {
  std::error_code ec;
  const fs::path absolute = fs::absolute(root, ec);
  if (ec) return failed(ec.value());
  UniqueFd folder(::open("/", kFolderFlags));
  if (!folder) return failed(errno);
  for (const std::string& name : namesOf(absolute)) {
    UniqueFd next(::openat(folder.get(), name.c_str(), kFolderFlags | O_NOFOLLOW));
    if (!next) {
      const int error = errno;
      if ((error == ENOTDIR || error == ELOOP) && linkTarget(folder.get(), name))
        return leadsOutside();
      return failed(error);
    }
    folder = std::move(next);
  }
  OpenedFolder out;
  out.fd = std::move(folder);
  return out;
}

OpenedFolder openRoot(const fs::path& root, RootLinks rootLinks) {
  if (rootLinks == RootLinks::refuse) return openRootWithoutLinks(root);
  OpenedFolder out;
  out.fd.reset(::open(root.c_str(), kFolderFlags));
  if (!out.fd) return failed(errno);
  return out;
}

// One name in `folder`, never through a link; missing folders made when asked.
OpenedFolder openOneBeneath(int folder, const std::string& name, bool create) {
  for (int tries = 0; tries < 2; ++tries) {
    UniqueFd next(::openat(folder, name.c_str(), kFolderFlags | O_NOFOLLOW));
    if (next) {
      OpenedFolder out;
      out.fd = std::move(next);
      return out;
    }
    const int error = errno;
    if (error == ENOENT && create) {
      if (::mkdirat(folder, name.c_str(), 0777) != 0 && errno != EEXIST) return failed(errno);
      continue;  // open what is there now, whoever made it
    }
    if ((error == ENOTDIR || error == ELOOP) && linkTarget(folder, name)) return leadsOutside();
    return failed(error);
  }
  return failed(ENOENT);
}

// The whole walk in one call where the kernel has it: beneath the root, no link.
// Nothing when it cannot tell (no such call, or a folder to make on the way).
std::optional<OpenedFolder> openBeneathAtOnce(int root, std::span<const std::string> names) {
#ifdef SYS_openat2
  std::string relative;
  for (const std::string& name : names) relative += (relative.empty() ? "" : "/") + name;
  open_how how{};
  how.flags = static_cast<std::uint64_t>(kFolderFlags);
  how.resolve = RESOLVE_BENEATH | RESOLVE_NO_SYMLINKS | RESOLVE_NO_MAGICLINKS;
  const long fd = ::syscall(SYS_openat2, root, relative.c_str(), &how, sizeof how);
  if (fd >= 0) {
    OpenedFolder out;
    out.fd.reset(static_cast<int>(fd));
    return out;
  }
  if (errno == ELOOP || errno == EXDEV) return leadsOutside();
  if (errno == ENOTDIR || errno == EACCES) return failed(errno);
#else
  static_cast<void>(root);
  static_cast<void>(names);
#endif
  return std::nullopt;
}

}  // namespace

OpenedFolder openFolderBeneath(const fs::path& root, std::span<const std::string> names, bool create) {
  OpenedFolder folder = openRootWithoutLinks(root);
  if (!folder.fd || names.empty()) return folder;
  if (std::optional<OpenedFolder> atOnce = openBeneathAtOnce(folder.fd.get(), names)) return std::move(*atOnce);
  for (const std::string& name : names) {
    if (name.empty() || name == "." || name == "..") return leadsOutside();
    OpenedFolder next = openOneBeneath(folder.fd.get(), name, create);
    if (!next.fd) return next;
    folder = std::move(next);
  }
  return folder;
}

OpenedFolder openFolderBelow(const fs::path& root, RootLinks rootLinks,
                             std::span<const std::string> names) {
  OpenedFolder start = openRoot(root, rootLinks);
  if (!start.fd) return start;
  std::vector<UniqueFd> folders;  // the root first, the current folder last
  folders.push_back(std::move(start.fd));
  std::deque<std::string> todo(names.begin(), names.end());
  std::optional<std::vector<Names>> forms;
  int hops = 0;
  for (int steps = 0; !todo.empty(); ++steps) {
    if (steps > kMaxSteps) return failed(ELOOP);
    std::string name = std::move(todo.front());
    todo.pop_front();
    if (name.empty() || name == ".") continue;
    if (name == "..") {  // only link targets hold these
      if (folders.size() == 1) return leadsOutside();
      folders.pop_back();
      continue;
    }
    const int here = folders.back().get();
    UniqueFd next(::openat(here, name.c_str(), kFolderFlags | O_NOFOLLOW));
    if (next) {
      folders.push_back(std::move(next));
      continue;
    }
    const int error = errno;
    if (error == ENOENT) {
      if (::mkdirat(here, name.c_str(), 0777) != 0 && errno != EEXIST) return failed(errno);
      todo.push_front(std::move(name));  // open what is there now, whoever made it
      continue;
    }
    if (error != ENOTDIR && error != ELOOP) return failed(error);
    const std::optional<std::string> target = linkTarget(here, name);
    if (!target) return failed(error);
    if (++hops > kMaxLinkHops) return failed(ELOOP);
    const fs::path linked(*target);
    Names more;
    if (linked.is_absolute()) {
      if (!forms) forms = rootForms(root);
      std::optional<Names> below = namesBelowRoot(linked, *forms);
      if (!below) return leadsOutside();
      folders.erase(folders.begin() + 1, folders.end());
      more = std::move(*below);
    } else {
      more = namesOf(linked);
    }
    todo.insert(todo.begin(), more.begin(), more.end());
  }
  OpenedFolder out;
  out.fd = std::move(folders.back());
  return out;
}

}  // namespace dad::host
