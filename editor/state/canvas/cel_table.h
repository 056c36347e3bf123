#pragma once
// Which cels of a document show which images, worked out once and kept while the
// document's cel map, layer ids, frame ids and the cels' image ids stay the same, so
// that a refresh after a pixel change walks plain lists instead of looking ids up.

#include <cstddef>
#include <string>
#include <unordered_map>
#include <vector>

#include "editor/core/model/document.h"
#include "editor/state/render_snapshot.h"

namespace dad {

struct CachedImage;

// One image id, in the order its first cel comes in the cel map.
struct CelImageSlot {
  std::string imageId;
  CelP first;                         // the cel whose bytes stand for the image
  std::vector<std::string> frameIds;  // existing frames showing it on an existing layer
  CachedImage* entry = nullptr;       // the cache's entry, set by the cache
};

// One cel of the cel map, in its order.
struct CelRow {
  const std::string* key = nullptr;  // into `cels`
  std::size_t slot = 0;
  bool shown = false;  // its layer and frame exist
  std::size_t layer = 0;  // into layerIds, when shown
};

struct CelTable {
  bool valid = false;
  CelMap cels;  // the map described; shares the document's entries
  std::vector<std::string> layerIds;
  std::vector<std::string> frameIds;
  std::vector<std::string> imageIds;  // per row, as they were
  std::vector<CelRow> rows;
  std::vector<CelImageSlot> slots;
  CelLinksP links = std::make_shared<const CelLinks>();
};

CelTable celTableOf(const Document& doc);
// The table still describes the document.
bool describes(const CelTable& table, const Document& doc);

}  // namespace dad
