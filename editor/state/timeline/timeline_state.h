#pragma once
// What the timeline keeps besides the document: the loop range (by frame ids, so it
// follows moved frames), the playback speed, the folded tags, the cel range and the
// strip's own flags.

#include <optional>
#include <set>
#include <string>
#include <vector>

#include "editor/state/timeline/playback.h"
#include "editor/state/render_snapshot.h"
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
  std::string activeLayerSeen;  // the active layer when the timeline last looked
};

// A cel range stays only while the user acts where it lies: once a layer outside it
// becomes active (in the layer panel, on the canvas, by a key), the range goes, so a
// flip or a clear does not land on cels the user has left. True when it went.
bool followActiveLayer(TimelineState& state, const std::string& activeLayerId);

// The loop range as frame indices, low end first; none when a frame is gone.
std::optional<FrameRange> loopIndices(const std::optional<LoopRange>& loop, const std::vector<FrameView>& frames);
LoopRange loopOver(const std::vector<FrameView>& frames, int a, int b);

}  // namespace dad
