#pragma once
// The parsed batch options and the folders batch mode may write to, fixed at start.

#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace dad::host {

struct BatchArgs {
  std::vector<std::string> files;  // canonical paths
  std::vector<std::string> recipes;
  std::optional<std::string> kind;
  std::optional<std::string> tag;
  std::optional<std::string> split;
  std::optional<int> scale;  // 1, 2, 4 or 8
  std::optional<std::string> templ;  // "template"
  std::optional<std::string> dir;
  bool json = true;
  std::optional<std::string> out;  // created and canonical
  bool list = false;
};

struct BatchState {
  std::optional<BatchArgs> args;  // absent in normal mode
  std::vector<std::filesystem::path> allowedRoots;
  std::mutex finishedLock;
  bool finished = false;
};

}  // namespace dad::host
