#include "src/lib/app_context.h"

#include <cstdlib>

namespace dad::host {

AppConfig generateAppContext(const CommandRows& commands) {
  AppConfig config;
  for (const auto& entry : commands) config.permittedCommands.emplace_back(entry.name);
  if (const char* home = std::getenv("HOME"); home && *home)
    config.fsScopeFolders.push_back(std::filesystem::path(home) / ".dadoderov");
  return config;
}

}  // namespace dad::host
