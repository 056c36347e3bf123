#pragma once
// A placed part over time: which part frame a placement shows at a document frame,
// where its motion path has carried it, and which document frames run at another
// speed than the part frames they show.

#include <optional>
#include <string>
#include <vector>

#include "editor/core/model/document.h"
#include "editor/core/animation/tween_path.h"

namespace dad {

// The part frame shown (0..n-1), the step within the placement's span (i) and the
// span's last step (k).
struct PlacementFrame {
  int frame = 0;
  int i = 0;
  int k = 0;
  friend bool operator==(const PlacementFrame&, const PlacementFrame&) = default;
};

// Nothing when the part has no frames, an end of the span or the frame is not in
// `frames`, or the frame lies outside the span. A counted repeat plays the part that
// many times and then holds its last frame.
std::optional<PlacementFrame> placementFrame(const Placement& placement,
                                             const std::vector<FrameP>& frames,
                                             const std::string& frameId, int partFrameCount);

// The motion path's offset at step i of k; {0, 0} without a path or when k is 0.
PixelOffset placementOffset(const Placement& placement, int i, int k);

struct DurationMismatch {
  std::string frameId;
  double want = 0;  // the duration of the part frame shown there
  friend bool operator==(const DurationMismatch&, const DurationMismatch&) = default;
};

// In document order; empty unless the layer places a part that exists.
std::vector<DurationMismatch> placementDurationMismatches(const Document& doc, const Layer& layer);

}  // namespace dad
