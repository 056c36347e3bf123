#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "src/agent_proc/agent_table.h"
#include "src/app/window_module.h"
#include "src/batch/batch_startup.h"
#include "src/batch/batch_table.h"
#include "src/lib/heap_tuning.h"
#include "src/lib/lifecycle.h"
#include "src/lib/quit_signals.h"
#include "src/lib/startup.h"

namespace {

namespace fs = std::filesystem;
using dad::host::kFailedStart;
constexpr int kNoDisplay = 1;

bool isSet(const char* name) {
  const char* value = std::getenv(name);
  return value && *value;
}

// Without a display Qt aborts with a core dump; a named platform (offscreen in the
// tests) is Qt's to judge.
bool hasDisplay() { return isSet("QT_QPA_PLATFORM") || isSet("DISPLAY") || isSet("WAYLAND_DISPLAY"); }

fs::path moduleBeside(const char* argv0) {
  std::error_code ec;
  fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (ec) exe = fs::absolute(argv0, ec);
  return exe.parent_path() / dad::app::kWindowModuleFile;
}

int runWindow(int& argc, char** argv, dad::host::AppState& app) {
  if (!hasDisplay()) {
    std::fputs("dadoderov: no display found (DISPLAY and WAYLAND_DISPLAY are unset); "
               "use -b for batch mode, see dadoderov -b --help\n",
               stderr);
    return kNoDisplay;
  }
  const int quitFd = dad::host::watchQuitSignals();
  const fs::path module = moduleBeside(argv[0]);
  void* handle = dlopen(module.c_str(), RTLD_NOW | RTLD_LOCAL);
  auto* entry = handle ? reinterpret_cast<int (*)(const DadWindowLaunch*)>(dlsym(handle, dad::app::kWindowModuleEntry))
                       : nullptr;
  if (!entry) {
    std::fprintf(stderr, "%s\n", dlerror());
    return kFailedStart;
  }
  const DadWindowLaunch launch{&argc,
                               argv,
                               app.config.identifier.c_str(),
                               app.config.windowLabel.c_str(),
                               quitFd,
                               &app,
                               [](void* host) { dad::host::startServers(*static_cast<dad::host::AppState*>(host)); },
                               [](void* host) { dad::host::onExit(*static_cast<dad::host::AppState*>(host)); }};
  return entry(&launch);
}

}  // namespace

int main(int argc, char** argv) {
  dad::keepFreedMemory();
  dad::host::ignoreBrokenPipes();
  const std::vector<std::string> args(argv + 1, argv + argc);
  if (dad::host::isBatchMode(args)) return dad::host::runBatch(args);
  // Normal mode still answers the batch commands, as outside batch mode.
  auto rows = dad::host::joinRows(dad::host::batchCommands(std::nullopt), dad::host::agentCommands());
  return dad::host::runNormal(args, std::move(rows),
                              [&](dad::host::AppState& app) { return runWindow(argc, argv, app); });
}
