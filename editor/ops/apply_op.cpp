#include "editor/ops/apply_op.h"

#include <exception>
#include <map>
#include <memory>
#include <unordered_map>
#include <utility>
#include <variant>

#include "editor/core/js_value.h"
#include "editor/core/parts_graph.h"
#include "editor/ops/op_key_check.h"
#include "editor/ops/part_context.h"

namespace dad {

namespace {

struct ExecutorTable {
  std::unordered_map<std::string, OpExecutor> byOp;
  std::map<OpFamily, OpExecutor> byFamily;
};

ExecutorTable& executorTable() {
  static ExecutorTable table;
  return table;
}

// An op value that is not an object reads as a record without fields.
const OpJson& asRecord(const OpJson& op) {
  static const OpJson empty = OpJson::object();
  return op.is_object() ? op : empty;
}

const OpJson* field(const OpJson& record, const char* key) { return opField(record, key); }

std::string opNameText(const OpJson& record) { return jsPlainText(field(record, "op")); }

const OpSpec* specOf(const OpJson& record) {
  const OpJson* name = field(record, "op");
  if (!name || !name->is_string()) return nullptr;
  return findOpSpec(name->get_ref<const std::string&>());
}

// What a transaction runs its ops against: the editor's document, commands run at once
// and kept, no touch. A part editor's part id is passed on, so the ops know they work
// on a part view, but not its root: the ops of a list are not mapped to the root.
class TransactionContext : public OpContext {
 public:
  explicit TransactionContext(Editor& editor) : editor_(editor) {}
  Document& doc() override { return editor_.doc(); }
  void apply(Command command) override {
    command.apply(doc());
    commands_.push_back(std::move(command));
  }
  std::optional<std::string> clipId() const override { return editor_.clipId(); }
  std::vector<Command>& commands() { return commands_; }

