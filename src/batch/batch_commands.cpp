/*
 * Carries out the batch commands on one BatchState. A write first goes through writeTarget, which
 * turns the root and relative path into an allowed root plus plain names, and then either lands at
 * once or is staged under a number that a later commit redeems. Staged files sit in a map behind
 * stagedLock, and finishing drops those still there before it prints and ends the process.
 * Refusals and platform errors come back as failure replies.
 */
#include "editor/core/values/result.h"
#include "src/batch/batch_commands.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string_view>
#include <variant>
#include <vector>

#include "editor/core/command_reply.h"
#include "src/lib/file_writer.h"
#include "src/lib/path_rules.h"
#include "src/lib/path_text.h"

namespace dad::host {
namespace fs = std::filesystem;
using nlohmann::ordered_json;

namespace {

constexpr std::string_view kNotSlashRelative =
    "target path must be a non-empty '/'-separated relative path";
constexpr std::string_view kNotPlain =
    "target path must be plain relative segments (no absolute paths, '.', or '..')";

// Texts for the editor are valid UTF-8; the state keeps the platform's bytes, so a path
// that is not UTF-8 comes back unmatched rather than naming some other folder.
ordered_json text(const std::string& value) { return lossyUtf8(value); }

ordered_json texts(const std::vector<std::string>& values) {
  // Starts as an array, because a default-made JSON value is null and an empty list would then
  // read as null instead of [].
  ordered_json list = ordered_json::array();
  for (const auto& value : values) list.push_back(text(value));
  return list;
}

ordered_json orNull(const std::optional<std::string>& value) {
  return value ? text(*value) : ordered_json(nullptr);
}

ordered_json orNull(const std::optional<int>& value) {
  return value ? ordered_json(*value) : ordered_json(nullptr);
}

// The components without the empty one a trailing separator leaves.
std::vector<fs::path> components(const fs::path& path) {
  std::vector<fs::path> parts;
  for (const auto& part : path)
    if (!part.empty()) parts.push_back(part);
  return parts;
}

// Compares component by component and never looks at the disk: "/a/out/" matches "/a/out", while
// "/a/x/../out" does not. The pointer leads into state.allowedRoots, so that list must not change
// while the result is in use.
const fs::path* matchingRoot(const BatchState& state, const std::string& root) {
  const auto wanted = components(fs::path(root));
  const auto found =
      std::find_if(state.allowedRoots.begin(), state.allowedRoots.end(),
                   [&](const fs::path& allowed) { return components(allowed) == wanted; });
  return found == state.allowedRoots.end() ? nullptr : &*found;
}

// The segments that name the target, or the refusal. Empty segments and a "." that is
// not the first are skipped.
Result<std::vector<std::string>> targetSegments(std::string_view rel) {
  // A backslash is refused anywhere, so "a\b.png" fails here instead of becoming a single odd file
  // name.
  if (rel.empty() || rel.find('\\') != std::string_view::npos)
    return fail(std::string(kNotSlashRelative));
  auto segments = plainRelativeSegments(rel);
  if (!segments) return fail(std::string(kNotPlain));
  return std::move(*segments);
}

// Where a write lands, so that a failure of the platform can say which file it hit.
fs::path joined(const fs::path& root, const std::vector<std::string>& names) {
  fs::path target = root;
  for (const std::string& name : names) target /= name;
  return target;
}

// Empty text prints nothing at all, not even the newline, and a null stream is skipped.
void writeLine(std::FILE* stream, const std::string& text) {
  if (!stream || text.empty()) return;
  std::fwrite(text.data(), 1, text.size(), stream);
  std::fputc('\n', stream);
}

}  // namespace

ordered_json batchArgsJson(const BatchState& state) {
  if (!state.args) return nullptr;
  const BatchArgs& a = *state.args;
  // ordered_json keeps the order of insertion, so moving a line below moves its key in the answer.
  ordered_json j = ordered_json::object();
  j["files"] = texts(a.files);
  j["recipes"] = texts(a.recipes);
  j["kind"] = orNull(a.kind);
  j["tag"] = orNull(a.tag);
  j["split"] = orNull(a.split);
  j["scale"] = orNull(a.scale);
  j["template"] = orNull(a.templ);
  j["dir"] = orNull(a.dir);
  j["json"] = a.json;
  j["out"] = orNull(a.out);
  j["list"] = a.list;
  return j;
}

namespace {

// Where a write below an allowed root lands: the root and the names, or the refusal.
struct Target {
  // Points into BatchState::allowedRoots; not owned.
  const fs::path* root = nullptr;
  std::vector<std::string> names;
};

// Checks in a fixed order: batch mode, then the root, then the relative path. The first refusal is
// the one reported, so a bad root hides a bad path.
Result<Target> writeTarget(const BatchState& state, const char* command, const std::string& root,
                           const std::string& rel) {
  if (!state.args) return fail(std::string(command) + " is only available in batch mode");
  const fs::path* allowed = matchingRoot(state, root);
  if (!allowed) return fail(root + " is not an allowed output root (allowed: --out or the folder of each input .quv)");
  auto segments = targetSegments(rel);
  if (!segments) return fail(segments.error());
  return Target{allowed, std::move(*segments)};
}

// A refusal's text stands on its own; a platform error gets the target path in front, since its
// text alone would not say which file it hit.
CommandReply failureAt(const fs::path& target, const WriteFailure& failure) {
  return CommandReply::failure(failure.refused ? failure.text : pathText(target) + ": " + failure.text);
}

}  // namespace

CommandReply batchWriteFile(const BatchState& state, const std::string& root,
                            const std::string& rel, std::span<const std::uint8_t> bytes) {
  const auto target = writeTarget(state, "batch_write_file", root, rel);
  if (!target) return CommandReply::failure(target.error());
  // The roots were resolved at start; a link that has replaced one since is refused.
  const WriteResult written = writeFileBelow(*target->root, target->names, asChars(bytes), RootLinks::refuse);
  if (const auto* failure = std::get_if<WriteFailure>(&written))
    return failureAt(joined(*target->root, target->names), *failure);
  return CommandReply::success(pathText(std::get<fs::path>(written)));
}

CommandReply batchStageFile(BatchState& state, const std::string& root, const std::string& rel,
                            std::span<const std::uint8_t> bytes) {
  const auto target = writeTarget(state, "batch_stage_file", root, rel);
  if (!target) return CommandReply::failure(target.error());
  StageResult staged = stageFileBelow(*target->root, target->names, asChars(bytes), RootLinks::refuse);
  if (const auto* failure = std::get_if<WriteFailure>(&staged))
    return failureAt(joined(*target->root, target->names), *failure);
  // Taken only after the bytes are staged, so slow disk work does not hold up other commands.
  // Number and map entry are made under the same lock, which keeps concurrent calls from sharing a
  // number.
  std::lock_guard guard(state.stagedLock);
  const std::int32_t id = state.nextStaged++;
  state.staged.emplace(id, std::move(std::get<StagedFile>(staged)));
  return CommandReply::success(id);
}

CommandReply batchCommitFile(BatchState& state, std::int32_t id) {
  StagedFile staged;
  {
    std::lock_guard guard(state.stagedLock);
    const auto found = state.staged.find(id);
    if (found == state.staged.end()) return CommandReply::failure("no staged file " + std::to_string(id));
    // The entry leaves the map before the rename, so each number works once: a second commit of 3
    // answers "no staged file 3", even when the first one failed. The rename then runs without the
    // lock.
    staged = std::move(found->second);
    state.staged.erase(found);
  }
  const WriteResult written = commitStagedFile(staged);
  if (const auto* failure = std::get_if<WriteFailure>(&written)) return failureAt(staged.target, *failure);
  return CommandReply::success(pathText(std::get<fs::path>(written)));
}

CommandReply batchFinish(BatchState& state, std::int32_t code, const std::string& out,
                         const std::string& err, const ProcessEnd& end) {
  if (!state.args) return CommandReply::success();
  {
    std::lock_guard guard(state.finishedLock);
    if (state.finished) return CommandReply::success();
    // Set under the lock, so of several concurrent calls exactly one goes on to print and exit.
    state.finished = true;
  }
  {
    std::lock_guard guard(state.stagedLock);
    // Done before exiting because std::exit does not unwind the stack: a state held in a local
    // variable would never be destroyed, and its staged files would stay behind.
    state.staged.clear();
  }
  writeLine(end.out, out);
  // The prefix is added only to a real message; otherwise writeLine would see non-empty text and
  // print a bare "dadoderov: ".
  writeLine(end.err, err.empty() ? err : "dadoderov: " + err);
  // Flushed here because a caller's own exit function need not flush. The null check matters:
  // fflush on a null pointer flushes every open output stream.
  if (end.out) std::fflush(end.out);
  if (end.err) std::fflush(end.err);
  if (end.exit)
    end.exit(code);
  else
    std::exit(code);
  // Reached only when end.exit returns, as a test's function may.
  return CommandReply::success();
}

}  // namespace dad::host
