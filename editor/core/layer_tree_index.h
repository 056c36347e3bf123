#pragma once
// Lookups over one layer list built once per composite: layers by id and each
// parent's direct children in list order.

#include <string>
#include <unordered_map>
#include <vector>

#include "editor/core/document.h"

namespace dad {

class LayerTreeIndex {
 public:
  explicit LayerTreeIndex(const std::vector<LayerP>& layers);

  const Layer* find(const std::string& id) const;
  int position(const std::string& id) const;  // -1 when missing
  const std::vector<const Layer*>& children(const std::string& parentId) const;
  // Own visible flag and every ancestor's; a damaged tree never loops.
  bool visible(const Layer& layer) const;

 private:
  std::unordered_map<std::string, std::pair<const Layer*, int>> byId_;
  std::unordered_map<std::string, std::vector<const Layer*>> children_;
};

}  // namespace dad
