// Preloaded into the chosen-folder helper: the first time the process opens, removes or
// makes a path through the folder named DAD_SWAP_ON, DAD_SWAP_FOLDER is swapped for a link to
// DAD_SWAP_TO just before the open goes ahead, as a racing local process would after
// the scope's check.
#include <dlfcn.h>
#include <fcntl.h>
#include <stdarg.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

bool swapped = false;

bool passesThrough(const char* path) {
  const char* on = std::getenv("DAD_SWAP_ON");
  if (!on || !path) return false;
  const std::string p = path;
  const std::string name = on;
  return p == name || p.find("/" + name + "/") != std::string::npos ||
         (p.size() > name.size() && p.compare(p.size() - name.size() - 1, std::string::npos, "/" + name) == 0);
}

void swapIfDue(const char* path) {
  if (swapped || !passesThrough(path)) return;
  swapped = true;
  const std::string folder = std::getenv("DAD_SWAP_FOLDER");
  std::rename(folder.c_str(), (folder + ".real").c_str());
  ::symlink(std::getenv("DAD_SWAP_TO"), folder.c_str());
}

mode_t modeOf(int flags, va_list args) {
  return (flags & O_CREAT) || (flags & O_TMPFILE) == O_TMPFILE ? va_arg(args, mode_t) : 0;
}

}  // namespace

extern "C" {

int open(const char* path, int flags, ...) {
  va_list args;
  va_start(args, flags);
  const mode_t mode = modeOf(flags, args);
  va_end(args);
  swapIfDue(path);
  return reinterpret_cast<int (*)(const char*, int, mode_t)>(::dlsym(RTLD_NEXT, "open"))(path, flags, mode);
}
int openat(int dir, const char* path, int flags, ...) {
  va_list args;
  va_start(args, flags);
  const mode_t mode = modeOf(flags, args);
  va_end(args);
  swapIfDue(path);
  return reinterpret_cast<int (*)(int, const char*, int, mode_t)>(::dlsym(RTLD_NEXT, "openat"))(dir, path, flags, mode);
}
// The 64-bit names are the same calls on this platform.
int open64(const char* path, int flags, ...) __attribute__((alias("open")));
int openat64(int dir, const char* path, int flags, ...) __attribute__((alias("openat")));
int remove(const char* path) {
  swapIfDue(path);
  return reinterpret_cast<int (*)(const char*)>(::dlsym(RTLD_NEXT, "remove"))(path);
}
int unlink(const char* path) {
  swapIfDue(path);
  return reinterpret_cast<int (*)(const char*)>(::dlsym(RTLD_NEXT, "unlink"))(path);
}
int mkdir(const char* path, mode_t mode) {
  swapIfDue(path);
  return reinterpret_cast<int (*)(const char*, mode_t)>(::dlsym(RTLD_NEXT, "mkdir"))(path, mode);
}
}
