// Preloaded into a process of the tests: the DAD_KILL_AT-th change of a name beneath
// DAD_KILL_UNDER (a rename, link, removal or new folder) kills the process before it
// happens, so a test can cut an install or a roll-back short at each of its steps.
#include <dlfcn.h>
#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// Plain values, set before any constructor of this file could run.
std::atomic<long> steps{0};
long killAt = 0;
const char* under = nullptr;

__attribute__((constructor)) void readSettings() {
  if (const char* at = std::getenv("DAD_KILL_AT")) killAt = std::strtol(at, nullptr, 10);
  if (const char* folder = std::getenv("DAD_KILL_UNDER")) under = ::strdup(folder);
  ::unsetenv("LD_PRELOAD");  // the programs it starts run as they are
}

std::string absolute(int dirfd, const char* path) {
  if (!path) return {};
  if (path[0] == '/') return path;
  char base[4096] = "";
  if (dirfd == AT_FDCWD) {
    if (!::getcwd(base, sizeof base)) return path;
  } else {
    const std::string link = "/proc/self/fd/" + std::to_string(dirfd);
    const ssize_t n = ::readlink(link.c_str(), base, sizeof base - 1);
    if (n < 0) return path;
    base[n] = '\0';
  }
  return std::string(base) + "/" + path;
}

void step(int dirfd, const char* path) {
  if (killAt <= 0 || !under || absolute(dirfd, path).rfind(under, 0) != 0) return;
  if (++steps == killAt) ::kill(::getpid(), SIGKILL);
}

template <class F>
F real(const char* name) {
  return reinterpret_cast<F>(::dlsym(RTLD_NEXT, name));
}

}  // namespace

extern "C" {

int rename(const char* from, const char* to) {
  step(AT_FDCWD, to);
  return real<int (*)(const char*, const char*)>("rename")(from, to);
}
int renameat(int fromDir, const char* from, int toDir, const char* to) {
  step(toDir, to);
  return real<int (*)(int, const char*, int, const char*)>("renameat")(fromDir, from, toDir, to);
}
int renameat2(int fromDir, const char* from, int toDir, const char* to, unsigned flags) {
  step(toDir, to);
  return real<int (*)(int, const char*, int, const char*, unsigned)>("renameat2")(fromDir, from, toDir, to, flags);
}
int link(const char* from, const char* to) {
  step(AT_FDCWD, to);
  return real<int (*)(const char*, const char*)>("link")(from, to);
}
int linkat(int fromDir, const char* from, int toDir, const char* to, int flags) {
  step(toDir, to);
  return real<int (*)(int, const char*, int, const char*, int)>("linkat")(fromDir, from, toDir, to, flags);
}
int unlink(const char* path) {
  step(AT_FDCWD, path);
  return real<int (*)(const char*)>("unlink")(path);
}
int unlinkat(int dir, const char* path, int flags) {
  step(dir, path);
  return real<int (*)(int, const char*, int)>("unlinkat")(dir, path, flags);
}
int rmdir(const char* path) {
  step(AT_FDCWD, path);
  return real<int (*)(const char*)>("rmdir")(path);
}
int remove(const char* path) {
  step(AT_FDCWD, path);
  return real<int (*)(const char*)>("remove")(path);
}
int mkdir(const char* path, mode_t mode) {
  step(AT_FDCWD, path);
  return real<int (*)(const char*, mode_t)>("mkdir")(path, mode);
}
int mkdirat(int dir, const char* path, mode_t mode) {
  step(dir, path);
  return real<int (*)(int, const char*, mode_t)>("mkdirat")(dir, path, mode);
}
}
