#include "editor/state/timeline/timeline_state.h"

#include <algorithm>

namespace dad {

namespace {
int indexOf(const std::vector<FrameView>& frames, const std::string& id) {
  for (std::size_t i = 0; i < frames.size(); ++i)
    if (frames[i].id == id) return static_cast<int>(i);
  return -1;
}
}  // namespace

std::optional<FrameRange> loopIndices(const std::optional<LoopRange>& loop, const std::vector<FrameView>& frames) {
  if (!loop) return std::nullopt;
  const int a = indexOf(frames, loop->fromId);
  const int b = indexOf(frames, loop->toId);
  if (a < 0 || b < 0) return std::nullopt;
  return FrameRange{std::min(a, b), std::max(a, b)};
}

LoopRange loopOver(const std::vector<FrameView>& frames, int a, int b) {
  const auto lo = static_cast<std::size_t>(std::min(a, b));
  const auto hi = static_cast<std::size_t>(std::max(a, b));
  return {frames.at(lo).id, frames.at(hi).id};
}

bool followActiveLayer(TimelineState& state, const std::string& activeLayerId) {
  if (activeLayerId == state.activeLayerSeen) return false;
  state.activeLayerSeen = activeLayerId;
  if (!state.celRange || std::ranges::find(state.celRange->layerIds, activeLayerId) != state.celRange->layerIds.end())
    return false;
  state.celRange.reset();
  return true;
}

}  // namespace dad
