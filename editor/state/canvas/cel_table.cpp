/*
 * Flattens a document's cel map into index-linked lists and later checks whether those lists still
 * fit. Rows stand for cels and slots for distinct image ids, so cels sharing an image point to one
 * slot: images A, B, A give slots A, B and rows 0, 1, 0. A table is built whole by celTableOf, and
 * describes then compares it with a document without rebuilding it.
 */
#include "editor/state/canvas/cel_table.h"

#include <unordered_set>

#include "editor/state/document_reads.h"
#include "editor/state/canvas/snapshot_lists.h"

namespace dad {

namespace {

template <class List>
std::vector<std::string> idsOf(const List& list) {
  std::vector<std::string> ids;
  ids.reserve(list.size());
  for (const auto& item : list) ids.push_back(item->id);
  return ids;
}

template <class List>
bool sameIds(const List& list, const std::vector<std::string>& ids) {
  if (list.size() != ids.size()) return false;
  for (std::size_t i = 0; i < ids.size(); ++i)
    if (list[i]->id != ids[i]) return false;
  return true;
}

}  // namespace

CelTable celTableOf(const Document& doc) {
  CelTable t;
  t.valid = true;
  t.cels = documentCels(doc);
  t.layerIds = idsOf(documentLayers(doc));
  t.frameIds = idsOf(documentFrames(doc));
  // The keys are views into t.layerIds, which must not change while this lookup is in use.
  std::unordered_map<std::string_view, std::size_t> layerAt;
  for (std::size_t i = 0; i < t.layerIds.size(); ++i) layerAt.emplace(t.layerIds[i], i);
  std::unordered_set<std::string_view> frames(t.frameIds.begin(), t.frameIds.end());
  std::unordered_map<std::string_view, std::size_t> slotOf;
  t.rows.reserve(t.cels.size());
  t.imageIds.reserve(t.cels.size());
  for (const auto& [key, cel] : t.cels) {
    t.imageIds.push_back(cel->imageId);
    // An image id already present keeps its slot and its first cel.
    auto [at, added] = slotOf.emplace(cel->imageId, t.slots.size());
    if (added) t.slots.push_back({cel->imageId, cel, {}, nullptr});
    // The key pointer refers to the entry in t.cels, not to a copy, so it lasts only as long as
    // that entry.
    CelRow row{&key, at->second, false, 0};
    auto layer = layerAt.find(cel->layerId);
    // A cel whose layer or frame is gone still gets a row and a slot, but stays unshown and adds
    // no frame.
    if (layer != layerAt.end() && frames.count(cel->frameId)) {
      row.shown = true;
      row.layer = layer->second;
      t.slots[row.slot].frameIds.push_back(cel->frameId);
    }
    t.rows.push_back(row);
  }
  t.links = std::make_shared<const CelLinks>(celLinks(doc));
  return t;
}

bool describes(const CelTable& table, const Document& doc) {
  // A default table is not valid, so it describes nothing, not even an empty document.
  if (!table.valid || !(table.cels == documentCels(doc))) return false;
  if (!sameIds(documentLayers(doc), table.layerIds) || !sameIds(documentFrames(doc), table.frameIds)) return false;
  // The table shares its cels with the document, so an image id changed in place would look equal
  // in the map comparison; the ids copied at build time reveal it.
  std::size_t i = 0;
  for (const auto& entry : table.cels)
    if (entry.second->imageId != table.imageIds[i++]) return false;
  return true;
}

}  // namespace dad
