/*
 * Runs ops for user actions and reads their results. A run applies the op or the transaction first
 * and then refreshes, so the refresh sees the edited state; a failed run does not refresh. The
 * result is handed back whole, for outcomeOf or createdId to read.
 */
#include "editor/state/action_ops.h"

#include "editor/ops/apply_op.h"
#include "editor/ops/op_result_fields.h"

namespace dad {

OpResult runActionOp(OpContext& editor, const Refresh& refresh, const OpJson& op) {
  OpResult result = applyOp(editor, op);
  // An empty refresh is allowed and skipped.
  if (result.ok && refresh) refresh();
  return result;
}

TransactionResult runActionOps(OpContext& editor, const Refresh& refresh,
                               const std::vector<OpJson>& ops) {
  TransactionResult result = applyOps(editor, ops);
  if (result.ok && refresh) refresh();
  return result;
}

Result<> outcomeOf(const OpResult& result) {
  if (result.ok) return {};
  return fail(result.error);
}

Result<> outcomeOf(const TransactionResult& result) {
  if (result.ok) return {};
  return fail(result.error);
}

std::optional<std::string> createdId(const OpResult& result, const char* key) {
  if (!result.ok) return std::nullopt;
  auto found = result.ids.find(key);
  // An id that is missing or not a string counts as none.
  if (found == result.ids.end() || !found->is_string()) return std::nullopt;
  return found->get<std::string>();
}

std::string freeName(const std::string& prefix, std::size_t count,
                     const std::function<bool(const std::string&)>& taken) {
  // With count 2 and prefix "Layer ", "Layer 3" is tried first, then "Layer 4". There is no upper
  // limit, so `taken` must turn false for some name.
  for (std::size_t n = count + 1;; ++n) {
    std::string name = prefix + std::to_string(n);
    if (!taken(name)) return name;
  }
}

}  // namespace dad
