/*
 * Reads op parameters, views the flat layer list as a tree and gathers the cels and tween spans of
 * a set of layers. Structural ops turn the list into a map of child ids with childIdsByParent,
 * edit that map, and let collectSubtree walk it back into a flat list. Nothing here changes the
 * document: the functions return new lists or commands, and the caller applies them.
 */
#include "editor/ops/layer_support.h"

#include <utility>

#include <nlohmann/json.hpp>

#include "editor/core/values/js_value.h"

namespace dad {

// ---- parameters ----------------------------------------------------------------------

const OpJson* layerOpField(const OpJson& op, const char* key) {
  // Returns a pointer into `op`, so it is valid just as long as `op` is. A key holding null gives
  // a non-null pointer to a null value; layerOpGiven folds that case into absence.
  if (!op.is_object()) return nullptr;
  auto it = op.find(key);
  return it == op.end() ? nullptr : &*it;
}

const OpJson* layerOpGiven(const OpJson& op, const char* key) {
  const OpJson* v = layerOpField(op, key);
  return v && !v->is_null() ? v : nullptr;
}

std::string layerOpText(const OpJson& op, const char* key) { return jsPlainText(layerOpField(op, key)); }

LayerP layerNamedBy(const Document& doc, const OpJson* id) {
  if (!id || !id->is_string()) return nullptr;
  return findLayer(doc, id->get_ref<const std::string&>());
}

std::string nameText(const OpJson& value) {
  return value.is_string() ? value.get<std::string>() : jsPlainText(&value);
}

// ---- the tree ---------------------------------------------------------------------------

std::string parentKeyOf(const Layer& layer) { return layer.parentId ? *layer.parentId : rootParentKey; }

ChildIds childIdsByParent(const std::vector<LayerP>& layers) {
  ChildIds out;
  for (const auto& l : layers) out[parentKeyOf(*l)].push_back(l->id);
  return out;
}

// emplace keeps the first record if an id occurs twice.
std::unordered_map<std::string, LayerP> layersById(const std::vector<LayerP>& layers) {
  std::unordered_map<std::string, LayerP> out;
  for (const auto& l : layers) out.emplace(l->id, l);
  return out;
}

// The order comes from `children` alone, while an override rewrites just the parentId stored in
// the copy. A caller that moves a layer has to change both, or the list and the records disagree.
std::vector<LayerP> collectSubtree(const std::unordered_map<std::string, LayerP>& byId,
                                   const ChildIds& children, const LayerOverrides& overrides) {
  std::vector<LayerP> out;
  std::unordered_set<std::string> emitted;
  // Explicit stack of (parent key, next child position): a damaged tree never recurses deeply.
  std::vector<std::pair<const std::vector<std::string>*, std::size_t>> stack;
  auto push = [&](const std::string& key) {
    auto it = children.find(key);
    if (it != children.end()) stack.push_back({&it->second, 0});
  };
  push(rootParentKey);
  while (!stack.empty()) {
    auto& [list, next] = stack.back();
    if (next >= list->size()) {
      stack.pop_back();
      continue;
    }
    // The position is advanced before push(id), which may reallocate the stack and invalidate
    // `list` and `next`. `id` stays valid because it lives in `children`.
    const std::string& id = (*list)[next++];
    auto found = byId.find(id);
    if (found == byId.end() || !emitted.insert(id).second) continue;
    auto copy = std::make_shared<Layer>(*found->second);
    // A set outer optional with an empty inner one moves the layer to the top level; an unset
    // outer one keeps the copied parent.
    if (auto o = overrides.find(id); o != overrides.end() && o->second.parentId)
      copy->parentId = *o->second.parentId;
    out.push_back(std::move(copy));
    push(id);
  }
  return out;
}

std::vector<LayerP> subtreeOf(const Document& doc, const Layer& layer) {
  std::vector<LayerP> out;
  if (auto self = findLayer(doc, layer.id)) out.push_back(self);
  for (auto& d : descendantLayers(doc, layer.id)) out.push_back(std::move(d));
  return out;
}

std::unordered_set<std::string> layerIdSet(const std::vector<LayerP>& layers) {
  std::unordered_set<std::string> out;
  for (const auto& l : layers) out.insert(l->id);
  return out;
}

// ---- cels and spans -----------------------------------------------------------------

std::vector<CelP> celsOfLayers(const Document& doc, const std::unordered_set<std::string>& ids) {
  std::vector<CelP> out;
  for (const auto& [key, cel] : doc.cels)
    if (cel && ids.count(cel->layerId)) out.push_back(cel);
  return out;
}

// The commands have to be applied in the order returned. For spans at positions 1, 3 and 4 the
// indexes are 1, 2 and 2.
std::vector<Command> removeSpansCommands(const Document& doc,
                                         const std::unordered_set<std::string>& ids) {
  std::vector<Command> out;
  int removed = 0;
  for (std::size_t i = 0; i < doc.tweens.size(); ++i) {
    const auto& span = doc.tweens[i];
    if (!span || !ids.count(span->layerId)) continue;
    // Its index once the earlier spans are gone, so undoing newest first restores the list.
    out.push_back(removeTweenSpanCommand(span, static_cast<int>(i) - removed));
    ++removed;
  }
  return out;
}

}  // namespace dad
