#pragma once
// The file-system scope: the folders the shell's own file access may touch, plus single
// files and folders admitted at run time (picked in a dialog, or read by agent_read_quv).

#include <filesystem>
#include <mutex>
#include <set>
#include <vector>

namespace dad::host {

class FsScope {
 public:
  explicit FsScope(std::vector<std::filesystem::path> folders = {});
  // True for a path inside one of the folders (or the folder itself) or an admitted file.
  bool allows(const std::filesystem::path& path) const;
  void admitFile(const std::filesystem::path& path);
  // Everything beneath the folder joins, judged where it really lands, as for the fixed folders.
  void admitFolder(const std::filesystem::path& path);

 private:
  std::vector<std::filesystem::path> folders_;
  mutable std::mutex lock_;
  std::set<std::filesystem::path> files_;
  std::vector<std::filesystem::path> pickedFolders_;
};

}  // namespace dad::host
