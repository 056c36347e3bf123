#pragma once
// What the deformers tab of the dock shows, without Qt: one row per saved deformer with
// its kind's label and whether a session can edit it (a rotation has nothing to drag).

#include <string>
#include <string_view>
#include <vector>

#include "editor/core/model/document.h"

namespace dad {

struct DeformerRow {
  std::string id;
  std::string name;
  std::string kind;
  std::string_view kindKey;  // empty: the row shows the kind itself
  bool editable = true;
  std::string_view openTitle;  // the open button's tooltip key
  friend bool operator==(const DeformerRow&, const DeformerRow&) = default;
};

std::vector<DeformerRow> deformerRows(const Document& doc);

}  // namespace dad
