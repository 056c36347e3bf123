#pragma once
// The graph that placements form: a layer list (the document's or a part's) points at
// each part a `clip` layer in it places. Files may bring cycles or placements of parts
// that do not exist, so every walk here is iterative and visits each part at most once.

#include <functional>
#include <optional>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

#include "editor/core/model/document.h"
#include "editor/core/values/ordered_map.h"

namespace dad {

// Ids of the parts the list places, distinct, in order of first appearance (whether
// the parts exist or not).
std::vector<std::string> placedClipIds(const std::vector<LayerP>& layers);

// For each part id in `clips` order, the existing parts its own layers place.
OrderedMap<std::vector<std::string>> clipChildren(const Document& doc);

// The existing parts reachable from the layer list, in depth-first pre-order.
std::vector<ClipP> reachableClips(const Document& doc, const std::vector<LayerP>& layers);

struct ClipTopology {
  std::vector<std::string> order;   // every part after all the parts it places
  std::vector<std::string> cyclic;  // parts in or above a cycle, in `clips` order
};
ClipTopology clipTopologicalOrder(const Document& doc);

// Whether placing `placedClipId` inside the part `hostClipId` would close a cycle;
// placing at the document's top level (no host) never does.
bool clipReaches(const Document& doc, const std::optional<std::string>& hostClipId,
                 const std::string& placedClipId);

// The deepest chain of placements the document uses; 0 when it places nothing.
int clipNestingDepth(const Document& doc);

// Parts not reachable from the document's own layers, in `clips` order.
std::vector<std::string> unreferencedClipIds(const Document& doc);

struct ClipTreeRow {
  std::string id;
  int depth = 0;
  friend bool operator==(const ClipTreeRow&, const ClipTreeRow&) = default;
};
// Rows of the parts tree: each part that no part places, with what it places below it;
// then the parts that are only inside cycles. A part placed twice appears once.
std::vector<ClipTreeRow> clipTreeRows(const Document& doc);

// For each existing part, how many `clip` layers (in the document and in every part)
// place it.
OrderedMap<int> clipUsageCounts(const Document& doc);

// ---- memoised evaluation over (part, part frame) keys -------------------------------

struct PlacementKey {
  std::string clipId;
  int frame = 0;
  friend bool operator==(const PlacementKey&, const PlacementKey&) = default;
};
// "clipId#frame", e.g. c#3.
std::string placementRenderKey(const PlacementKey& key);

// Values by rendered key, children stored before the keys that use them.
template <class Value>
using PlacementMemo = OrderedMap<Value>;
// A child's value, or null when it has none (not reached yet because of a cycle).
template <class Value>
using PlacementLookup = std::function<const Value*(const PlacementKey&)>;

// Computes a value for every key reachable from the roots, children before parents,
// each key once; keys already in the memo are not computed again. A child met again
// while its own evaluation is under way (a cycle) is left out, so its parent's lookup
// finds nothing for it.
//   childrenOf(const PlacementKey&) -> a range of PlacementKey
//   evaluate(const PlacementKey&, const PlacementLookup<Value>&) -> Value
template <class Value, class ChildrenOf, class Evaluate>
PlacementMemo<Value>& evaluatePlacementGraph(const std::vector<PlacementKey>& roots,
                                             ChildrenOf&& childrenOf, Evaluate&& evaluate,
                                             PlacementMemo<Value>& memo) {
  struct Entry {
    PlacementKey key;
    std::string rendered;
    bool expanded;
  };
  std::vector<Entry> stack;
  std::unordered_set<std::string> inProgress;
  const PlacementLookup<Value> lookup = [&memo](const PlacementKey& child) {
    return memo.find(placementRenderKey(child));
  };
  for (const auto& root : roots) {
    std::string rendered = placementRenderKey(root);
    if (!memo.contains(rendered)) stack.push_back({root, std::move(rendered), false});
  }
  while (!stack.empty()) {
    if (memo.contains(stack.back().rendered)) {
      stack.pop_back();
      continue;
    }
    if (stack.back().expanded) {
      Entry done = std::move(stack.back());
      stack.pop_back();
      inProgress.erase(done.rendered);
      memo.set(done.rendered, evaluate(done.key, lookup));
      continue;
    }
    stack.back().expanded = true;
    inProgress.insert(stack.back().rendered);
    const PlacementKey parent = stack.back().key;
    for (const auto& child : childrenOf(parent)) {
      std::string rendered = placementRenderKey(child);
      if (!memo.contains(rendered) && !inProgress.count(rendered))
        stack.push_back({child, std::move(rendered), false});
    }
  }
  return memo;
}

// The same with a new, empty memo.
template <class Value, class ChildrenOf, class Evaluate>
PlacementMemo<Value> evaluatePlacementGraph(const std::vector<PlacementKey>& roots,
                                            ChildrenOf&& childrenOf, Evaluate&& evaluate) {
  PlacementMemo<Value> memo;
  evaluatePlacementGraph<Value>(roots, std::forward<ChildrenOf>(childrenOf),
                                std::forward<Evaluate>(evaluate), memo);
  return memo;
}

}  // namespace dad
