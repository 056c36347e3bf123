#pragma once
// The batch command line: its usage text and the parser that turns the arguments into
// BatchArgs, or into the way the process ends when they ask for usage or are wrong.

#include <filesystem>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "src/batch/batch_state.h"

namespace dad::host {

// Fifteen lines, each ended by a line feed; the kinds come from the export kinds' table.
std::string_view batchUsage();

// What ends the process during parsing, fully formatted: exit code, standard output text,
// standard error text (with the "dadoderov: " prefix and the final line feed).
struct BatchExit {
  int code = 0;
  std::string out;
  std::string err;
};

// args: the command-line arguments after the program name. Relative paths resolve
// against the current folder. "--out" creates its folder (that is part of parsing).
std::variant<BatchArgs, BatchExit> parseBatchOptions(const std::vector<std::string>& args);

// --out alone, else the parent of each input's canonical path, in order, duplicates kept.
std::vector<std::filesystem::path> allowedOutputRoots(const BatchArgs& args);

}  // namespace dad::host
