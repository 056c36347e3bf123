#include "src/lib/app_context.h"

#include <cstdlib>

#include "src/lib/command_table.h"

namespace dad::host {

AppConfig generateAppContext() {
  AppConfig config;
  for (const auto& entry : commandTable()) config.permittedCommands.emplace_back(entry.name);
  if (const char* home = std::getenv("HOME"); home && *home)
    config.fsScopeFolders.push_back(std::filesystem::path(home) / ".dadoderov");
  return config;
}

}  // namespace dad::host
