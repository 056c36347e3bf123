#pragma once
// The caller's environment without any display variable, so a window could not open.

#include <string>
#include <vector>

extern char** environ;

inline std::vector<std::string> headlessEnvironment() {
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) {
    const std::string v = *e;
    if (v.rfind("DISPLAY=", 0) == 0 || v.rfind("WAYLAND_DISPLAY=", 0) == 0 || v.rfind("QT_QPA_PLATFORM=", 0) == 0)
      continue;
    env.push_back(v);
  }
  return env;
}
