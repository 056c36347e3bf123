#pragma once
// The generated context: the program's fixed configuration, built once at start.

#include <filesystem>
#include <string>
#include <vector>

#include "src/lib/command_entry.h"

namespace dad::host {

inline constexpr const char* kAppIdentifier = "com.zudel.dadoderov";
inline constexpr const char* kMainWindowLabel = "main";
inline constexpr const char* kAppVersion = "0.19.0";

struct AppConfig {
  std::string identifier = kAppIdentifier;
  std::string windowLabel = kMainWindowLabel;
  std::string version = kAppVersion;
  std::vector<std::string> permittedCommands;          // what the editor may call
  std::vector<std::filesystem::path> fsScopeFolders;  // the shell's own file access
};

// Every command of the table is permitted. Reads HOME for the settings folder; without
// it the scope holds no folder.
AppConfig generateAppContext(const CommandRows& commands);

}  // namespace dad::host
