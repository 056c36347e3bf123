// Per-frame layer order: applying an order to the layer tree, finding the order in
// force for a frame, the canonical form, previews and drag helpers.

#include "editor/core/model/layer_order.h"

#include <algorithm>
#include <cstddef>
#include <unordered_map>
#include <unordered_set>

#include "editor/core/values/js_value.h"

namespace dad {

namespace {

// Each parent's children in list order; the top level sits under the absent parent.
using SiblingLists = std::unordered_map<std::optional<std::string>, std::vector<LayerP>>;

// Parent ids are not checked here: a layer whose parent is missing gets a list under that id,
// which the walk in rebuildFlatList does not reach and its final pass makes up for.
SiblingLists siblingLists(const std::vector<LayerP>& layers) {
  SiblingLists lists;
  for (const auto& l : layers) lists[l->parentId].push_back(l);
  return lists;
}

// Pre-order walk from the top level, then every layer the walk did not reach (parent
// missing, not a group, or in a parent cycle) in input order. Iterative, so neither
// deep nesting nor damaged trees can run away.
std::vector<LayerP> rebuildFlatList(const SiblingLists& lists, const std::vector<LayerP>& input) {
  // A place in one sibling list. It points into the map's own vectors, so the lists must stay
  // unchanged during the walk.
  struct Cursor {
    const std::vector<LayerP>* list;
    std::size_t next;
  };
  std::vector<LayerP> out;
  out.reserve(input.size());
  std::unordered_set<const Layer*> emitted;
  std::vector<Cursor> stack;
  if (auto top = lists.find(std::nullopt); top != lists.end()) stack.push_back({&top->second, 0});
  while (!stack.empty()) {
    Cursor& cursor = stack.back();
    if (cursor.next == cursor.list->size()) {
      stack.pop_back();
      continue;
    }
    // Advances the cursor and copies the layer before anything is pushed: push_back below may
    // reallocate the stack and leave the cursor reference dangling.
    LayerP layer = (*cursor.list)[cursor.next++];
    // Groups that repeat an id share one child list, which can then be entered twice or even hold
    // one of those groups itself. Tracking layers by pointer emits each one once and ends such a
    // descent.
    if (!emitted.insert(layer.get()).second) continue;
    out.push_back(layer);
    if (layer->kind != LayerKind::Group) continue;
    if (auto children = lists.find(layer->id); children != lists.end())
      stack.push_back({&children->second, 0});
  }
  for (const auto& l : input)
    if (emitted.insert(l.get()).second) out.push_back(l);
  return out;
}

LayerOrder idsOf(const std::vector<LayerP>& layers) {
  LayerOrder ids;
  ids.reserve(layers.size());
  for (const auto& l : layers) ids.push_back(l->id);
  return ids;
}

// Sorts the mapped members by their position; unmapped members keep their slots as
// far as the list allows. Answers whether anything moved.
bool reorderSiblings(std::vector<LayerP>& members,
                     const std::unordered_map<std::string, std::size_t>& position) {
  std::vector<LayerP> sorted;
  for (const auto& m : members)
    if (position.count(m->id)) sorted.push_back(m);
  if (sorted.empty()) return false;
  // Layers that repeat an id have equal positions; the stable sort keeps them in list order.
  std::stable_sort(sorted.begin(), sorted.end(), [&](const LayerP& a, const LayerP& b) {
    return position.at(a->id) < position.at(b->id);
  });
  // Going upwards, each unmapped layer is put back at its old index, and later insertions land
  // above it. With members A B C D and the order D, A, sorted starts as D A, then becomes D B A
  // and finally D B C A.
  if (sorted.size() != members.size()) {
    for (std::size_t i = 0; i < members.size(); ++i) {
      if (position.count(members[i]->id)) continue;
      auto at = std::min(i, sorted.size());
      sorted.insert(sorted.begin() + static_cast<std::ptrdiff_t>(at), members[i]);
    }
  }
  bool moved = sorted != members;
  members = std::move(sorted);
  return moved;
}

std::size_t clampIndex(int index, std::size_t size) {
  // Negative values must be caught before the cast, which would turn them into huge sizes and
  // clamp them to the top instead of the bottom.
  if (index <= 0) return 0;
  return std::min(static_cast<std::size_t>(index), size);
}

}  // namespace

std::optional<std::vector<LayerP>> applyLayerOrder(const std::vector<LayerP>& layers,
                                                   const LayerOrder& order) {
  if (order.empty()) return std::nullopt;
  std::unordered_map<std::string, std::size_t> position;
  for (std::size_t i = 0; i < order.size(); ++i) position.emplace(order[i], i);  // first wins
  // Each parent's list is sorted on its own, so an order can restack siblings but cannot move a
  // layer to another parent. Ids in the order that name no layer have no effect.
  SiblingLists lists = siblingLists(layers);
  bool moved = false;
  // The call stands left of the || so that it still runs for the remaining lists once one has
  // moved.
  for (auto& entry : lists) moved = reorderSiblings(entry.second, position) || moved;
  if (!moved) return std::nullopt;
  return rebuildFlatList(lists, layers);
}

std::optional<std::vector<LayerP>> applyLayerOrder(const std::vector<LayerP>& layers,
                                                   const std::optional<LayerOrder>& order) {
  if (!order) return std::nullopt;
  return applyLayerOrder(layers, *order);
}

FrameP layerOrderSourceFrame(const LayerStack& doc, const std::string& frameId) {
  for (int i = frameIndex(doc, frameId); i >= 0; --i) {
    const auto& frame = doc.frames[static_cast<std::size_t>(i)];
    // Tests for presence, not content: a frame with an empty list also ends the search. If frame 1
    // stores B, A and frame 3 stores an empty list, frame 2 uses B, A while frame 3 and later ones
    // return to the base order.
    if (frame->layerOrder) return frame;
  }
  return nullptr;
}

std::optional<LayerOrder> effectiveLayerOrder(const LayerStack& doc, const std::string& frameId) {
  auto source = layerOrderSourceFrame(doc, frameId);
  return source ? source->layerOrder : std::nullopt;
}

std::vector<LayerP> layersForFrame(const LayerStack& doc, const std::string& frameId) {
  auto source = layerOrderSourceFrame(doc, frameId);
  if (!source) return doc.layers;
  auto ordered = applyLayerOrder(doc.layers, source->layerOrder);
  return ordered ? std::move(*ordered) : doc.layers;
}

std::optional<Document> documentForFrame(const Document& doc, const std::string& frameId) {
  auto source = layerOrderSourceFrame(doc, frameId);
  if (!source) return std::nullopt;
  auto ordered = applyLayerOrder(doc.layers, source->layerOrder);
  if (!ordered) return std::nullopt;
  Document view = doc;
  view.layers = std::move(*ordered);
  return view;
}

bool hasFrameLayerOrders(const LayerStack& doc) {
  return std::any_of(doc.frames.begin(), doc.frames.end(),
                     [](const FrameP& f) { return f->layerOrder.has_value(); });
}

std::optional<LayerOrder> normalizeLayerOrder(const std::vector<LayerP>& layers,
                                              const std::optional<LayerOrder>& order) {
  auto ordered = applyLayerOrder(layers, order);
  if (!ordered) return std::nullopt;
  LayerOrder ids = idsOf(*ordered);
  // applyLayerOrder can report a move that the flat list does not show. Two layers under the same
  // missing parent may swap in their sibling list, yet rebuildFlatList appends them in input
  // order.
  if (ids == idsOf(layers)) return std::nullopt;
  return ids;
}

std::string layerStructureKey(const std::vector<LayerP>& layers) {
  std::vector<std::string> parts;
  parts.reserve(layers.size());
  for (const auto& l : layers) parts.push_back(l->id + "/" + l->parentId.value_or(""));
  // Sorting makes the key independent of stacking, so restacked layers keep their key while
  // adding, removing or reparenting one changes it. A top-level "a" holding "b" gives "a/|b/a".
  std::sort(parts.begin(), parts.end(),
            [](const std::string& a, const std::string& b) { return compareUtf16(a, b) < 0; });
  std::string key;
  for (std::size_t i = 0; i < parts.size(); ++i) {
    if (i) key += '|';
    key += parts[i];
  }
  return key;
}

std::optional<Document> applyOrderPreview(const Document& doc,
                                          const std::optional<FrameOrderPreview>& preview) {
  if (!preview) return std::nullopt;
  int index = frameIndex(doc, preview->frameId);
  if (index < 0) return std::nullopt;
  if (layerStructureKey(doc.layers) != preview->layerFP) return std::nullopt;
  const auto& frame = doc.frames[static_cast<std::size_t>(index)];
  if (sameLayerOrder(frame->layerOrder, preview->order)) return std::nullopt;
  Document view = doc;
  // The copied document still shares its frames with the original, so the order is set on a fresh
  // frame that replaces the shared one in the view only.
  auto previewed = std::make_shared<Frame>(*frame);
  previewed->layerOrder = preview->order;
  view.frames[static_cast<std::size_t>(index)] = std::move(previewed);
  return view;
}

bool sameLayerOrder(const std::optional<LayerOrder>& a, const std::optional<LayerOrder>& b) {
  if (!a || !b) return !a && !b;
  return *a == *b;
}

std::optional<LayerOrder> orderWithSiblingMoved(const std::vector<LayerP>& layers,
                                                const std::string& layerId, int toIndex) {
  auto layer = findLayer(layers, layerId);
  if (!layer) return std::nullopt;
  SiblingLists lists = siblingLists(layers);
  auto& siblings = lists[layer->parentId];
  const std::vector<LayerP> before = siblings;
  // The layer is taken out before the index is clamped, so toIndex counts the others. Moving A in
  // A B C to 1 leaves B C and gives B A C; 2 or more puts it on top.
  siblings.erase(std::find(siblings.begin(), siblings.end(), layer));
  auto at = clampIndex(toIndex, siblings.size());
  siblings.insert(siblings.begin() + static_cast<std::ptrdiff_t>(at), layer);
  if (siblings == before) return std::nullopt;
  return idsOf(rebuildFlatList(lists, layers));
}

std::optional<LayerOrder> orderWithSiblingsMoved(const std::vector<LayerP>& layers,
                                                 const std::vector<std::string>& selectedIds,
                                                 const std::string& anchorId, int toIndex) {
  auto anchor = findLayer(layers, anchorId);
  if (!anchor) return std::nullopt;
  const std::unordered_set<std::string> selected(selectedIds.begin(), selectedIds.end());
  auto isOtherSelected = [&](const LayerP& l) { return l != anchor && selected.count(l->id); };

  SiblingLists lists = siblingLists(layers);
  auto& siblings = lists[anchor->parentId];
  const std::vector<LayerP> before = siblings;
  std::vector<LayerP> block;
  // Collected from the sibling list, so the block keeps its stacking order whatever the order of
  // selectedIds, and selected layers under other parents drop out.
  for (const auto& s : siblings)
    if (s == anchor || isOtherSelected(s)) block.push_back(s);

  siblings.erase(std::find(siblings.begin(), siblings.end(), anchor));
  auto at = clampIndex(toIndex, siblings.size());
  siblings.insert(siblings.begin() + static_cast<std::ptrdiff_t>(at), anchor);
  // The other selected layers go only after the anchor has landed, because toIndex still counts
  // them. The anchor then marks the spot for the block. In A B C D E with A, B and D selected,
  // anchor B and toIndex 3, the steps give A C D B E, then C B E, then C A B D E.
  std::erase_if(siblings, isOtherSelected);
  auto anchorAt = std::find(siblings.begin(), siblings.end(), anchor);
  // The anchor is already part of the block, so the marker is removed first; erase returns the
  // iterator at which the block goes in.
  anchorAt = siblings.erase(anchorAt);
  siblings.insert(anchorAt, block.begin(), block.end());

  if (siblings == before) return std::nullopt;
  return idsOf(rebuildFlatList(lists, layers));
}

std::vector<std::string> movedLayerIds(const std::vector<LayerP>& before,
                                       const std::vector<LayerP>& after) {
  std::vector<std::string> moved;
  if (&before == &after) return moved;
  // Compares index by index, so one layer inserted at the bottom also reports those it pushes up.
  // Ids found only in `before` are not reported.
  for (std::size_t i = 0; i < after.size(); ++i)
    if (i >= before.size() || before[i]->id != after[i]->id) moved.push_back(after[i]->id);
  return moved;
}

}  // namespace dad
