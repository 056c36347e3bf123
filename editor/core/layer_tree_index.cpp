#include "editor/core/layer_tree_index.h"

#include <optional>

namespace dad {

LayerTreeIndex::LayerTreeIndex(const std::vector<LayerP>& layers) {
  byId_.reserve(layers.size());
  for (std::size_t i = 0; i < layers.size(); ++i) {
    const Layer* l = layers[i].get();
    byId_.emplace(l->id, std::make_pair(l, static_cast<int>(i)));  // the first of a repeated id wins
    if (l->parentId) children_[*l->parentId].push_back(l);
  }
}

const Layer* LayerTreeIndex::find(const std::string& id) const {
  auto it = byId_.find(id);
  return it == byId_.end() ? nullptr : it->second.first;
}

int LayerTreeIndex::position(const std::string& id) const {
  auto it = byId_.find(id);
  return it == byId_.end() ? -1 : it->second.second;
}

const std::vector<const Layer*>& LayerTreeIndex::children(const std::string& parentId) const {
  static const std::vector<const Layer*> none;
  auto it = children_.find(parentId);
  return it == children_.end() ? none : it->second;
}

bool LayerTreeIndex::visible(const Layer& layer) const {
  if (!layer.visible) return false;
  // A walk longer than the list has entered a parent loop; every layer on it was seen.
  std::size_t steps = 0;
  for (const std::optional<std::string>* parent = &layer.parentId; *parent && steps <= byId_.size(); ++steps) {
    const Layer* p = find(**parent);
    if (!p) break;
    if (!p->visible) return false;
    parent = &p->parentId;
  }
  return true;
}

}  // namespace dad
