#pragma once
// What the action services share: running one op or a list of ops for a user action,
// reading the outcome, and the generated names of new items.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "editor/core/model/editor.h"
#include "editor/core/values/result.h"
#include "editor/ops/op_result.h"

namespace dad {

using Refresh = std::function<void()>;

// Runs the op on the editor and refreshes when it succeeded.
OpResult runActionOp(OpContext& editor, const Refresh& refresh, const OpJson& op);
// The same for a list run as one transaction.
TransactionResult runActionOps(OpContext& editor, const Refresh& refresh,
                               const std::vector<OpJson>& ops);

// Nothing on success, else the op's message.
Result<> outcomeOf(const OpResult& result);
Result<> outcomeOf(const TransactionResult& result);
// The id the op reported under `key`, when it succeeded.
std::optional<std::string> createdId(const OpResult& result, const char* key);

// "{prefix}{n}": n starts at `count` + 1 and goes up while `taken` holds for the name.
std::string freeName(const std::string& prefix, std::size_t count,
                     const std::function<bool(const std::string&)>& taken);

}  // namespace dad
