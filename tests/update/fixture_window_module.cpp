// A window module the program's start check meets: one of another release, or one of
// the program's own release that dies as it starts.
#include <cstdlib>

#include "editor/core/values/app_version.h"

extern "C" __attribute__((visibility("default"))) const char* dad_window_module_release() {
#ifdef DAD_FIXTURE_RELEASE
  return DAD_FIXTURE_RELEASE;
#else
  return dad::kAppVersion.data();
#endif
}

extern "C" __attribute__((visibility("default"))) int dad_run_main_window(const void*) { std::abort(); }
