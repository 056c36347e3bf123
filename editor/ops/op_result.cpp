/*
 * Builds the answers of ops and turns them into JSON. opSuccess and opError fill an OpResult, and
 * with adds ids to it afterwards. toJson writes a single answer, while a list's answer writes its
 * entries through toEntryJson, which leaves out ok because the list carries one for all. A failure
 * is written with its error text and without a changed count or ids.
 */
#include "editor/ops/op_result_fields.h"

#include <utility>

#include "editor/core/values/js_value.h"

namespace dad {

OpResult& OpResult::with(const std::string& key, OpJson value) {
  ids[key] = std::move(value);
  return *this;
}

OpJson OpResult::toEntryJson() const {
  OpJson out = OpJson::object();
  out["changed"] = changed;
  for (const auto& [key, value] : ids.items()) out[key] = value;
  return out;
}

OpJson OpResult::toJson() const {
  OpJson out = OpJson::object();
  out["ok"] = ok;
  if (!ok) {
    out["error"] = error;
    return out;
  }
  out["changed"] = changed;
  for (const auto& [key, value] : ids.items()) out[key] = value;
  return out;
}

OpResult opError(std::string message) {
  OpResult r;
  r.ok = false;
  r.error = std::move(message);
  return r;
}

OpResult opSuccess(std::int64_t changed) { return opSuccess(changed, OpJson::object()); }

OpResult opSuccess(std::int64_t changed, OpJson ids) {
  OpResult r;
  r.ok = true;
  r.changed = changed;
  r.ids = ids.is_object() ? std::move(ids) : OpJson::object();
  return r;
}

OpJson TransactionResult::toJson() const {
  OpJson out = OpJson::object();
  out["ok"] = ok;
  if (!ok) {
    out["error"] = error;
    out["failedIndex"] = failedIndex;
    return out;
  }
  OpJson list = OpJson::array();
  for (const auto& r : results) list.push_back(r.toEntryJson());
  out["results"] = std::move(list);
  return out;
}

int transactionCount(const TransactionResult& result) {
  // failedIndex counts from 0, so it equals the number of ops before the failing one: a failure at
  // 2 means ops 0 and 1 ran.
  return result.ok ? static_cast<int>(result.results.size()) : result.failedIndex;
}

const OpJson* opField(const OpJson& record, const char* key) { return jsonMember(record, key); }

const OpJson* opGiven(const OpJson& record, const char* key) {
  const OpJson* v = opField(record, key);
  return v && !v->is_null() ? v : nullptr;
}

}  // namespace dad
