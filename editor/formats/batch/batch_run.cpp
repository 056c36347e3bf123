#include "editor/core/values/result.h"
#include "editor/formats/batch/batch_run.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <condition_variable>
#include <exception>
#include <functional>
#include <iterator>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>

#include <nlohmann/json.hpp>

#include "editor/core/command_reply.h"
#include "editor/core/values/app_version.h"
#include "editor/formats/export/export_kinds.h"
#include "editor/formats/export/export_recipe.h"
#include "editor/core/values/js_value.h"
#include "editor/core/values/json_text.h"
#include "editor/core/colour/palette.h"
#include "editor/formats/batch/batch_list.h"
#include "editor/formats/batch/batch_paths.h"
#include "editor/formats/document/document_file.h"
#include "editor/formats/export/export_encoder.h"
#include "editor/formats/export/export_plan.h"

namespace dad {
namespace {

using J = Json;
// The text that ends the batch, or nothing when the step went through.
using Failure = std::optional<std::string>;
using Recipes = Result<std::vector<ExportRecipe>>;

struct EncodedFile {
  std::string rel;
  std::vector<std::uint8_t> bytes;
};

// A file made ahead of its document's turn: synced by the host under a temporary name
// (`staged`), or, past the cap on files staged at once, still in memory.
struct PendingFile {
  std::string root;
  EncodedFile file;
  std::optional<std::int32_t> staged;
};

// Each staged file holds two of the host's descriptors until its turn.
constexpr int kMostStaged = 64;

// One document's run: its printed lines and the files made but not yet written, which
// wait until `mayWrite` says every earlier document is done.
struct Run {
  const InvokeCommand& invoke;
  const J& args;
  std::function<bool()> mayWrite;
  std::atomic<int>& staged;  // the files staged across the run and not yet named
  std::vector<std::string> lines;
  std::vector<PendingFile> pending;
};

const J& arg(const J& args, const char* key) {
  static const J absent;
  const J* value = jsonMember(args, key);
  return value ? *value : absent;
}

bool isTrueFlag(const J& v) { return v.is_boolean() && v.get<bool>(); }
bool isFalseFlag(const J& v) { return v.is_boolean() && !v.get<bool>(); }

std::vector<std::string> texts(const J& list) {
  std::vector<std::string> out;
  if (list.is_array())
    for (const J& item : list)
      if (item.is_string()) out.push_back(item.get<std::string>());
  return out;
}

std::string joined(const std::vector<std::string>& items, const std::string& separator) {
  std::string out;
  for (std::size_t i = 0; i < items.size(); ++i) out += (i ? separator : "") + items[i];
  return out;
}

std::string replyText(const J& value) { return value.is_string() ? value.get<std::string>() : jsonText(value); }

Result<Document> readInput(const InvokeCommand& invoke, const std::string& path) {
  const CommandReply reply = invoke("agent_read_quv", J{{"path", path}});
  if (!reply.ok) return fail(path + ": " + reply.error);
  const std::string notReadable = path + ": not a readable .quv file";
  if (!reply.value.is_string()) return fail(notReadable);
  DocumentRead read = readDocumentText(reply.value.get_ref<const std::string&>());
  if (Document* doc = std::get_if<Document>(&read)) return std::move(*doc);
  if (const std::string* error = readDocumentError(read)) return fail(path + ": " + *error);
  return fail(notReadable);
}

// The options' own recipe; null options are left out and writeJson is only ever false.
J adHocRecipe(const J& args) {
  J recipe{{"name", "cli"}, {"kind", arg(args, "kind")}};
  for (const char* key : {"tag", "split", "scale", "template", "dir"})
    if (!arg(args, key).is_null()) recipe[key] = arg(args, key);
  if (isFalseFlag(arg(args, "json"))) recipe["writeJson"] = false;
  return recipe;
}

std::string savedNames(const std::vector<ExportRecipe>& saved) {
  std::vector<std::string> names;
  for (const ExportRecipe& recipe : saved) names.push_back(recipe.name);
  return names.empty() ? "none" : joined(names, ", ");
}

Recipes namedRecipes(const std::vector<std::string>& names, const Document& doc, const std::string& path) {
  std::vector<ExportRecipe> out;
  for (const std::string& name : names) {
    const ExportRecipe* recipe = findRecipe(doc, name);
    if (!recipe)
      return fail(path + ": no recipe named '" + name + "' (saved: " +
                  savedNames(doc.exports.value_or(std::vector<ExportRecipe>{})) + ")");
    out.push_back(*recipe);
  }
  return out;
}

Recipes recipesToRun(const J& args, const Document& doc, const std::string& path) {
  if (!arg(args, "kind").is_null()) {
    ExportRecipe recipe = TRY(normalizeRecipe(adHocRecipe(args)));
    return std::vector<ExportRecipe>{std::move(recipe)};
  }
  const std::vector<std::string> names = texts(arg(args, "recipes"));
  if (!names.empty()) return namedRecipes(names, doc, path);
  if (!doc.exports || doc.exports->empty())
    return fail(path + ": no saved recipes \u2014 pass --kind " + exportKindNames("|", true) + ", or save a recipe in the app");
  return *doc.exports;
}

std::string warningsNote(const std::vector<std::string>& warnings) {
  return warnings.empty() ? "" : " (" + joined(warnings, "; ") + ")";
}

// Rendered and encoded in one scope, so the rendered pixels are gone before the write.
Result<EncodedFile> encodeEntry(const ExportEntry& entry) {
  auto rendered = TRY(entry.render());
  RenderedOutput& output = rendered;
  std::string rel = std::move(output.path);
  auto encoded = TRY(encodeExportEntry(std::move(output)));
  return EncodedFile{std::move(rel), std::move(encoded)};
}

// A staged file's rename, or the write of one kept in memory: its printed path, or the
// host's failure.
CommandReply writeInTurn(Run& run, PendingFile& p) {
  if (!p.staged)
    return run.invoke("batch_write_file",
                      J{{"root", p.root}, {"rel", p.file.rel}, {"bytes", J::binary(std::move(p.file.bytes))}});
  run.staged.fetch_sub(1);
  return run.invoke("batch_commit_file", J{{"id", *p.staged}});
}

// Writes the files waiting, in order, up to the first that fails.
Failure writePending(Run& run) {
  std::vector<PendingFile> files = std::exchange(run.pending, {});
  for (PendingFile& p : files) {
    const CommandReply reply = writeInTurn(run, p);
    if (!reply.ok) return reply.error;
    run.lines.push_back(replyText(reply.value));
  }
  return std::nullopt;
}

// Syncs a file ahead of its turn, so that documents reach the disk side by side; past
// the cap it waits in memory. A refusal ends the document as the write would have.
Failure stageAhead(Run& run, PendingFile& p) {
  if (run.staged.fetch_add(1) >= kMostStaged) {
    run.staged.fetch_sub(1);
    return std::nullopt;
  }
  const CommandReply reply = run.invoke(
      "batch_stage_file", J{{"root", p.root}, {"rel", p.file.rel}, {"bytes", J::binary(std::move(p.file.bytes))}});
  if (!reply.ok || !reply.value.is_number_integer()) {
    run.staged.fetch_sub(1);
    return reply.ok ? "the host staged no file for " + p.file.rel : reply.error;
  }
  p.staged = reply.value.get<std::int32_t>();
  return std::nullopt;
}

Failure writeEntry(Run& run, const ExportEntry& entry, const std::string& root) {
  auto encoded = encodeEntry(entry);
  if (!encoded) return encoded.error();
  run.pending.push_back({root, std::move(*encoded), std::nullopt});
  if (run.mayWrite()) return writePending(run);
  if (Failure refused = stageAhead(run, run.pending.back())) {
    run.pending.pop_back();
    return refused;
  }
  return std::nullopt;
}

Failure runRecipe(Run& run, const Document& view, const ExportRecipe& recipe, const std::string& path,
                  const std::string& root) {
  const ExportPlan plan = planRecipe(view, recipe, {batchTitle(path), std::string(kAppVersion)});
  const std::string where = path + " [" + recipe.name + "]: ";
  if (plan.collision) return where + "two outputs would land on " + *plan.collision;
  if (plan.entries.empty()) return where + "nothing to export" + warningsNote(plan.warnings);
  for (const ExportEntry& entry : plan.entries)
    if (Failure failure = writeEntry(run, entry, root)) return failure;
  return std::nullopt;
}

Failure runFile(Run& run, const std::string& path) {
  const auto read = readInput(run.invoke, path);
  if (!read) return read.error();
  const Document& doc = *read;
  if (isTrueFlag(arg(run.args, "list"))) {
    run.lines.push_back(jsonTextPretty(batchListEntry(path, doc)));
    return std::nullopt;
  }
  const J& out = arg(run.args, "out");
  const std::string root = out.is_string() ? out.get<std::string>() : inputFolder(path);
  const Recipes recipes = recipesToRun(run.args, doc, path);
  if (!recipes) return recipes.error();
  const Document view = documentWithVariant(doc);
  for (const ExportRecipe& recipe : *recipes)
    if (Failure failure = runRecipe(run, view, recipe, path, root)) return failure;
  return std::nullopt;
}

// Whose turn it is to write: documents write in the order given, each once every
// earlier one has written all its files, so the first failure stops the run where a run
// of one document after another would, and nothing after it is written.
class WriteTurns {
 public:
  bool isTurn(std::size_t doc) {
    std::lock_guard guard(lock_);
    return done_ == doc;
  }
  // False when an earlier document failed: this one writes nothing.
  bool waitTurn(std::size_t doc) {
    std::unique_lock guard(lock_);
    turned_.wait(guard, [&] { return done_ == doc || failedAt_ < doc; });
    return failedAt_ >= doc;
  }
  bool stopped(std::size_t doc) {
    std::lock_guard guard(lock_);
    return failedAt_ < doc;
  }
  void finish(std::size_t doc, bool ok) {
    std::lock_guard guard(lock_);
    if (ok && done_ == doc) ++done_;
    if (!ok) failedAt_ = std::min(failedAt_, doc);
    turned_.notify_all();
  }

