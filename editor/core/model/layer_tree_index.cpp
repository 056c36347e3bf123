#include "editor/core/model/layer_tree_index.h"

#include <algorithm>
#include <optional>

namespace dad {

namespace {

constexpr int kNone = -1;

// A value per slot worked out from its parent's, each parent chain walked once:
// `finish(slot, above)` gives a slot's value from the one above it (null at the top),
// `loop(slots)` fills a parent loop, its slots listed each followed by its parent.
template <class T, class Finish, class Loop>
std::vector<T> inherited(const std::vector<int>& parent, Finish finish, Loop loop) {
  enum : char { kUnseen, kOnPath, kDone };
  const std::size_t n = parent.size();
  std::vector<char> state(n, kUnseen);
  std::vector<T> out(n);
  std::vector<int> path;
  for (std::size_t start = 0; start < n; ++start) {
    path.clear();
    int at = static_cast<int>(start);
    while (at != kNone && state[static_cast<std::size_t>(at)] == kUnseen) {
      state[static_cast<std::size_t>(at)] = kOnPath;
      path.push_back(at);
      at = parent[static_cast<std::size_t>(at)];
    }
    std::size_t below = path.size();  // path[below..] closes on itself
    const T* above = at == kNone ? nullptr : &out[static_cast<std::size_t>(at)];
    if (at != kNone && state[static_cast<std::size_t>(at)] == kOnPath) {
      below = static_cast<std::size_t>(std::find(path.begin(), path.end(), at) - path.begin());
      loop(std::vector<int>(path.begin() + static_cast<std::ptrdiff_t>(below), path.end()), out);
    }
    for (std::size_t k = below; k-- > 0;) {
      auto s = static_cast<std::size_t>(path[k]);
      out[s] = finish(s, above);
      above = &out[s];
    }
    for (int s : path) state[static_cast<std::size_t>(s)] = kDone;
  }
  return out;
}

// Own visible flag and every flag up the chain; on a parent loop, every flag on it.
std::vector<char> inheritedVisibility(const std::vector<LayerP>& layers, const std::vector<int>& parent) {
  return inherited<char>(
      parent, [&](std::size_t s, const char* above) -> char { return layers[s]->visible && (!above || *above); },
      [&](const std::vector<int>& ring, std::vector<char>& out) {
        bool all = std::all_of(ring.begin(), ring.end(), [&](int s) { return layers[static_cast<std::size_t>(s)]->visible; });
        for (int s : ring) out[static_cast<std::size_t>(s)] = all;
      });
}

// The nearest slot at or above each one that has a clip base.
std::vector<int> nearestClipSteps(const std::vector<int>& clipBase, const std::vector<int>& parent) {
  return inherited<int>(
      parent, [&](std::size_t s, const int* above) { return clipBase[s] != kNone ? static_cast<int>(s) : above ? *above : kNone; },
      [&](const std::vector<int>& ring, std::vector<int>& out) {
        // Twice round from the end, so the last slots see past the first.
        int carry = kNone;
        for (int pass = 0; pass < 2; ++pass) {
          for (std::size_t k = ring.size(); k-- > 0;) {
            auto s = static_cast<std::size_t>(ring[k]);
            if (clipBase[s] != kNone) carry = ring[k];
            out[s] = carry;
          }
        }
      });
}

}  // namespace

LayerTreeIndex::LayerTreeIndex(const std::vector<LayerP>& layers) : layers_(layers) {
  const std::size_t n = layers.size();
  byId_.reserve(n);
  slots_.reserve(n);
  std::vector<int> first(n);  // the first slot of each slot's own id
  for (std::size_t i = 0; i < n; ++i) {
    const Layer* l = layers[i].get();
    // The first of a repeated id wins.
    first[i] = byId_.emplace(l->id, std::make_pair(l, static_cast<int>(i))).first->second.second;
    slots_.emplace(l, static_cast<int>(i));
  }

  parent_.assign(n, kNone);
  children_.resize(n);
  for (std::size_t i = 0; i < n; ++i) {
    const auto& p = layers[i]->parentId;
    if (!p) continue;
    parent_[i] = position(*p);
    if (parent_[i] == kNone) orphans_[*p].push_back(layers[i].get());
    else children_[static_cast<std::size_t>(parent_[i])].push_back(layers[i].get());
  }
  visible_ = inheritedVisibility(layers, parent_);

  // Clip bases in one sweep: the last unclipped layer seen under each parent (the top
  // level, a layer's first slot, or a parent id that names no layer). A repeated id
  // looks below the first layer of that id, so it asks there.
  clipBase_.assign(n, kNone);
  std::unordered_map<int, std::vector<int>> asksAt;
  for (std::size_t i = 0; i < n; ++i)
    if (layers[i]->clipped && first[i] != static_cast<int>(i)) asksAt[first[i]].push_back(static_cast<int>(i));
  std::vector<int> lastUnder(n, kNone);
  std::unordered_map<std::string, int> lastUnderMissing;
  int lastTop = kNone;
  auto lastUnclipped = [&](std::size_t s) -> int& {
    const auto& key = layers[s]->parentId;
    if (!key) return lastTop;
    if (parent_[s] != kNone) return lastUnder[static_cast<std::size_t>(parent_[s])];
    auto it = lastUnderMissing.try_emplace(*key, kNone).first;
    return it->second;
  };
  for (std::size_t i = 0; i < n; ++i) {
    if (layers[i]->clipped && first[i] == static_cast<int>(i)) clipBase_[i] = lastUnclipped(i);
    if (auto asks = asksAt.find(static_cast<int>(i)); asks != asksAt.end())
      for (int s : asks->second) clipBase_[static_cast<std::size_t>(s)] = lastUnclipped(static_cast<std::size_t>(s));
    if (!layers[i]->clipped) lastUnclipped(i) = static_cast<int>(i);
  }

  clipStep_ = nearestClipSteps(clipBase_, parent_);

  // A group's run goes on while each next layer's parent names it or a group met in
  // the run, that is while the latest group of that name lies at or after the group.
  // Open groups close from the most recent one.
  lastDescendant_.resize(n);
  std::vector<int> latestGroup(n, kNone);  // by the first slot of the group's id
  std::vector<int> open;
  for (std::size_t i = 0; i < n; ++i) {
    lastDescendant_[i] = i;
    int named = parent_[i] == kNone ? kNone : latestGroup[static_cast<std::size_t>(parent_[i])];
    while (!open.empty() && open.back() > named) {
      lastDescendant_[static_cast<std::size_t>(open.back())] = i - 1;
      open.pop_back();
    }
    if (layers[i]->kind == LayerKind::Group) {
      open.push_back(static_cast<int>(i));
      latestGroup[static_cast<std::size_t>(first[i])] = static_cast<int>(i);
    }
  }
  for (int s : open) lastDescendant_[static_cast<std::size_t>(s)] = n - 1;
}

const Layer* LayerTreeIndex::find(const std::string& id) const {
  auto it = byId_.find(id);
  return it == byId_.end() ? nullptr : it->second.first;
}

int LayerTreeIndex::position(const std::string& id) const {
  auto it = byId_.find(id);
  return it == byId_.end() ? kNone : it->second.second;
}

const std::vector<const Layer*>& LayerTreeIndex::children(const std::string& parentId) const {
  static const std::vector<const Layer*> none;
  int p = position(parentId);
  if (p != kNone) return children_[static_cast<std::size_t>(p)];
  auto it = orphans_.find(parentId);
  return it == orphans_.end() ? none : it->second;
}

int LayerTreeIndex::slot(const Layer& layer) const {
  auto it = slots_.find(&layer);
  return it == slots_.end() ? kNone : it->second;
}

bool LayerTreeIndex::visible(const Layer& layer) const {
  int s = slot(layer);
  if (s != kNone) return visible_[static_cast<std::size_t>(s)];
  // A layer from elsewhere: its own flag, then the chain it names in this list.
  if (!layer.visible) return false;
  int p = layer.parentId ? position(*layer.parentId) : kNone;
  return p == kNone || visible_[static_cast<std::size_t>(p)];
}

const Layer* LayerTreeIndex::parent(const Layer& layer) const {
  return layer.parentId ? find(*layer.parentId) : nullptr;
}

const Layer* LayerTreeIndex::clipBase(const Layer& layer) const {
  if (!layer.clipped) return nullptr;
  int s = slot(layer);
  if (s != kNone) {
    int b = clipBase_[static_cast<std::size_t>(s)];
    return b == kNone ? nullptr : layers_[static_cast<std::size_t>(b)].get();
  }
  for (int i = position(layer.id) - 1; i >= 0; --i) {
    const Layer* l = layers_[static_cast<std::size_t>(i)].get();
    if (l->parentId == layer.parentId && !l->clipped) return l;
  }
  return nullptr;
}

const Layer* LayerTreeIndex::clipStep(const Layer& layer) const {
  int s = slot(layer);
  if (s == kNone) {
    if (clipBase(layer)) return &layer;
    const Layer* p = parent(layer);
    return p ? clipStep(*p) : nullptr;
  }
  int step = clipStep_[static_cast<std::size_t>(s)];
  return step == kNone ? nullptr : layers_[static_cast<std::size_t>(step)].get();
}

std::size_t LayerTreeIndex::lastDescendantPosition(const Layer& group) const {
  int s = slot(group);
  return s == kNone ? 0 : lastDescendant_[static_cast<std::size_t>(s)];
}

}  // namespace dad
