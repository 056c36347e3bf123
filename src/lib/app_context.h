#pragma once
// The generated context: the program's fixed configuration, built once at start.

#include <filesystem>
#include <string>
#include <vector>

#include "config/app_configuration.h"
#include "src/lib/command_entry.h"

namespace dad::host {

struct AppConfig {
  config::AppContext generated;  // the compiled-in configuration and file table
  // From it, in the form the window module and the servers take.
  std::string identifier;
  std::string windowLabel;
  std::string version;
  std::vector<std::string> permittedCommands;          // what the editor may call
  std::vector<std::filesystem::path> fsScopeFolders;  // the shell's own file access
};

// Every command of the table is permitted. Reads HOME for the scope's folders; without
// it the scope holds no folder.
AppConfig generateAppContext(const CommandRows& commands);

}  // namespace dad::host