 private:
  std::mutex lock_;
  std::condition_variable turned_;
  std::size_t done_ = 0;
  std::size_t failedAt_ = static_cast<std::size_t>(-1);
};

struct DocumentOutcome {
  std::vector<std::string> lines;
  Failure failure;
  bool ran = false;
};

Failure guarded(const std::string& path, const std::function<Failure()>& step) {
  try {
    return step();
  } catch (const std::exception& e) {
    return path + ": " + e.what();
  }
}

// Reads, renders, encodes and stages one document's files while earlier ones are still
// at work, then gives them their names in its turn: what it made before a failure is
// written, as it would have been.
DocumentOutcome runDocument(const InvokeCommand& invoke, const J& args, const std::string& path, std::size_t doc,
                            WriteTurns& turns, std::atomic<int>& staged) {
  Run run{invoke, args, [&turns, doc] { return turns.isTurn(doc); }, staged, {}, {}};
  Failure failure = guarded(path, [&] { return runFile(run, path); });
  if (!turns.waitTurn(doc)) return {};
  // The files made before a failure were due before it.
  if (Failure written = guarded(path, [&] { return writePending(run); })) failure = std::move(written);
  turns.finish(doc, !failure);
  return {std::move(run.lines), std::move(failure), true};
}

std::size_t workerCount(std::size_t documents) {
  return std::clamp<std::size_t>(std::thread::hardware_concurrency(), 1, std::max<std::size_t>(documents, 1));
}

// The documents spread over the machine's cores, their lines in the order given; the
// first failure in that order stops everything, and what was written before it stays listed.
Failure runFiles(const InvokeCommand& invoke, const J& args, std::vector<std::string>& lines) {
  const std::vector<std::string> paths = texts(arg(args, "files"));
  std::vector<DocumentOutcome> outcomes(paths.size());
  WriteTurns turns;
  std::atomic<int> staged = 0;
  std::atomic<std::size_t> next = 0;
  const auto work = [&] {
    for (std::size_t doc = next++; doc < paths.size() && !turns.stopped(doc); doc = next++)
      outcomes[doc] = runDocument(invoke, args, paths[doc], doc, turns, staged);
  };
  {
    std::vector<std::jthread> helpers;
    for (std::size_t i = 1; i < workerCount(paths.size()); ++i) helpers.emplace_back(work);
    work();
  }
  for (DocumentOutcome& outcome : outcomes) {
    if (!outcome.ran) break;
    std::move(outcome.lines.begin(), outcome.lines.end(), std::back_inserter(lines));
    if (outcome.failure) return outcome.failure;
  }
  return std::nullopt;
}

}  // namespace

bool runBatchMode(const InvokeCommand& invoke) {
  if (!invoke) return false;
  const CommandReply args = invoke("batch_args", J::object());
  if (!args.ok || !args.value.is_object()) return false;
  std::vector<std::string> lines;
  const Failure failure = runFiles(invoke, args.value, lines);
  invoke("batch_finish",
         J{{"code", failure ? 1 : 0}, {"out", joined(lines, "\n")}, {"err", failure.value_or("")}});
  return true;
}

}  // namespace dad
