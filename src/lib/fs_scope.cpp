/*
 * Judges paths by where they land once links are resolved, against fixed folders and against files
 * and folders admitted at run time. Admissions store resolved paths and queries resolve theirs
 * before comparing. One mutex guards the run-time collections; the fixed folders, filled only by
 * the constructor, are read without it.
 */
#include "src/lib/fs_scope.h"

#include <algorithm>

#include "src/lib/path_rules.h"

namespace dad::host {
namespace fs = std::filesystem;

namespace {

// Links resolved, so "folder/link/../x" is judged where it really lands.
fs::path resolved(const fs::path& path) {
  std::error_code ec;
  fs::path out = fs::weakly_canonical(path, ec);
  // On an error links stay unresolved; "." and ".." are folded in the text alone.
  return ec ? path.lexically_normal() : out;
}

}  // namespace

FsScope::FsScope(std::vector<fs::path> folders) {
  for (auto& f : folders) folders_.push_back(std::move(f));
}

bool FsScope::allows(const fs::path& path) const {
  const fs::path p = resolved(path);
  // The folders may not exist yet when the scope is made, so they resolve here.
  if (std::any_of(folders_.begin(), folders_.end(),
                  [&](const fs::path& f) { return isWithinFolder(p, resolved(f)); }))
    return true;
  std::lock_guard guard(lock_);
  return files_.count(p) > 0 || std::any_of(pickedFolders_.begin(), pickedFolders_.end(),
                                            [&](const fs::path& f) { return isWithinFolder(p, f); });
}

bool FsScope::allowsMakingSureOf(const fs::path& folder) const {
  if (allows(folder)) return true;
  const fs::path p = resolved(folder);
  // Taken only after allows has released it: a std::mutex must not be locked twice by one thread.
  std::lock_guard guard(lock_);
  return fileFolders_.count(p) > 0;
}

void FsScope::admitFile(const fs::path& path) {
  std::lock_guard guard(lock_);
  const fs::path file = resolved(path);
  files_.insert(file);
  fileFolders_.insert(file.parent_path());
}

std::optional<BeneathFolder> FsScope::beneathChosenFolder(const fs::path& path) const {
  const fs::path p = resolved(path);
  std::lock_guard guard(lock_);
  for (const fs::path& folder : pickedFolders_) {
    if (p == folder || !isWithinFolder(p, folder)) continue;
    BeneathFolder out{folder, {}};
    // Folder /a/b with path /a/b/c/d.txt gives the names c and d.txt.
    for (const fs::path& name : p.lexically_relative(folder)) out.names.push_back(name.string());
    return out;
  }
  return std::nullopt;
}

void FsScope::admitFolder(const fs::path& path) {
  std::lock_guard guard(lock_);
  // Resolved once, so a link changed later does not move this folder.
  pickedFolders_.push_back(resolved(path));
}

}  // namespace dad::host
