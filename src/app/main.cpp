/*
 * Chooses what one run does: print the version, run a batch command, or start the host with a
 * window. The window's code lives in a shared module beside the program, loaded with dlopen when a
 * window or the version is asked for. For a window, main passes the joined command rows and a
 * callback to runNormal; the callback fills a WindowLaunch from the AppState and enters the
 * module, which returns the event loop's exit code. A start that falls back to the kept release
 * only requests a restart, which main carries out after runNormal returns.
 */
#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "editor/core/command_reply.h"
#include "editor/core/values/app_version.h"
#include "src/agent_proc/agent_table.h"
#include "src/app/window_module.h"
#include "src/batch/batch_startup.h"
#include "src/batch/batch_table.h"
#include "src/lib/command_table.h"
#include "src/lib/file_access.h"
#include "src/lib/heap_tuning.h"
#include "src/lib/local_storage.h"
#include "src/lib/quit_signals.h"
#include "src/lib/startup.h"
#include "src/servers/lifecycle.h"
#include "src/servers/server_table.h"
#include "src/update/release_install.h"
#include "src/update/restart.h"
#include "src/update/update_table.h"

namespace {

namespace fs = std::filesystem;
using dad::host::kFailedStart;
constexpr int kNoDisplay = 1;

// An empty value counts as unset: DISPLAY="" answers false, like no DISPLAY at all.
bool isSet(const char* name) {
  const char* value = std::getenv(name);
  return value && *value;
}

// Without a display Qt aborts with a core dump; a named platform (offscreen in the
// tests) is Qt's to judge.
bool hasDisplay() { return isSet("QT_QPA_PLATFORM") || isSet("DISPLAY") || isSet("WAYLAND_DISPLAY"); }

fs::path moduleBeside(const char* argv0) {
  std::error_code ec;
  // argv[0] may be a bare name found through PATH, which would resolve against the working
  // directory, so it is only the fallback. Just the directory is used, so the " (deleted)" that
  // Linux appends once the running file is replaced does no harm.
  fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (ec) exe = fs::absolute(argv0, ec);
  return exe.parent_path() / dad::app::kWindowModuleFile;
}

// The functions hold app by reference, so app must outlive the link and its copies in the window.
dad::app::HostLink hostLink(dad::host::AppState& app) {
  dad::app::HostLink link;
  link.invokeNow = dad::host::inlineInvoker(app);
  link.invoke = [&app](std::string_view name, dad::Json args, std::function<void(dad::CommandReply)> done) {
    dad::host::invokeCommand(app, name, std::move(args), std::move(done));
  };
  // WindowHost calls this with its sink when built and with nullptr when destroyed, which detaches
  // it.
  link.attachEvents = [&app](dad::host::EmitEvent sink) { dad::host::attachEvents(app.events, std::move(sink)); };
  link.files = dad::host::scopedFileAccess(app.scope);
  link.admitPath = [&app](const std::string& path) { app.scope.admitFile(path); };
  link.admitFolder = [&app](const std::string& path) { app.scope.admitFolder(path); };
  link.assets = app.config.generated.assets;
  link.runTask = [&app](std::function<void()> task) { app.tasks.post(std::move(task)); };
  link.attachPlatform = [&app](dad::host::PlatformHooks hooks) {
    dad::host::attachPlatform(app.platform, std::move(hooks));
  };
  return link;
}

using WindowEntry = int (*)(const dad::app::WindowLaunch*);

// The module's entry when the module loads and is of the program's release; else why not.
WindowEntry loadWindowModule(const fs::path& module, std::string_view version, std::string& why) {
  // The handle stays open, since closing it could unmap the code behind the returned entry.
  void* handle = dlopen(module.c_str(), RTLD_LAZY | RTLD_LOCAL);
  if (!handle) {
    // dlerror clears its message when read, so one call's result is kept for both uses.
    const char* error = dlerror();
    why = "cannot load the window module: " + std::string(error ? error : module.string());
    return nullptr;
  }
  // Checked before the entry is used: WindowLaunch crosses by pointer, so both sides must agree on
  // its layout. A module without this symbol yields an empty release, which fails the comparison.
  auto* release = reinterpret_cast<const char* (*)()>(dlsym(handle, dad::app::kWindowModuleRelease));
  const char* released = release ? release() : nullptr;
  const std::string moduleRelease = released ? released : "";
  if (moduleRelease != version) {
    why = module.string() + " is of " +
          (release ? "release " + moduleRelease : std::string("an earlier release")) + ", this program of " +
          std::string(version) + "; install the whole release again";
    return nullptr;
  }
  auto* entry = reinterpret_cast<WindowEntry>(dlsym(handle, dad::app::kWindowModuleEntry));
  if (!entry) why = "the window module has no entry point";
  return entry;
}

// The release, once the window module beside the program loads and is of it: an
// install asks this of the new program before it replaces anything.
int answerVersion(const char* argv0) {
  std::string why;
  if (!loadWindowModule(moduleBeside(argv0), dad::kAppVersion, why)) {
    std::fprintf(stderr, "dadoderov: %s\n", why.c_str());
    return kFailedStart;
  }
  // A string_view need not end in a null byte, so its length is passed as the precision.
  std::printf("dadoderov %.*s\n", static_cast<int>(dad::kAppVersion.size()), dad::kAppVersion.data());
  return 0;
}

// Puts the kept release back; the host then ends and main starts it in this one's place.
int goBack(const char* reason) {
  std::fprintf(stderr, "dadoderov: %s\n", reason);
  if (auto back = dad::update::rollBack(dad::update::programFile()); !back) {
    std::fprintf(stderr, "dadoderov: cannot go back to the previous release: %s\n", back.error().c_str());
    return kFailedStart;
  }
  std::fputs("dadoderov: went back to the previous release\n", stderr);
  // Reached only after a successful rollback; otherwise no restart is requested and the run ends
  // with the failure.
  dad::update::requestRestart();
  return kFailedStart;
}

int runWindow(int& argc, char** argv, dad::host::AppState& app) {
  // Comes before the trial begins, so a run without a display does not count against an updated
  // release.
  if (!hasDisplay()) {
    std::fputs("dadoderov: no display found (DISPLAY and WAYLAND_DISPLAY are unset); "
               "use -b for batch mode, see dadoderov -b --help\n",
               stderr);
    return kNoDisplay;
  }
  using dad::update::TrialStart;
  const fs::path program = dad::update::programFile();
  // The trial opens before the module loads and is confirmed in onReady, so loading, connecting to
  // the display and building the window all fall within it.
  const TrialStart trial = program.empty() ? TrialStart::None : dad::update::startTrial(program);
  if (trial == TrialStart::FailedBefore) return goBack("the updated release did not start the last time");
  const int quitFd = dad::host::watchQuitSignals();
  std::string why;
  const WindowEntry entry = loadWindowModule(moduleBeside(argv[0]), app.config.version, why);
  if (!entry) {
    std::fprintf(stderr, "dadoderov: %s\n", why.c_str());
    return trial == TrialStart::Trying ? goBack("the updated release cannot start") : kFailedStart;
  }
  // Local storage is a preference: a bad file gives the defaults and a line on stderr.
  dad::host::FileKeyValueStore localStore(dad::host::localStorageFile(app.config.identifier),
                                          [](const std::string& message) { std::fprintf(stderr, "%s\n", message.c_str()); });
  // Borrows pointers to locals and to main's argc; they stay valid because the entry returns only
  // after the event loop has ended and the window's contents are gone.
  dad::app::WindowLaunch launch;
  launch.argc = &argc;
  launch.argv = argv;
  launch.identifier = app.config.identifier;
  launch.windowLabel = app.config.windowLabel;
  launch.quitFd = quitFd;
  launch.host = hostLink(app);
  launch.host.localStore = &localStore;
  launch.onDisplayWait = [program, trial](bool waiting) {
    if (trial == TrialStart::Trying) dad::update::markWaitingForDisplay(program, waiting);
  };
  // Called once the window is shown, before the event loop runs. The trial is confirmed first, so
  // starting the servers is no longer part of it.
  launch.onReady = [&app, program, trial] {
    if (trial == TrialStart::Trying) dad::update::confirmTrial(program);
    dad::host::startServers(app);
  };
  launch.onExit = [&app] { dad::host::onExit(app); };
  return entry(&launch);
}

}  // namespace

int main(int argc, char** argv) {
  dad::keepFreedMemory();
  dad::host::ignoreBrokenPipes();
  const std::vector<std::string> args(argv + 1, argv + argc);
  // Matches only when it is the sole argument.
  if (args == std::vector<std::string>{"--version"}) return answerVersion(argv[0]);
  if (dad::host::isBatchMode(args)) return dad::host::runBatch(args);
  // Normal mode still answers the batch commands, as outside batch mode.
  auto rows = dad::host::joinRows(dad::host::batchCommands(std::nullopt), dad::host::agentCommands());
  rows = dad::host::joinRows(std::move(rows), dad::update::updaterCommands());
  rows = dad::host::joinRows(std::move(rows), dad::host::serverCommands());
  dad::update::rememberProgram();
  const int code = dad::host::runNormal(args, std::move(rows),
                                        [&](dad::host::AppState& app) { return runWindow(argc, argv, app); });
  // The host has shut down (servers closed, agents ended): the updated program, or the
  // kept one after a failed start, takes over.
  if (dad::update::restartRequested()) return dad::update::restartProgram(argv);
  return code;
}