 private:
  Editor& editor_;
  std::vector<Command> commands_;
};

constexpr const char* kNotInPart = "' is not available inside a part \u2014 leave the part first";

}  // namespace

// ---- executor table -------------------------------------------------------------------

bool registerOpExecutor(std::string_view op, OpExecutor executor) {
  const OpSpec* spec = findOpSpec(op);
  if (!spec) return false;
  auto& byOp = executorTable().byOp;
  if (executor) byOp[std::string(spec->name)] = std::move(executor);
  else byOp.erase(std::string(spec->name));
  return true;
}

void registerOpFamily(OpFamily family, OpExecutor executor) {
  auto& byFamily = executorTable().byFamily;
  if (executor) byFamily[family] = std::move(executor);
  else byFamily.erase(family);
}

OpExecutor findOpExecutor(std::string_view op) {
  const OpSpec* spec = findOpSpec(op);
  if (!spec) return {};
  const auto& table = executorTable();
  if (auto it = table.byOp.find(std::string(spec->name)); it != table.byOp.end()) return it->second;
  if (auto it = table.byFamily.find(spec->family); it != table.byFamily.end()) return it->second;
  return {};
}

OpExecutorRegistrar::OpExecutorRegistrar(std::string_view op, OpExecutor executor) {
  registerOpExecutor(op, std::move(executor));
}

OpExecutorRegistrar::OpExecutorRegistrar(OpFamily family, OpExecutor executor) {
  registerOpFamily(family, std::move(executor));
}

ScopedOpExecutor::ScopedOpExecutor(std::string_view op, OpExecutor executor) : op_(op) {
  auto& byOp = executorTable().byOp;
  if (auto it = byOp.find(op_); it != byOp.end()) previous_ = it->second;
  registerOpExecutor(op_, std::move(executor));
}

ScopedOpExecutor::~ScopedOpExecutor() { registerOpExecutor(op_, std::move(previous_)); }

ScopedOpFamily::ScopedOpFamily(OpFamily family, OpExecutor executor) : family_(family) {
  auto& byFamily = executorTable().byFamily;
  if (auto it = byFamily.find(family_); it != byFamily.end()) previous_ = it->second;
  registerOpFamily(family_, std::move(executor));
}

ScopedOpFamily::~ScopedOpFamily() { registerOpFamily(family_, std::move(previous_)); }

// ---- dispatch ---------------------------------------------------------------------------

OpResult dispatchOpByGroup(OpContext& context, const OpJson& op) {
  const OpJson& record = asRecord(op);
  const OpSpec* spec = specOf(record);
  if (!spec) return opError("unknown op: " + opNameText(record));
  OpExecutor executor = findOpExecutor(spec->name);
  const std::string name(spec->name);
  if (!executor) return opError("op '" + name + "' is not available yet");
  try {
    return executor(context, record);
  } catch (const std::exception& e) {
    return opError("op '" + name + "' failed: " + e.what());
  } catch (...) {
    return opError("op '" + name + "' failed");
  }
}

OpResult withClipCleanup(OpContext& context, const OpJson& op,
                         const std::function<OpResult(OpContext&)>& run) {
  Document& doc = context.doc();
  // A part view lists the root's parts but only the part's own layers: whether a part
  // is placed can only be judged on the root document.
  if (doc.clips.empty() || context.clipId()) return run(context);

  RecordingProxy proxy(context);
  OpResult result;
  try {
    result = run(proxy);
  } catch (...) {
    proxy.rollback();
    throw;
  }
  if (!result.ok) {
    // Executors check before they change anything; a failed op never leaves a change.
    proxy.rollback();
    return result;
  }
  std::vector<Command> collected = proxy.take();
  if (!unreferencedClipIds(doc).empty()) {
    Command drop = dropUnreferencedClipsCommand();
    drop.apply(doc);
    collected.push_back(std::move(drop));
  }
  if (!collected.empty()) {
    Command step = collected.size() == 1
                       ? std::move(collected.front())
                       : compositeCommand(std::move(collected), opNameText(asRecord(op)));
    context.apply(alreadyAppliedCommand(std::move(step)));
  }
  return result;
}

OpResult applyOpInPart(OpContext& root, const std::string& clipId, const OpJson& op) {
  const OpJson& record = asRecord(op);
  const OpSpec* spec = specOf(record);
  if (!spec) return opError("op '" + opNameText(record) + kNotInPart);
  switch (spec->scope) {
    case OpScope::IntoClipId: {
      OpJson mapped = record;
      mapped["intoClipId"] = clipId;
      return applyOp(root, mapped);
    }
    case OpScope::AsResizeClip: {
      // Unknown keys are reported against the op the caller sent, hints included.
      OpJson checked = record;
      checked.erase("clipId");
      if (auto message = validateOpKeys(checked)) return opError(*message);
      OpJson mapped = OpJson::object();
      mapped["op"] = "resizeClip";
      mapped["clipId"] = clipId;
      for (const char* key : {"width", "height", "offsetX", "offsetY"})
        if (const OpJson* v = field(record, key)) mapped[key] = *v;
      return applyOp(root, mapped);
    }
    case OpScope::ClipId: {
      OpJson mapped = record;
      mapped["clipId"] = clipId;
      return applyOp(root, mapped);
    }
    case OpScope::Document:
      return applyOp(root, record);
    case OpScope::Refused:
      break;
  }
  return opError("op '" + std::string(spec->name) + kNotInPart);
}

OpResult applyOp(OpContext& context, const OpJson& op) {
  const OpJson& record = asRecord(op);
  if (OpContext* root = context.clipRoot()) {
    if (auto clipId = context.clipId()) return applyOpInPart(*root, *clipId, record);
  }

  const OpSpec* spec = specOf(record);
  std::optional<std::string> target;
  OpJson scoped;
  const OpJson* current = &record;

  const OpJson* clipField = field(record, "clipId");
  if (clipField && !(spec && opAcceptsKey(*spec, "clipId"))) {
    if (!clipField->is_string()) return opError("clipId must be a string (quv_describe.clips[].id)");
    if (!spec || spec->scope != OpScope::ClipId)
      return opError("op '" + opNameText(record) +
                     "' cannot be scoped into a part (clipId) \u2014 it acts on the whole document");
    target = clipField->get<std::string>();
    scoped = record;
    scoped.erase("clipId");
    current = &scoped;
  }

  if (spec && spec->scope == OpScope::IntoClipId) {
    if (const OpJson* into = field(record, "intoClipId")) {
      if (!into->is_string()) return opError("intoClipId must be a string (quv_describe.clips[].id)");
      target = into->get<std::string>();
    }
  }

  if (auto message = validateOpKeys(*current)) return opError(*message);

  OpResult result = withClipCleanup(context, *current, [&](OpContext& ctx) -> OpResult {
    if (!target) return dispatchOpByGroup(ctx, *current);
    auto part = clipOpContext(ctx, *target);
    if (auto* error = std::get_if<std::string>(&part)) return opError(*error);
    ClipOpContext& partContext = *std::get<std::unique_ptr<ClipOpContext>>(part);
    OpResult r = dispatchOpByGroup(partContext, *current);
    // Changes made in place on the view (direct ops) reach the part as well.
    if (r.ok) partContext.syncToRoot();
    return r;
  });
  if (result.ok) context.touch();
  return result;
}

// ---- transactions -----------------------------------------------------------------------

void restoreDocument(Document& live, const Document& snapshot) {
  live.width = snapshot.width;
  live.height = snapshot.height;
  if (live.palette && snapshot.palette) *live.palette = *snapshot.palette;
  else live.palette = snapshot.palette;
  live.layers = snapshot.layers;
  live.frames = snapshot.frames;
  live.cels = snapshot.cels;
  live.deformers = snapshot.deformers;
  live.tweens = snapshot.tweens;
  live.tags = snapshot.tags;
  live.ramps = snapshot.ramps;
  live.slices = snapshot.slices;
  live.selections = snapshot.selections;
  live.terrains = snapshot.terrains;
  live.clips = snapshot.clips;
  live.meta = snapshot.meta;
  live.symmetry = snapshot.symmetry;
  live.tile = snapshot.tile;
}

TransactionResult applyOps(Editor& editor, const std::vector<OpJson>& ops) {
  TransactionResult out;
  if (ops.empty()) {
    out.ok = true;
    return out;
  }
  const Document snapshot = cloneDocument(editor.doc());
  TransactionContext tx(editor);
  auto fail = [&](std::string error, int index) {
    restoreDocument(editor.doc(), snapshot);
    // A part editor's view shares cel buffers and layer records with its part: write
    // the restored view back so the root's part is restored too.
    if (OpContext* root = editor.clipRoot())
      if (auto clipId = editor.clipId()) syncClipFromView(root->doc(), *clipId, editor.doc());
    TransactionResult failed;
    failed.error = std::move(error);
    failed.failedIndex = index;
    return failed;
  };
  for (std::size_t i = 0; i < ops.size(); ++i) {
    OpResult r;
    try {
      r = applyOp(tx, ops[i]);
    } catch (const std::exception& e) {
      r = opError(std::string("op failed: ") + e.what());
    } catch (...) {
      r = opError("op failed");
    }
    if (!r.ok) return fail(std::move(r.error), static_cast<int>(i));
    out.results.push_back(std::move(r));
  }
  if (!tx.commands().empty()) editor.pushApplied(compositeCommand(std::move(tx.commands()), "applyOps"));
  else editor.touch();
  out.ok = true;
  return out;
}

TransactionResult applyOps(Editor& editor, const OpJson& ops) {
  if (!ops.is_array()) {
    TransactionResult failed;
    failed.error = "ops must be an array of ops";
    failed.failedIndex = 0;
    return failed;
  }
  return applyOps(editor, std::vector<OpJson>(ops.begin(), ops.end()));
}

}  // namespace dad
