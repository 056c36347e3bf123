#include "src/lib/fs_scope.h"

#include <algorithm>

namespace dad::host {
namespace fs = std::filesystem;

namespace {

// Component-wise prefix test on lexically normal paths; "a/b" is inside "a" and in "a".
bool isInside(const fs::path& path, const fs::path& folder) {
  auto p = path.begin();
  for (auto f = folder.begin(); f != folder.end(); ++f, ++p) {
    if (f->empty()) continue;  // a trailing separator
    if (p == path.end() || *p != *f) return false;
  }
  return true;
}

}  // namespace

FsScope::FsScope(std::vector<fs::path> folders) {
  for (auto& f : folders) folders_.push_back(f.lexically_normal());
}

bool FsScope::allows(const fs::path& path) const {
  const fs::path p = path.lexically_normal();
  if (std::any_of(folders_.begin(), folders_.end(),
                  [&](const fs::path& f) { return isInside(p, f); }))
    return true;
  std::lock_guard guard(lock_);
  return files_.count(p) > 0;
}

void FsScope::admitFile(const fs::path& path) {
  std::lock_guard guard(lock_);
  files_.insert(path.lexically_normal());
}

}  // namespace dad::host
