#pragma once
// The window's own view of a background tab: its zoom and scroll and the timeline's
// playback choices. The tab list keeps it opaque beside the document's view.

#include <any>
#include <optional>
#include <set>
#include <string>

#include "editor/state/canvas/stage_zoom.h"
#include "editor/state/timeline/timeline_state.h"

namespace dad {

struct AppView {
  int pixelSize = 16;
  std::optional<StageScroll> scroll;  // none: the document centred in the view
  std::optional<LoopRange> loop;
  int fps = 10;
  std::set<std::string> collapsedTags;
};

// The stored view, or the defaults a new tab starts with.
AppView appViewOf(const std::any* stored);

}  // namespace dad
