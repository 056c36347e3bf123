#pragma once
// A recorded step's frame, kept as the step left it until it is flattened aside: the
// frame's layer stack with private copies of the cel buffers in it, since writers
// change cel buffers in place. A buffer no step wrote since the last capture keeps the
// copy that capture made, so a step copies only the cels it wrote.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>

#include "editor/core/model/editor.h"
#include "editor/core/render/composite_types.h"
#include "editor/state/timelapse/timelapse_records.h"

namespace dad {

struct TimelapseStep {
  std::string tabId;
  std::uint64_t clears = 0;  // the tab's clear count when the step was made
  double t = 0;
  int w = 0;
  int h = 0;
  SnapshotPalette palette;
  CompositeStack stack;  // nothing in it is written again
};

// The snapshot of a kept step: its stack flattened and run-length encoded.
TimelapseSnapshot flattenTimelapseStep(const TimelapseStep& step);

class TimelapseStepCopies {
 public:
  // The frame's layer stack and palette as the editor holds them now, into `step`.
  // Answers the bytes of the buffers this capture made.
  std::size_t capture(Editor& editor, const std::string& frameId, TimelapseStep& step);
  // The next capture copies every buffer again.
  void forget();

 private:
  struct Copy {
    std::weak_ptr<const Pixels> live;  // keeps the live buffer's address from being reused
    PixelsRef copy;
  };
  const Editor* editor_ = nullptr;
  std::int64_t revision_ = 0;
  std::unordered_map<const Pixels*, Copy> copies_;
  SnapshotPalette palette_;
};

}  // namespace dad
