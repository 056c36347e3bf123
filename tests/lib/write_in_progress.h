#pragma once
// How far a child's write into a folder has come, read from the child's open files: the
// file it writes has no name there (or a hidden temporary one) until it is whole.

#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <system_error>

namespace dad::host::testing {

// The size of the largest file `child` holds open for writing in `folder` under no name
// or a temporary one; 0 when it holds none.
inline std::size_t bytesBeingWritten(pid_t child, const std::filesystem::path& folder) {
  namespace fs = std::filesystem;
  std::size_t most = 0;
  std::error_code ec;
  const std::string prefix = fs::canonical(folder, ec).string() + "/";
  for (const auto& entry : fs::directory_iterator("/proc/" + std::to_string(child) + "/fd", ec)) {
    const std::string target = fs::read_symlink(entry.path(), ec).string();
    if (ec || target.rfind(prefix, 0) != 0) continue;
    const std::string name = target.substr(prefix.size());
    if (name.rfind(".dadoderov-", 0) != 0 && name.rfind('#', 0) != 0) continue;
    struct stat st {};
    if (::stat(entry.path().c_str(), &st) == 0 && S_ISREG(st.st_mode))
      most = std::max(most, static_cast<std::size_t>(st.st_size));
  }
  return most;
}

// The hidden temporary files in `folder`, as a killed write would leave them.
inline int temporaryFiles(const std::filesystem::path& folder) {
  int count = 0;
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    if (entry.path().filename().string().rfind(".dadoderov-", 0) == 0) ++count;
  return count;
}

}  // namespace dad::host::testing
