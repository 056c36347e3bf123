#pragma once
// What the timeline keeps besides the document: the loop range (by frame ids, so it
// follows moved frames), the playback speed, the folded tags, the cel range and the
// strip's own flags.

#include <optional>
#include <set>
#include <string>
#include <vector>

#include "editor/state/timeline/playback.h"
#include "editor/state/canvas/render_snapshot.h"
#include "editor/state/timeline/timeline_view_rules.h"

namespace dad {

struct LoopRange {
  std::string fromId;
  std::string toId;
  friend bool operator==(const LoopRange&, const LoopRange&) = default;
};

struct TimelineState {
  std::optional<LoopRange> loop;
  int fps = 10;
  std::set<std::string> collapsedTags;
  std::optional<GridCelRange> celRange;
  bool collapsed = false;
};

// The loop range as frame indices, low end first; none when a frame is gone.
std::optional<FrameRange> loopIndices(const std::optional<LoopRange>& loop, const std::vector<FrameView>& frames);
LoopRange loopOver(const std::vector<FrameView>& frames, int a, int b);

}  // namespace dad
