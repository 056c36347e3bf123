#pragma once
// A folder that the calling thread cannot write while the guard lives, even as root:
// its mode drops to r-x, and the thread lays down the capability that lets root write
// anyway (capabilities belong to a thread, so the others keep theirs).

#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <filesystem>

namespace dad::host {

struct ReadOnlyFolder {
  std::filesystem::path folder;
  std::filesystem::perms mode;
  __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
  __user_cap_data_struct caps[2]{};
  bool dropped = false;

  explicit ReadOnlyFolder(std::filesystem::path path)
      : folder(std::move(path)), mode(std::filesystem::status(folder).permissions()) {
    namespace fs = std::filesystem;
    fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
    constexpr unsigned kOverride = 1u << CAP_DAC_OVERRIDE;
    if (::syscall(SYS_capget, &header, caps) == 0 && (caps[0].effective & kOverride)) {
      caps[0].effective &= ~kOverride;
      dropped = ::syscall(SYS_capset, &header, caps) == 0;
    }
  }
  ~ReadOnlyFolder() {
    if (dropped) {
      caps[0].effective |= 1u << CAP_DAC_OVERRIDE;
      ::syscall(SYS_capset, &header, caps);
    }
    std::filesystem::permissions(folder, mode);
  }
  ReadOnlyFolder(const ReadOnlyFolder&) = delete;
  ReadOnlyFolder& operator=(const ReadOnlyFolder&) = delete;
};

}  // namespace dad::host
