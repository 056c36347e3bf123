#pragma once
// What an op and a list of ops answer. Ops report every failure as a value; nothing
// in the op language throws.
//
// Op records are `OpJson` (an insertion-ordered JSON object), because the key check
// reports the first offending key in the order the keys were received.

#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "editor/core/values/json.h"

namespace dad {

using OpJson = Json;

struct OpResult {
  bool ok = false;
  // Meaning defined per op: pixels changed for drawing and warp ops, cels, cells,
  // frames or colour uses touched for some others, 0 for structural and direct ops.
  std::int64_t changed = 0;
  // The ids of what the op created or addressed (layerId, frameId, tweenId, tagId,
  // rampId, variantId, index, sliceId, selectionId, terrainId, deformerId, clipId), in
  // the order they are written.
  OpJson ids = OpJson::object();
  std::string error;  // failures only

  // Adds or replaces one id key; answers *this for chaining.
  OpResult& with(const std::string& key, OpJson value);

  // {ok: true, changed, ...ids} or {ok: false, error}.
  OpJson toJson() const;
  // The success form without `ok`: one entry of a transaction's results.
  OpJson toEntryJson() const;
};

// A member of an op or of one of its record parameters; null when absent or when the
// value is not a record.
const OpJson* opField(const OpJson& record, const char* key);
// The same, with null counting as absent (optional parameters).
const OpJson* opGiven(const OpJson& record, const char* key);

OpResult opError(std::string message);
OpResult opSuccess(std::int64_t changed = 0, OpJson ids = OpJson::object());

struct TransactionResult {
  bool ok = false;
  std::vector<OpResult> results;  // success: one per op, in op order
  std::string error;              // failure: the failing op's message
  int failedIndex = -1;           // failure: 0-based position of the failing op
  bool stopped = false;           // failure: the caller stopped the list before op failedIndex

  // {ok: true, results: [entries without ok]} or {ok: false, error, failedIndex}.
  OpJson toJson() const;
};

// The number of ops that ran to success: the results' length, or failedIndex.
int transactionCount(const TransactionResult& result);

}  // namespace dad
