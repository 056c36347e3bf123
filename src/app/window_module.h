#pragma once
// The window lives in a module of its own that only normal mode loads, so batch mode
// never pays for loading Qt. The module and the program are built together by one
// compiler, so the launch record carries C++ values.

#include <functional>
#include <string>
#include <string_view>

#include "config/embedded_assets.h"
#include "editor/core/native_command.h"
#include "editor/host/host_services.h"
#include "editor/host/key_value_store.h"
#include "src/lib/host_events.h"
#include "src/lib/platform_commands.h"

namespace dad::app {

// What the editor reaches the host through.
struct HostLink {
  // Runs the command on the calling thread.
  InvokeCommand invokeNow;
  // Inline commands answer before this returns, task commands from a pool thread.
  std::function<void(std::string_view name, Json args, std::function<void(CommandReply)> done)> invoke;
  // Installs the sink the host's events go to, from any thread; an empty one detaches.
  std::function<void(host::EmitEvent sink)> attachEvents;
  // The shell's file access, inside its scope.
  FileAccess files;
  // A path the user picked in a dialog, named on the command line or dropped joins the
  // scope.
  std::function<void(const std::string& path)> admitPath;
  // A folder the user picked in a dialog: writes beneath it join the scope.
  std::function<void(const std::string& path)> admitFolder;
  // The program's compiled-in files (fonts, icons, the licence list); one copy, the host's.
  const config::AssetProvider* assets = nullptr;
  // Installs the window's clipboard and handler hooks; empty ones detach.
  std::function<void(host::PlatformHooks hooks)> attachPlatform;
  // The per-user local storage file (tool options, panel places); the host's, so one
  // writer keeps it. Null keeps the values for this run only.
  KeyValueStore* localStore = nullptr;
  // Runs long work (exports, document reads) on the host's task pool; empty: a thread
  // of its own per call.
  std::function<void(std::function<void()> task)> runTask;
};

struct WindowLaunch {
  int* argc = nullptr;
  char** argv = nullptr;
  std::string identifier;   // names the per-user application-data folder
  std::string windowLabel;  // the window's object name
  int quitFd = -1;          // readable when a termination signal came; -1 for none
  HostLink host;
  // Qt connects to the display (true) and has it (false): Qt ends the process when it
  // cannot, which says nothing about this release.
  std::function<void(bool waiting)> onDisplayWait;
  std::function<void()> onReady;  // the window is shown
  std::function<void()> onExit;   // the event loop is ending
};

inline constexpr const char* kWindowModuleFile = "libdadoderov-window.so";
inline constexpr const char* kWindowModuleEntry = "dad_run_main_window";
// The release the module was built for: the launch record is C++, so a program and a
// module of two releases must not meet (an update cut short, a hand-copied file).
inline constexpr const char* kWindowModuleRelease = "dad_window_module_release";

}  // namespace dad::app

// Runs the event loop; answers its exit code.
extern "C" int dad_run_main_window(const dad::app::WindowLaunch* launch);
extern "C" const char* dad_window_module_release();
