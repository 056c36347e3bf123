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

// The active layer and frame (an index).
struct ActiveCel {
  std::string layerId;
  int frame = -1;
  friend bool operator==(const ActiveCel&, const ActiveCel&) = default;
};

struct TimelineState {
  std::optional<LoopRange> loop;
  int fps = 10;
  std::set<std::string> collapsedTags;
  std::optional<GridCelRange> celRange;
  bool collapsed = false;
  ActiveCel activeSeen;  // the active cel when the timeline last looked
};

// The cel range against the document and the active cel as they are now. It stays only
// while the user acts where it lies: once a layer or a frame outside it becomes active
// (in the layer panel, on the canvas, by a key), it goes, so a flip or a clear does not
// land on cels the user has left; playback moves the frame without leaving it. Layers
// that are gone or are groups drop out of it, and it goes with its last layer or past the
// last frame. True when it changed.
bool settleCelRange(TimelineState& state, const std::vector<LayerView>& layers, int frameCount,
                    const ActiveCel& active, bool playing);

// The frame's place in the list; -1 when it is gone.
int frameIndexOf(const std::vector<FrameView>& frames, const std::string& id);

// The loop range as frame indices, low end first; none when a frame is gone.
std::optional<FrameRange> loopIndices(const std::optional<LoopRange>& loop, const std::vector<FrameView>& frames);
LoopRange loopOver(const std::vector<FrameView>& frames, int a, int b);

}  // namespace dad
