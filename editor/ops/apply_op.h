#pragma once
// Running ops: the executor table the op families register into, dispatch, scoping an
// op into a part, the clean-up of parts nothing places, and transactions.
//
// Adding an op family: write its executors in a new file of this folder and register
// them there, e.g.
//
//   OpResult runDrawOp(OpContext& context, const OpJson& op) { ... }
//   DAD_REGISTER_OP_FAMILY(OpFamily::Draw, runDrawOp);
//
// or one executor per op with DAD_REGISTER_OP_EXECUTOR("fill", runFill). A per-op
// executor takes precedence over its family's. Every registered op name must be in the
// registry. An executor checks its parameters before it changes anything, applies at
// most one command through the context, and reports every failure as opError(...).
// Ops whose executors are not registered answer "op '{op}' is not available yet".
// The macros register during static initialisation, so dad_ops must be linked as a
// whole archive: a member that nothing references would otherwise be left out.

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "editor/core/document.h"
#include "editor/core/editor.h"
#include "editor/ops/op_registry.h"
#include "editor/ops/op_result.h"

namespace dad {

using OpExecutor = std::function<OpResult(OpContext& context, const OpJson& op)>;

// Answers false (and registers nothing) for a name that is not in the registry.
// An empty executor removes the registration.
bool registerOpExecutor(std::string_view op, OpExecutor executor);
void registerOpFamily(OpFamily family, OpExecutor executor);
// The executor that would run the op (per-op first, then the family's), or empty.
OpExecutor findOpExecutor(std::string_view op);

// Registers at static initialisation; use through the macros below.
struct OpExecutorRegistrar {
  OpExecutorRegistrar(std::string_view op, OpExecutor executor);
  OpExecutorRegistrar(OpFamily family, OpExecutor executor);
};

#define DAD_OP_CONCAT_INNER(a, b) a##b
#define DAD_OP_CONCAT(a, b) DAD_OP_CONCAT_INNER(a, b)
#define DAD_REGISTER_OP_EXECUTOR(opName, executor) \
  static const ::dad::OpExecutorRegistrar DAD_OP_CONCAT(dadOpRegistrar_, __LINE__)(opName, executor)
#define DAD_REGISTER_OP_FAMILY(family, executor) \
  static const ::dad::OpExecutorRegistrar DAD_OP_CONCAT(dadOpRegistrar_, __LINE__)(family, executor)

// Installs an executor for one op for the object's lifetime and puts back the one that
// was registered before (tests, and callers that stand in for an op).
class ScopedOpExecutor {
 public:
  ScopedOpExecutor(std::string_view op, OpExecutor executor);
  ~ScopedOpExecutor();
  ScopedOpExecutor(const ScopedOpExecutor&) = delete;
  ScopedOpExecutor& operator=(const ScopedOpExecutor&) = delete;

 private:
  std::string op_;
  OpExecutor previous_;
};

// The same for a whole family, for the object's lifetime.
class ScopedOpFamily {
 public:
  ScopedOpFamily(OpFamily family, OpExecutor executor);
  ~ScopedOpFamily();
  ScopedOpFamily(const ScopedOpFamily&) = delete;
  ScopedOpFamily& operator=(const ScopedOpFamily&) = delete;

 private:
  OpFamily family_;
  OpExecutor previous_;
};

// Runs one op: part-editor mapping, clipId / intoClipId scoping, the key check,
// dispatch through withClipCleanup, then the context's touch on success.
OpResult applyOp(OpContext& context, const OpJson& op);

// Routes by op name to the registered executor: "unknown op: {op}" for a name that is
// not in the registry, "op '{op}' is not available yet" when nothing is registered.
OpResult dispatchOpByGroup(OpContext& context, const OpJson& op);

// Runs `run` so that parts that nothing places any more are dropped in the same undo
// step as the op's own command (one already-applied step, a composite named after the
// op when there are several commands). Without parts, `run` gets the context itself.
OpResult withClipCleanup(OpContext& context, const OpJson& op,
                         const std::function<OpResult(OpContext&)>& run);

// An op given to a part editor (a context with clipRoot and clipId), run on the root.
OpResult applyOpInPart(OpContext& root, const std::string& clipId, const OpJson& op);

// Runs the ops as one transaction: all of them or none. On success what they recorded
// becomes one undo step named "applyOps" (or, when they only made direct changes, the
// editor is touched); on the first failure the document is restored to the state
// before the list, direct changes included, and nothing is recorded.
TransactionResult applyOps(Editor& editor, const std::vector<OpJson>& ops);
// The same for a JSON array of ops; any other value fails with
// "ops must be an array of ops" at index 0.
TransactionResult applyOps(Editor& editor, const OpJson& ops);

// Copies the snapshot into the live document, which keeps its identity: size, palette
// (in place, since part views share the palette object), layers, frames, cels,
// deformers, tweens, tags, ramps, slices, selections, terrains, parts, meta, symmetry
// and tile. `agent` and `exports` stay as they are.
void restoreDocument(Document& live, const Document& snapshot);

}  // namespace dad
