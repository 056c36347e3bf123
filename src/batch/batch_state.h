#pragma once
// The parsed batch options and the folders batch mode may write to, fixed at start.

#include <cstdint>
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "src/lib/file_writer.h"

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
  // Outputs synced ahead of their turn, each waiting for batch_commit_file; what is left
  // at the end is removed.
  std::mutex stagedLock;
  std::map<std::int32_t, StagedFile> staged;
  std::int32_t nextStaged = 0;
  std::mutex finishedLock;
  bool finished = false;
};

}  // namespace dad::host
