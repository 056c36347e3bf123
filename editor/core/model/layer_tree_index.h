#pragma once
// Lookups over one layer list built once per composite: layers by id, each parent's
// direct children in list order, and what each layer inherits from its ancestors,
// all worked out in passes linear in the number of layers, so neither deep nesting
// nor damaged trees (missing parents, parent loops, repeated ids) cost more.

#include <string>
#include <unordered_map>
#include <vector>

#include "editor/core/model/document.h"

namespace dad {

class LayerTreeIndex {
 public:
  explicit LayerTreeIndex(const std::vector<LayerP>& layers);

  const Layer* find(const std::string& id) const;
  int position(const std::string& id) const;  // -1 when missing
  const std::vector<const Layer*>& children(const std::string& parentId) const;
  // Own visible flag and every ancestor's; a parent loop counts every layer on it.
  bool visible(const Layer& layer) const;
  // The layer the parent id names (the first one of a repeated id), or null.
  const Layer* parent(const Layer& layer) const;
  // For a clipped layer, the nearest lower layer with the same parent that is not
  // clipped; null otherwise.
  const Layer* clipBase(const Layer& layer) const;
  // The layer itself or its nearest ancestor that has a clip base; null when none has.
  const Layer* clipStep(const Layer& layer) const;
  // The last list position of the run of layers after a group that lie inside it
  // (its own position when none does).
  std::size_t lastDescendantPosition(const Layer& group) const;
  // The layer's place in the list, -1 when it is not in it.
  int slot(const Layer& layer) const;
  std::size_t size() const { return layers_.size(); }
  const std::vector<LayerP>& layers() const { return layers_; }

 private:

  const std::vector<LayerP>& layers_;
  std::unordered_map<std::string, std::pair<const Layer*, int>> byId_;
  // Children by the first slot of the id their parent id names; those whose parent id
  // names no layer by that id.
  std::vector<std::vector<const Layer*>> children_;
  std::unordered_map<std::string, std::vector<const Layer*>> orphans_;
  std::unordered_map<const Layer*, int> slots_;
  std::vector<int> parent_;
  std::vector<char> visible_;
  std::vector<int> clipBase_;
  std::vector<int> clipStep_;
  std::vector<std::size_t> lastDescendant_;
};

}  // namespace dad
