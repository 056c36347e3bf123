/*
 * Sets the palette variant to show and the drawing symmetry through direct edit commands.
 * applyViewOp finds the op's entry in the table from viewOps, refuses keys the entry does not
 * list, then calls its function. Both functions check their value before they apply anything, and
 * only an ok result touches the context. symmetryArgument goes the other way and turns a stored
 * symmetry into the op's JSON argument.
 */
#include "editor/ops/view_ops.h"

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "editor/core/colour/palette.h"
#include "editor/core/model/command.h"
#include "editor/core/values/js_value.h"
#include "editor/ops/draw_helpers.h"
#include "editor/ops/op_key_check.h"
#include "editor/ops/op_result_fields.h"

namespace dad {

namespace {

OpResult setActiveVariant(OpContext& ctx, const OpJson& op) {
  const OpJson* given = opGiven(op, "variantId");
  // Stays empty when no variant is given, which clears the active one.
  std::optional<std::string> id;
  if (given) {
    const std::string text = jsPlainText(given);
    // The type test matters because text is also made from non-strings: the number 5 must not
    // match a variant with the id "5".
    if (!given->is_string() || !findVariant(*ctx.doc().palette, text)) return opError("unknown variant: " + text);
    id = text;
  }
  ctx.apply(directEditCommand<Palette>(
      "setActiveVariant", [](Document& doc, LayerStack&) { return doc.palette.get(); },
      [id](Palette& palette) { palette.activeVariantId = id; }));
  return opSuccess();
}

OpResult setSymmetry(OpContext& ctx, const OpJson& op) {
  auto symmetry = parseSymmetry(opGiven(op, "symmetry"), ctx.doc().width, ctx.doc().height);
  if (!symmetry) return opError(symmetry.error());
  // Comes after the parse, so a bad value is still an error while a part is open.
  if (ctx.clipId()) return opSuccess();
  ctx.apply(directEditCommand<std::optional<Symmetry>>(
      "setSymmetry", [](Document& doc, LayerStack&) { return &doc.symmetry; },
      [value = std::move(*symmetry)](std::optional<Symmetry>& s) { s = value; }));
  return opSuccess();
}

struct ViewOp {
  std::string_view name;
  std::vector<std::string_view> keys;
  OpResult (*run)(OpContext&, const OpJson&);
};

const std::vector<ViewOp>& viewOps() {
  // Static so that every call returns the same vector: applyViewOp compares iterators taken from
  // separate calls.
  static const std::vector<ViewOp> ops = {
      {"setActiveVariant", {"variantId"}, setActiveVariant},
      {"setSymmetry", {"symmetry"}, setSymmetry},
  };
  return ops;
}

std::string keyList(const std::vector<std::string_view>& items) {
  std::string out;
  for (std::string_view item : items) out += (out.empty() ? "" : ", ") + std::string(item);
  return out;
}

}  // namespace

OpJson symmetryArgument(const std::optional<Symmetry>& symmetry) {
  if (!symmetry) return nullptr;
  return {{"ax2", symmetry->ax2}, {"by2", symmetry->by2}, {"mirrors", symmetry->mirrors}};
}

OpResult applyViewOp(OpContext& context, const OpJson& op) {
  const std::string name = jsPlainText(opField(op, "op"));
  auto it = std::find_if(viewOps().begin(), viewOps().end(), [&](const ViewOp& v) { return v.name == name; });
  if (it == viewOps().end()) return opError("unknown op: " + name);
  // The first unknown key in the op's own key order is the one reported.
  for (const std::string& key : jsKeyOrder(op)) {
    if (key == "op" || std::find(it->keys.begin(), it->keys.end(), key) != it->keys.end()) continue;
    return opError("unknown parameter '" + key + "' for op '" + name + "'. Accepted: " + keyList(it->keys));
  }
  OpResult result = it->run(context, op);
  if (result.ok) context.touch();
  return result;
}

}  // namespace dad
