/*
 * Applies edit operations given as JSON records, singly or as a batch that takes effect whole or
 * not at all. applyOp looks up the op's spec, works out which part it aims at, checks keys and
 * name lengths, and runs the handler through withClipCleanup and dispatchOpByGroup. Called on a
 * part's context, it first goes to applyOpInPart, which rewrites the record and sends it back
 * through applyOp on the root. applyOps puts one Transaction around a run of applyOp calls and
 * commits it after the last has succeeded.
 */
#include "editor/ops/apply_op.h"

#include <exception>
#include <memory>
#include <utility>
#include <variant>

#include <nlohmann/json.hpp>

#include "editor/core/values/js_value.h"
#include "editor/core/model/parts_graph.h"
#include "editor/core/values/text_excerpt.h"
#include "editor/ops/name_length.h"
#include "editor/ops/op_key_check.h"
#include "editor/ops/op_result_fields.h"
#include "editor/ops/part_context.h"

namespace dad {

namespace {

// An op value that is not an object reads as a record without fields.
const OpJson& asRecord(const OpJson& op) {
  static const OpJson empty = OpJson::object();
  return op.is_object() ? op : empty;
}

const OpJson* applyField(const OpJson& record, const char* key) { return opField(record, key); }

// Echoed in messages, so never longer than an excerpt.
std::string opNameText(const OpJson& record) { return textExcerpt(jsPlainText(applyField(record, "op"))); }

// Null stands alike for a missing op, a name that is not a string and a name without a spec, so
// callers have one case to handle.
const OpSpec* specOf(const OpJson& record) {
  const OpJson* name = applyField(record, "op");
  if (!name || !name->is_string()) return nullptr;
  return findOpSpec(name->get_ref<const std::string&>());
}

constexpr const char* kNotInPart = "' is not available inside a part \u2014 leave the part first";

}  // namespace

// ---- dispatch ---------------------------------------------------------------------------

OpResult dispatchOpByGroup(OpContext& context, const OpJson& op) {
  const OpJson& record = asRecord(op);
  const OpSpec* spec = specOf(record);
  if (!spec) return opError("unknown op: " + opNameText(record));
  // A throwing handler becomes an ordinary failed result, which lets applyOps roll back and report
  // the index.
  try {
    return spec->run(context, record);
  } catch (const std::exception& e) {
    return opError("op '" + std::string(spec->name) + "' failed: " + e.what());
  } catch (...) {
    return opError("op '" + std::string(spec->name) + "' failed");
  }
}

OpResult withClipCleanup(OpContext& context, const OpJson& op,
                         const std::function<OpResult(OpContext&)>& run) {
  Document& doc = context.doc();
  // A part view lists the root's parts but only the part's own layers: whether a part
  // is placed can only be judged on the root document.
  if (doc.clips.empty() || context.clipId()) return run(context);

  // The clean-up goes into the same tx as the op, so removing the last placement of a part and
  // dropping that part are committed together.
  Transaction tx(context);
  OpResult result = run(tx);
  // A failed op has changed nothing but its direct changes, which pass on as they
  // would without parts.
  if (result.ok && !unreferencedClipIds(doc).empty()) tx.apply(dropUnreferencedClipsCommand());
  tx.commit(opNameText(asRecord(op)), Transaction::Lone::AsItIs);
  return result;
}

OpResult applyOpInPart(OpContext& root, const std::string& clipId, const OpJson& op) {
  const OpJson& record = asRecord(op);
  const OpSpec* spec = specOf(record);
  if (!spec) return opError("op '" + opNameText(record) + kNotInPart);
  switch (spec->scope) {
    case OpScope::IntoClipId: {
      OpJson mapped = record;
      // applyOp on the root reads this key as the target part; a value the caller sent is
      // replaced.
      mapped["intoClipId"] = clipId;
      return applyOp(root, mapped);
    }
    case OpScope::AsResizeClip: {
      // Unknown keys are reported against the op the caller sent, hints included.
      OpJson checked = record;
      // The open part's id is set below, so a clipId from the caller is kept out of the key check.
      checked.erase("clipId");
      if (auto message = validateOpKeys(checked)) return opError(*message);
      OpJson mapped = OpJson::object();
      mapped["op"] = "resizeClip";
      mapped["clipId"] = clipId;
      for (const char* key : {"width", "height", "offsetX", "offsetY"})
        if (const OpJson* v = applyField(record, key)) mapped[key] = *v;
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

  const OpJson* clipField = applyField(record, "clipId");
  // If the op takes a clipId key itself, the field is an ordinary argument and stays in the
  // record. Otherwise it names the part to work in and is stripped, or validateOpKeys would meet a
  // key the op does not take.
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
    if (const OpJson* into = applyField(record, "intoClipId")) {
      if (!into->is_string()) return opError("intoClipId must be a string (quv_describe.clips[].id)");
      target = into->get<std::string>();
    }
  }

  // Checked before the handler runs, so a malformed op fails without having changed anything.
  if (auto message = validateOpKeys(*current)) return opError(*message);
  if (auto message = nameLengthError(*current)) return opError(*message);

  OpResult result = withClipCleanup(context, *current, [&](OpContext& ctx) -> OpResult {
    if (!target) return dispatchOpByGroup(ctx, *current);
    // Built on ctx, not context: ctx may be the clean-up transaction, and the part's edits have to
    // land in it.
    auto part = clipOpContext(ctx, *target);
    if (!part) return opError(part.error());
    return dispatchOpByGroup(**part, *current);
  });
  // An op writes pixels in place only through the commands it records, which say so.
  if (result.ok) context.touch(noCelsWritten());
  return result;
}

// ---- transactions -----------------------------------------------------------------------

namespace {

// index names the op that would have run next. A stop after the last of 3 ops gives 3, one past
// the end.
TransactionResult stoppedBefore(std::size_t index) {
  TransactionResult stopped;
  stopped.error = "stopped";
  stopped.failedIndex = static_cast<int>(index);
  stopped.stopped = true;
  return stopped;
}

}  // namespace

TransactionResult applyOps(OpContext& editor, const std::vector<OpJson>& ops,
                           const std::function<bool()>& keepGoing) {
  TransactionResult out;
  if (ops.empty()) {
    out.ok = true;
    return out;
  }
  Transaction tx(editor);
  for (std::size_t i = 0; i < ops.size(); ++i) {
    if (i > 0 && keepGoing && !keepGoing()) return stoppedBefore(i);  // tx rolls back
    OpResult r;
    // applyOp already catches what handlers throw; this covers its other steps, such as key checks
    // and the clean-up.
    try {
      r = applyOp(tx, ops[i]);
    } catch (const std::exception& e) {
      r = opError(std::string("op failed: ") + e.what());
    } catch (...) {
      r = opError("op failed");
    }
    if (!r.ok) {
      // tx rolls everything back, direct changes included.
      TransactionResult failed;
      // Results of earlier ops are left out, since their changes are rolled back too. If the
      // second op fails, failedIndex is 1.
      failed.error = std::move(r.error);
      failed.failedIndex = static_cast<int>(i);
      return failed;
    }
    out.results.push_back(std::move(r));
  }
  // Last chance to stop, as the commit follows.
  if (keepGoing && !keepGoing()) return stoppedBefore(ops.size());
  if (!tx.commit("applyOps")) editor.touch();
  out.ok = true;
  return out;
}

TransactionResult applyOps(OpContext& editor, const OpJson& ops) {
  if (!ops.is_array()) {
    TransactionResult failed;
    failed.error = "ops must be an array of ops";
    failed.failedIndex = 0;
    return failed;
  }
  return applyOps(editor, std::vector<OpJson>(ops.begin(), ops.end()));
}

}  // namespace dad
