#pragma once
// Running ops: dispatch through the op table, scoping an op into a part, the clean-up
// of parts nothing places, and transactions.

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "editor/core/model/document.h"
#include "editor/core/model/editor.h"
#include "editor/ops/op_registry.h"
#include "editor/ops/op_result.h"

namespace dad {

// Runs one op: part-editor mapping, clipId / intoClipId scoping, the key check,
// dispatch through withClipCleanup, then the context's touch on success.
OpResult applyOp(OpContext& context, const OpJson& op);

// Runs the executor of the op's row in the op table: "unknown op: {op}" for a name that
// is not in it. An exception out of an executor becomes "op '{op}' failed: {what}".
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
// editor is touched); on the first failure every command they applied is undone,
// direct ones included, and nothing is recorded. `keepGoing`, when given, is asked
// before each op after the first and before the commit; a false answer rolls the whole
// list back as a failure marked `stopped`.
TransactionResult applyOps(OpContext& editor, const std::vector<OpJson>& ops,
                           const std::function<bool()>& keepGoing = {});
// The same for a JSON array of ops; any other value fails with
// "ops must be an array of ops" at index 0.
TransactionResult applyOps(OpContext& editor, const OpJson& ops);

}  // namespace dad
