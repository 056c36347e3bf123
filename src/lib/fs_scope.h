#pragma once
// The file-system scope: the folders the shell's own file access may touch, plus single
// files and folders admitted at run time (picked in a dialog, or read by agent_read_quv).

#include <filesystem>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace dad::host {

// A path inside a folder chosen at run time: the folder as the scope keeps it (resolved,
// no link in it) and the names beneath it.
struct BeneathFolder {
  std::filesystem::path folder;
  std::vector<std::string> names;
};

class FsScope {
 public:
  explicit FsScope(std::vector<std::filesystem::path> folders = {});
  // True for a path inside one of the folders (or the folder itself) or an admitted file.
  bool allows(const std::filesystem::path& path) const;
  // True for what allows, and for the folder an admitted file lies in (not what else it
  // holds), so that a writer may make sure of the folder before it writes the file.
  bool allowsMakingSureOf(const std::filesystem::path& folder) const;
  void admitFile(const std::filesystem::path& path);
  // Everything beneath the folder joins, judged where it really lands, as for the fixed folders.
  void admitFolder(const std::filesystem::path& path);
  // Where a path inside a chosen folder lands beneath it; none for a path the chosen
  // folders do not hold (or the folder itself).
  std::optional<BeneathFolder> beneathChosenFolder(const std::filesystem::path& path) const;

 private:
  std::vector<std::filesystem::path> folders_;
  mutable std::mutex lock_;
  std::set<std::filesystem::path> files_;
  std::set<std::filesystem::path> fileFolders_;
  std::vector<std::filesystem::path> pickedFolders_;
};

}  // namespace dad::host
