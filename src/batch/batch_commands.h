#pragma once
// The bodies of the native batch commands: the parsed options for the web view, one
// output file written below an allowed root (at once, or staged and committed later), and
// the end of the process.

#include <cstdint>
#include <cstdio>
#include <functional>
#include <nlohmann/json.hpp>
#include <span>
#include <string>

#include "editor/core/native_command.h"
#include "src/batch/batch_state.h"

namespace dad::host {

// null outside batch mode; else the eleven keys in the order of BatchArgs.
nlohmann::ordered_json batchArgsJson(const BatchState& state);

// Answers the written path as text, or the failure text of the first check that fails;
// nothing is written then.
CommandReply batchWriteFile(const BatchState& state, const std::string& root,
                            const std::string& rel, std::span<const std::uint8_t> bytes);

// batchWriteFile's checks and content without the rename: answers the staged file's
// number for batchCommitFile, or the failure text; nothing is replaced yet.
CommandReply batchStageFile(BatchState& state, const std::string& root, const std::string& rel,
                            std::span<const std::uint8_t> bytes);
// Renames a staged file over its target: answers the written path as text, or the
// failure text, the old file untouched then.
CommandReply batchCommitFile(BatchState& state, std::int32_t staged);

// Where batch_finish writes and how it ends the process; tests pass their own.
struct ProcessEnd {
  std::FILE* out = stdout;
  std::FILE* err = stderr;
  std::function<void(int)> exit;  // default: std::exit after flushing
};

// In batch mode the first call removes the staged files never committed, prints the
// report and ends the process; every other call
// answers null and does nothing.
CommandReply batchFinish(BatchState& state, std::int32_t code, const std::string& out,
                         const std::string& err, const ProcessEnd& end = {});

}  // namespace dad::host
