#pragma once
// A full disk for this process while the guard lives: the file-size soft limit is
// lowered (the hard one stays, so it can be raised again) and SIGXFSZ is ignored, so a
// write past the limit fails with EFBIG instead of ending the process.

#include <sys/resource.h>

#include <csignal>

namespace dad::host {

struct FileSizeLimit {
  rlimit before{};
  void (*handler)(int) = SIG_DFL;

  explicit FileSizeLimit(rlim_t bytes) {
    ::getrlimit(RLIMIT_FSIZE, &before);
    handler = std::signal(SIGXFSZ, SIG_IGN);
    const rlimit lowered{bytes, before.rlim_max};
    ::setrlimit(RLIMIT_FSIZE, &lowered);
  }
  ~FileSizeLimit() {
    ::setrlimit(RLIMIT_FSIZE, &before);
    std::signal(SIGXFSZ, handler);
  }
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;
};

}  // namespace dad::host
