/*
 * Moves the editing views into and out of nested parts and draws what surrounds an entered part.
 * On the way in, enter and reveal settle on a chain of placement layers, and enterChain resolves
 * the whole chain before it replaces the path. On the way out, leave flushes pending edits and
 * cuts the path, while check cuts it without a flush. Both directions update the path first and
 * call show afterwards. The path holds ids and views rather than pointers, so parts are looked up
 * again in the current root document.
 */
#include "editor/state/parts/part_navigation.h"

#include <algorithm>
#include <deque>
#include <set>
#include <utility>

#include "editor/core/animation/placement_timing.h"
#include "editor/core/colour/palette.h"
#include "editor/core/model/clip_view.h"

namespace dad {
namespace {

// The part a layer of the stack places, when both exist.
ClipP placedPart(const Document& root, const LayerStack& stack, const std::string& layerId) {
  LayerP layer = findLayer(stack, layerId);
  return layer && layer->placement ? findClip(root, layer->placement->clipId) : nullptr;
}

// The layer must have a placement, since it is dereferenced unchecked. When there is no frame,
// enterChain falls back to the part's first frame and partUnderlay leaves the offset at its
// default.
std::optional<PlacementFrame> shownFrame(const LayerStack& stack, const Layer& layer, const Clip& clip,
                                         const std::string& frameId) {
  return placementFrame(*layer.placement, stack.frames, frameId, static_cast<int>(clip.frames.size()));
}

}  // namespace

// The pointer is borrowed: the local ClipP ends on return, so don't keep the result past a change
// that may drop the part.
const LayerStack* levelStack(const Document& root, const std::optional<std::string>& clipId) {
  if (!clipId) return &root;
  ClipP clip = findClip(root, *clipId);
  return clip.get();
}

std::optional<std::vector<std::string>> findPlacementChain(const Document& root, const std::vector<LayerP>& layers,
                                                           const std::string& clipId) {
  // Each entry pairs a layer list with the layer ids leading to it, so a match can be returned
  // without walking back.
  std::deque<std::pair<const std::vector<LayerP>*, std::vector<std::string>>> queue{{&layers, {}}};
  std::set<std::string> visited;
  while (!queue.empty()) {
    auto [list, chain] = std::move(queue.front());
    queue.pop_front();
    for (auto it = list->rbegin(); it != list->rend(); ++it) {
      const Layer& layer = **it;
      if (!layer.placement) continue;
      std::vector<std::string> next = chain;
      next.push_back(layer.id);
      // Tested before anything deeper is opened, so the shortest chain wins. If the top layer L1
      // places A, L2 below it places B, and A also places B through L3, looking for B queues A and
      // then returns {L2}, not {L1, L3}.
      if (layer.placement->clipId == clipId) return next;
      // Marked when queued, so a part placed many times is scanned once and parts that place each
      // other cannot keep the search running.
      if (!visited.insert(layer.placement->clipId).second) continue;
      if (ClipP clip = findClip(root, layer.placement->clipId)) queue.emplace_back(&clip->layers, std::move(next));
    }
  }
  return std::nullopt;
}

std::optional<std::string> PartNavigation::currentPart() const {
  if (path_.empty()) return std::nullopt;
  return path_.back().clipId;
}

// The view passed in belongs to the level above the first layer of the chain. Levels collect in a
// local list, so a link that fails returns false with the path and the shown view untouched.
bool PartNavigation::enterChain(std::vector<PartLevel> base, DocView view, const std::vector<std::string>& chain) {
  const Document& root = ctx_.root();
  std::optional<std::string> at = base.empty() ? std::nullopt : std::optional(base.back().clipId);
  std::vector<PartLevel> levels;
  for (std::size_t i = 0; i < chain.size(); ++i) {
    const LayerStack* stack = levelStack(root, at);
    LayerP layer = stack ? findLayer(*stack, chain[i]) : nullptr;
    ClipP clip = stack ? placedPart(root, *stack, chain[i]) : nullptr;
    // A found clip also proves that the layer exists and has a placement, which the next line
    // dereferences. A part without frames is refused because its view needs a frame id.
    if (!clip || clip->frames.empty()) return false;
    const auto frame = shownFrame(*stack, *layer, *clip, view.activeFrameId);
    levels.push_back({clip->id, chain[i], clip->name, view});
    DocView inner;
    if (i + 1 < chain.size())
      inner.activeLayerId = chain[i + 1];
    else if (!clip->layers.empty())
      inner.activeLayerId = clip->layers.back()->id;
    inner.activeFrameId = clip->frames[static_cast<std::size_t>(frame ? frame->frame : 0)]->id;
    // The inner view becomes the parent view of the next level. With chain {L1, L2}, the second
    // level stores a view with L2 active, so leaving it returns to L2.
    view = std::move(inner);
    at = clip->id;
  }
  if (levels.empty()) return false;
  path_ = std::move(base);
  path_.insert(path_.end(), std::make_move_iterator(levels.begin()), std::make_move_iterator(levels.end()));
  // Called once the path is complete, so a callback that asks for currentPart gets the new level.
  ctx_.show({at, view});
  return true;
}

bool PartNavigation::enter(const std::string& layerId) {
  const LayerStack* stack = levelStack(ctx_.root(), currentPart());
  if (!stack || !findLayer(*stack, layerId)) return false;
  // Flushed before captureView, so the view kept for the way back is taken after pending edits
  // have landed. enterChain then fetches the root again.
  if (ctx_.flush) ctx_.flush();
  return enterChain(path_, ctx_.captureView(), {layerId});
}

bool PartNavigation::reveal(const std::string& clipId) {
  auto on = std::find_if(path_.begin(), path_.end(), [&](const PartLevel& l) { return l.clipId == clipId; });
  if (on != path_.end()) {
    // Counts levels to keep: in path {A, B, C}, B has index 1, so 2 levels stay. The last level is
    // already shown and needs no leave.
    const auto level = static_cast<std::size_t>(on - path_.begin()) + 1;
    if (level < path_.size()) leave(level);
    return true;
  }
  const Document& root = ctx_.root();
  if (const LayerStack* stack = levelStack(root, currentPart()))
    if (auto chain = findPlacementChain(root, stack->layers, clipId)) {
      if (ctx_.flush) ctx_.flush();
      return enterChain(path_, ctx_.captureView(), *chain);
    }
  // With an empty path the search above already started at the document, so there is nowhere else
  // to look.
  if (path_.empty()) return false;
  auto chain = findPlacementChain(root, root.layers, clipId);
  if (!chain) return false;
  if (ctx_.flush) ctx_.flush();
  // The whole path is replaced, so the first new level takes over the view the document had before
  // any part was entered.
  return enterChain({}, path_.front().parentView, *chain);
}

void PartNavigation::cut(std::size_t level) {
  if (level >= path_.size()) return;
  // Copied before the resize, which destroys the level holding this view. Cutting {A, B} to 1
  // shows A with the view B was entered from.
  ShownLevel shown{level == 0 ? std::nullopt : std::optional(path_[level - 1].clipId), path_[level].parentView};
  path_.resize(level);
  ctx_.show(shown);
}

void PartNavigation::leave(std::size_t level) {
  if (level >= path_.size()) return;
  if (ctx_.flush) ctx_.flush();
  cut(level);
}

void PartNavigation::leaveOne() {
  if (!path_.empty()) leave(path_.size() - 1);
}

void PartNavigation::leaveAll() { leave(0); }

// Runs from the outermost level, because a broken level takes all deeper ones with it. The part id
// is compared too, since the layer may still exist but place another part.
void PartNavigation::check() {
  const Document& root = ctx_.root();
  for (std::size_t i = 0; i < path_.size(); ++i) {
    const LayerStack* above = levelStack(root, i == 0 ? std::nullopt : std::optional(path_[i - 1].clipId));
    ClipP placed = above ? placedPart(root, *above, path_[i].layerId) : nullptr;
    if (placed && placed->id == path_[i].clipId) continue;
    cut(i);
    if (ctx_.vanished) ctx_.vanished();
    return;
  }
}

std::optional<PartUnderlay> partUnderlay(const Document& root, const std::vector<PartLevel>& path) {
  if (path.empty()) return std::nullopt;
  const PartLevel& level = path.back();
  std::optional<Document> above =
      path.size() == 1 ? std::optional(root) : clipView(root, path[path.size() - 2].clipId);
  if (!above) return std::nullopt;
  LayerP entered = findLayer(*above, level.layerId);
  ClipP clip = findClip(root, level.clipId);
  if (!entered || !entered->placement || !clip) return std::nullopt;
  const Placement placement = *entered->placement;
  PixelOffset moved;
  if (auto frame = shownFrame(*above, *entered, *clip, level.parentView.activeFrameId))
    moved = placementOffset(placement, frame->i, frame->k);
  // Hidden on a copy of the layer list: the document's own layers stay as they are.
  above->layers = cloneLayers(above->layers);
  findLayer(*above, level.layerId)->visible = false;
  // The offsets are negated: a placement at x 10 moved by 3 gives -13, the shift that brings the
  // placed part to 0.
  return PartUnderlay{renderFrame(documentWithVariant(*above), level.parentView.activeFrameId),
                      -(placement.x + moved.dx), -(placement.y + moved.dy)};
}

std::vector<PartCrumb> partCrumbs(const Document& root, const std::vector<PartLevel>& path,
                                  const std::string& title, const WindowText& text) {
  std::vector<PartCrumb> out{{title, text("part.leaveTo", {title}), 0}};
  // The part's present name wins over the one stored on entry, so a rename shows. For path {A, B}
  // the entries leave to 0 and 1, and B has no target.
  for (std::size_t i = 0; i < path.size(); ++i) {
    ClipP clip = findClip(root, path[i].clipId);
    const std::string name = clip ? clip->name : path[i].name;
    if (i + 1 == path.size())
      out.push_back({name, "", std::nullopt});
    else
      out.push_back({name, text("part.leaveTo", {name}), i + 1});
  }
  return out;
}

}  // namespace dad
