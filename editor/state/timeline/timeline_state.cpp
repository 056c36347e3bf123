/*
 * Translates the loop between frame ids and indices, and drops or trims the cel range as the
 * document and the active cel change. settleCelRange compares the active cel with the one its
 * previous call stored in the state, so it needs to run after each change of the active cel.
 */
#include "editor/state/timeline/timeline_state.h"

#include <algorithm>
#include <utility>

namespace dad {

int frameIndexOf(const std::vector<FrameView>& frames, const std::string& id) {
  for (std::size_t i = 0; i < frames.size(); ++i)
    if (frames[i].id == id) return static_cast<int>(i);
  return -1;
}

std::optional<FrameRange> loopIndices(const std::optional<LoopRange>& loop, const std::vector<FrameView>& frames) {
  if (!loop) return std::nullopt;
  const int a = frameIndexOf(frames, loop->fromId);
  const int b = frameIndexOf(frames, loop->toId);
  if (a < 0 || b < 0) return std::nullopt;
  // Moved frames can put fromId after toId, so the ends are sorted here.
  return FrameRange{std::min(a, b), std::max(a, b)};
}

LoopRange loopOver(const std::vector<FrameView>& frames, int a, int b) {
  // A negative index becomes a huge size_t, so at() throws for it as it does past the end.
  const auto lo = static_cast<std::size_t>(std::min(a, b));
  const auto hi = static_cast<std::size_t>(std::max(a, b));
  return {frames.at(lo).id, frames.at(hi).id};
}

bool settleCelRange(TimelineState& state, const std::vector<LayerView>& layers, int frameCount,
                    const ActiveCel& active, bool playing) {
  // Stored even when there is no range; otherwise a range made later would be judged against an
  // outdated cel and could be dropped at once.
  const ActiveCel seen = std::exchange(state.activeSeen, active);
  if (!state.celRange) return false;
  GridCelRange& range = *state.celRange;
  const std::size_t before = range.layerIds.size();
  std::erase_if(range.layerIds, [&](const std::string& id) {
    return std::ranges::none_of(layers, [&](const LayerView& l) { return l.id == id && l.kind != "group"; });
  });
  const bool layerLeft =
      active.layerId != seen.layerId && std::ranges::find(range.layerIds, active.layerId) == range.layerIds.end();
  // With range 2 to 4, going from frame 3 to 6 drops it, but not during playback.
  const bool frameLeft = !playing && active.frame != seen.frame && (active.frame < range.start || active.frame > range.end);
  // A range reaching past the last frame is dropped whole, not shortened.
  if (range.layerIds.empty() || range.end >= frameCount || layerLeft || frameLeft) {
    state.celRange.reset();
    return true;
  }
  return range.layerIds.size() != before;
}

}  // namespace dad
