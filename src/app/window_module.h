#pragma once
// The window lives in a module of its own that only normal mode loads, so batch mode
// never pays for loading Qt. Plain C types cross the boundary.

extern "C" {

struct DadWindowLaunch {
  int* argc;
  char** argv;
  const char* identifier;   // names the per-user application-data folder
  const char* windowLabel;  // the window's object name
  int quitFd;               // readable when a termination signal came; -1 for none
  void* host;               // handed back to the two hooks
  void (*onReady)(void* host);  // the window is shown
  void (*onExit)(void* host);   // the event loop is ending
};

// Runs the event loop; answers its exit code.
int dad_run_main_window(const DadWindowLaunch* launch);
}

namespace dad::app {

inline constexpr const char* kWindowModuleFile = "libdadoderov-window.so";
inline constexpr const char* kWindowModuleEntry = "dad_run_main_window";

}  // namespace dad::app
