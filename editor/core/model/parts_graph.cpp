// Walks over the graph of placements. Parts are looked up by id; when a damaged file
// holds two parts with one id, the first one in `clips` stands for the id.

#include "editor/core/model/parts_graph.h"

#include <algorithm>
#include <deque>
#include <unordered_map>
#include <unordered_set>

namespace dad {

namespace {

// When two parts have one id, emplace keeps the entry already there, so the first part in the list
// wins.
std::unordered_map<std::string, ClipP> clipsById(const Document& doc) {
  std::unordered_map<std::string, ClipP> byId;
  for (const auto& c : doc.clips) byId.emplace(c->id, c);
  return byId;
}

// Returns a reference, so the empty answer for an unknown id has to be a static that outlives the
// call.
const std::vector<std::string>& childrenOf(const OrderedMap<std::vector<std::string>>& children,
                                           const std::string& id) {
  static const std::vector<std::string> kNone;
  const auto* found = children.find(id);
  return found ? *found : kNone;
}

// Depth-first pre-order over part ids from the given starts; each part once.
template <class Visit>
void walkDepthFirst(const OrderedMap<std::vector<std::string>>& children,
                    const std::vector<std::string>& starts,
                    std::unordered_set<std::string>& visited, Visit visit) {
  // Loaded in reverse because the back is popped first: starts a, b are stored as b, a, and a is
  // visited first.
  std::vector<std::string> stack(starts.rbegin(), starts.rend());
  while (!stack.empty()) {
    std::string id = std::move(stack.back());
    stack.pop_back();
    // Ids are marked when popped and not when pushed, so one id can wait on the stack twice. If a
    // places b and c, and b places c too, c is visited right after b, and the copy that a pushed
    // is dropped here.
    if (!visited.insert(id).second) continue;
    visit(id);
    const auto& next = childrenOf(children, id);
    for (auto it = next.rbegin(); it != next.rend(); ++it)
      if (!visited.count(*it)) stack.push_back(*it);
  }
}

}  // namespace

std::vector<std::string> placedClipIds(const std::vector<LayerP>& layers) {
  std::vector<std::string> ids;
  std::unordered_set<std::string> seen;
  for (const auto& l : layers) {
    if (l->kind != LayerKind::Clip || !l->placement) continue;
    // The set tells whether the id is new and the vector keeps the order, so a part placed on
    // three layers is listed once.
    if (seen.insert(l->placement->clipId).second) ids.push_back(l->placement->clipId);
  }
  return ids;
}

OrderedMap<std::vector<std::string>> clipChildren(const Document& doc) {
  std::unordered_set<std::string> existing;
  for (const auto& c : doc.clips) existing.insert(c->id);
  OrderedMap<std::vector<std::string>> children;
  for (const auto& c : doc.clips) {
    // Setting the id again would replace the first part's children with those of a later part that
    // has the same id.
    if (children.contains(c->id)) continue;
    auto placed = placedClipIds(c->layers);
    // With missing parts dropped, each child is also a key of the map. The topological order
    // relies on this: a child that is never queued would keep its placers' counts above zero.
    std::erase_if(placed, [&](const std::string& id) { return !existing.count(id); });
    children.set(c->id, std::move(placed));
  }
  return children;
}

std::vector<ClipP> reachableClips(const Document& doc, const std::vector<LayerP>& layers) {
  auto byId = clipsById(doc);
  auto starts = placedClipIds(layers);
  // The visitor below uses at(), which throws for an unknown id. The children lists are already
  // filtered, but the ids from this layer list are not.
  std::erase_if(starts, [&](const std::string& id) { return !byId.count(id); });
  std::vector<ClipP> reached;
  std::unordered_set<std::string> visited;
  walkDepthFirst(clipChildren(doc), starts, visited,
                 [&](const std::string& id) { reached.push_back(byId.at(id)); });
  return reached;
}

// Works from the leaves up. outDegree holds how many placed parts are still to be ordered, and a
// part is queued when that count reaches 0. If a places b and b places c, the counts are 1, 1 and
// 0, and the order is c, b, a.
ClipTopology clipTopologicalOrder(const Document& doc) {
  auto children = clipChildren(doc);
  std::unordered_map<std::string, std::size_t> outDegree;
  std::unordered_map<std::string, std::vector<std::string>> placers;
  std::deque<std::string> queue;
  for (const auto& [id, placed] : children) {
    outDegree[id] = placed.size();
    for (const auto& child : placed) placers[child].push_back(id);
    if (placed.empty()) queue.push_back(id);
  }
  ClipTopology topology;
  std::unordered_set<std::string> ordered;
  while (!queue.empty()) {
    std::string id = std::move(queue.front());
    queue.pop_front();
    topology.order.push_back(id);
    ordered.insert(id);
    // Placed lists hold distinct ids, so a parent is listed once per child and its count drops by
    // exactly one for each child.
    for (const auto& parent : placers[id])
      if (--outDegree[parent] == 0) queue.push_back(parent);
  }
  // Parts whose count never reached 0 wait on a cycle, either as members of it or because
  // something below them is.
  for (const auto& [id, placed] : children)
    if (!ordered.count(id)) topology.cyclic.push_back(id);
  return topology;
}

bool clipReaches(const Document& doc, const std::optional<std::string>& hostClipId,
                 const std::string& placedClipId) {
  if (!hostClipId) return false;
  // Tested before the lookup, so placing a part in itself counts as a cycle even when the id is
  // not in the document.
  if (*hostClipId == placedClipId) return true;
  auto placed = clipsById(doc);
  auto it = placed.find(placedClipId);
  if (it == placed.end()) return false;
  // The new placement would lead from the host to the placed part, so a loop closes if the host is
  // already below the placed part. If a places b, asking to place a inside b walks a's layers,
  // meets b and returns true.
  for (const auto& c : reachableClips(doc, it->second->layers))
    if (c->id == *hostClipId) return true;
  return false;
}

int clipNestingDepth(const Document& doc) {
  auto children = clipChildren(doc);
  std::unordered_map<std::string, int> depth;
  auto depthOf = [&](const std::string& id) {
    auto it = depth.find(id);
    return it == depth.end() ? 0 : it->second;  // only parts inside a cycle have none
  };
  // Children come first in this order, so their depths are known by the time a part needs them. If
  // a places b, b gets 1 and a gets 2.
  for (const auto& id : clipTopologicalOrder(doc).order) {
    int deepest = 0;
    for (const auto& child : childrenOf(children, id)) deepest = std::max(deepest, depthOf(child));
    depth[id] = 1 + deepest;
  }
  int result = 0;
  // This list can name missing parts; they have no depth and count as 0.
  for (const auto& id : placedClipIds(doc.layers)) result = std::max(result, depthOf(id));
  return result;
}

std::vector<std::string> unreferencedClipIds(const Document& doc) {
  // Holds the reached ids first and then also takes the ids reported below, which is what stops a
  // repeated id from being listed again.
  std::unordered_set<std::string> reached;
  for (const auto& c : reachableClips(doc, doc.layers)) reached.insert(c->id);
  std::vector<std::string> ids;
  for (const auto& c : doc.clips)
    if (reached.insert(c->id).second) ids.push_back(c->id);  // each id once
  return ids;
}

std::vector<ClipTreeRow> clipTreeRows(const Document& doc) {
  auto children = clipChildren(doc);
  std::unordered_set<std::string> placedByPart;
  for (const auto& [id, placed] : children) placedByPart.insert(placed.begin(), placed.end());

  std::vector<ClipTreeRow> rows;
  std::unordered_set<std::string> visited;
  // Pre-order walk that carries the depth with each id. The visited set is shared by all the
  // walks, so a part keeps the depth of the place where it is first met.
  auto walkFrom = [&](const std::string& start) {
    std::vector<ClipTreeRow> stack{{start, 0}};
    while (!stack.empty()) {
      ClipTreeRow row = std::move(stack.back());
      stack.pop_back();
      if (!visited.insert(row.id).second) continue;
      const auto& next = childrenOf(children, row.id);
      for (auto it = next.rbegin(); it != next.rend(); ++it)
        if (!visited.count(*it)) stack.push_back({*it, row.depth + 1});
      // The row is moved away only after its id and depth have served its children.
      rows.push_back(std::move(row));
    }
  };
  for (const auto& [id, placed] : children)
    if (!placedByPart.count(id)) walkFrom(id);
  // Runs after all the roots, so it starts only at parts no root leads to. For a and b that place
  // each other, a gets depth 0 and b depth 1 when a comes first.
  for (const auto& [id, placed] : children)
    if (!visited.count(id)) walkFrom(id);  // parts that only sit inside cycles
  return rows;
}

OrderedMap<int> clipUsageCounts(const Document& doc) {
  OrderedMap<int> counts;
  // The zeros keep unplaced parts in the result, and they also mark which ids exist: placements of
  // other ids are passed over below.
  for (const auto& c : doc.clips)
    if (!counts.contains(c->id)) counts.set(c->id, 0);
  auto countList = [&](const std::vector<LayerP>& layers) {
    for (const auto& l : layers) {
      if (l->kind != LayerKind::Clip || !l->placement) continue;
      if (const int* n = counts.find(l->placement->clipId))
        counts.set(l->placement->clipId, *n + 1);
    }
  };
  countList(doc.layers);
  // Layers are counted one by one, not as distinct ids: a list that places a part on three layers
  // adds 3.
  for (const auto& c : doc.clips) countList(c->layers);
  return counts;
}

// The frame number contains no '#', so the last '#' always splits the text and two different keys
// never render alike, even when an id has a '#' in it.
std::string placementRenderKey(const PlacementKey& key) {
  return key.clipId + "#" + std::to_string(key.frame);
}

}  // namespace dad
