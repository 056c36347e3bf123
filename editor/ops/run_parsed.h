#pragma once
// The one way an op's JSON reaches its typed executor: parse against the document, then
// execute; a parse failure becomes the op's failure.

#include <string>
#include <variant>

#include "editor/core/model/document.h"
#include "editor/core/model/editor.h"
#include "editor/core/values/result.h"
#include "editor/ops/op_result_fields.h"

namespace dad {

template <class P, class Execute>
OpResult runParsed(OpContext& context, const OpJson& op,
                   Result<P> (*parse)(const Document&, const OpJson&),
                   Execute execute) {
  auto parsed = parse(context.doc(), op);
  if (!parsed) return opError(parsed.error());
  return execute(context, *parsed);
}

// Parsers that answer a whole failed result (with its own fields) instead of a message.
template <class P, class Execute>
OpResult runParsed(OpContext& context, const OpJson& op,
                   std::variant<P, OpResult> (*parse)(const Document&, const OpJson&),
                   Execute execute) {
  auto parsed = parse(context.doc(), op);
  if (auto* failed = std::get_if<OpResult>(&parsed)) return *failed;
  return execute(context, std::get<P>(parsed));
}

}  // namespace dad
