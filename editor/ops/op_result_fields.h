#pragma once
// The fields of what an op and a list of ops answer (op_result.h names them). The ids
// are JSON, so this header brings the JSON library with it.

#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "editor/ops/op_result.h"

namespace dad {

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

struct TransactionResult {
  bool ok = false;
  std::vector<OpResult> results;  // success: one per op, in op order
  std::string error;              // failure: the failing op's message
  int failedIndex = -1;           // failure: 0-based position of the failing op
  bool stopped = false;           // failure: the caller stopped the list before op failedIndex

  // {ok: true, results: [entries without ok]} or {ok: false, error, failedIndex}.
  OpJson toJson() const;
};

}  // namespace dad
