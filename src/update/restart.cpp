/*
 * Keeps the program's path and a restart flag in process-wide state, and replaces the process
 * image when asked; rememberProgram has to run first, or the path is empty.
 */
#include "src/update/restart.h"

#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace dad::update {
namespace {

std::filesystem::path& remembered() {
  static std::filesystem::path program;
  return program;
}

std::atomic<bool> restart{false};

}  // namespace

void rememberProgram() {
  std::error_code ec;
  // A failed read gives an empty path instead of throwing, and restartProgram then reports the
  // file as unknown.
  remembered() = std::filesystem::read_symlink("/proc/self/exe", ec);
}

const std::filesystem::path& programFile() { return remembered(); }

void requestRestart() { restart = true; }
void cancelRestart() { restart = false; }
bool restartRequested() { return restart; }

int restartProgram(char** argv) {
  const std::filesystem::path& program = programFile();
  // Returns only on failure, leaving the reason in errno.
  if (!program.empty()) execv(program.c_str(), argv);
  std::fprintf(stderr, "dadoderov: cannot restart %s: %s\n", program.c_str(),
               program.empty() ? "the program file is unknown" : std::strerror(errno));
  return 1;
}

}  // namespace dad::update
