#pragma once
// What an op and a list of ops answer, named for the headers that only pass answers on;
// the fields are in op_result_fields.h. Ops report every failure as a value; nothing in
// the op language throws.
//
// Op records are `OpJson` (an insertion-ordered JSON object), because the key check
// reports the first offending key in the order the keys were received. This header
// leaves the JSON library out, for the many units that never read a record.

#include <cstdint>
#include <string>

#include "editor/core/values/json.h"

namespace dad {

using OpJson = Json;

struct OpResult;
struct TransactionResult;

// A member of an op or of one of its record parameters; null when absent or when the
// value is not a record.
const OpJson* opField(const OpJson& record, const char* key);
// The same, with null counting as absent (optional parameters).
const OpJson* opGiven(const OpJson& record, const char* key);

OpResult opError(std::string message);
OpResult opSuccess(std::int64_t changed = 0);
// ids that are not an object count as none.
OpResult opSuccess(std::int64_t changed, OpJson ids);

// The number of ops that ran to success: the results' length, or failedIndex.
int transactionCount(const TransactionResult& result);

}  // namespace dad
