// A window module the program's start check meets: one of another release, one of the
// program's own release that dies as it starts, or one that reaches its window at once
// and ends.
#include <cstdlib>

#include "editor/core/values/app_version.h"
#ifdef DAD_FIXTURE_READY
#include "src/app/window_module.h"
#endif

extern "C" __attribute__((visibility("default"))) const char* dad_window_module_release() {
#ifdef DAD_FIXTURE_RELEASE
  return DAD_FIXTURE_RELEASE;
#else
  return dad::kAppVersion.data();
#endif
}

#ifdef DAD_FIXTURE_READY
extern "C" __attribute__((visibility("default"))) int dad_run_main_window(const dad::app::WindowLaunch* launch) {
  if (launch->onDisplayWait) {
    launch->onDisplayWait(true);
    launch->onDisplayWait(false);
  }
  launch->onReady();
  return 0;
}
#else
extern "C" __attribute__((visibility("default"))) int dad_run_main_window(const void*) { std::abort(); }
#endif
