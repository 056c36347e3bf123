#pragma once
// The colour-cycling preview: while on, a timer loop shows the shown frame with every
// cycling ramp rotated to the time since the preview started. It never changes the
// document.

#include <memory>
#include <string>

#include "editor/core/model/editor.h"
#include "editor/core/raster/indexed_image.h"
#include "editor/state/action_ops.h"
#include "editor/state/scheduler.h"
#include "editor/state/scoped_timer.h"

namespace dad {

struct CycleContext {
  OpContext& editor;
  const std::string& activeFrameId;
  Scheduler scheduler;
  Refresh onGrid;  // cycleGrid changed
};

struct CyclePreview {
  explicit CyclePreview(CycleContext context) : ctx(std::move(context)) {}
  CyclePreview(const CyclePreview&) = delete;
  CyclePreview& operator=(const CyclePreview&) = delete;

  CycleContext ctx;
  bool on = false;
  double startMs = 0;
  // The frame's RGBA composite (layer opacity applied) in the cycled colours; nothing
  // while off or when no ramp cycles.
  std::shared_ptr<const Pixels> cycleGrid;
  // The loop's next step; a restart drops the one pending.
  ScopedTimer timer;
};

// Turns the preview on (noting the start time and starting the loop) or off.
void toggleCyclePreview(CyclePreview& preview);
// After the document snapshot or the shown frame changed: runs the loop again from
// now, keeping the start time. Does nothing while off.
void restartCyclePreview(CyclePreview& preview);

}  // namespace dad
