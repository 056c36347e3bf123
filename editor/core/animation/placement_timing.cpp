/*
 * Maps document frames to the frames of a placed part. placementFrame finds the part frame along
 * with the step i and last step k, the two values placementOffset needs to locate the part on its
 * path. placementDurationMismatches runs placementFrame over the document's frames and compares
 * durations.
 */
#include "editor/core/animation/placement_timing.h"

#include <algorithm>
#include <climits>
#include <utility>

namespace dad {

std::optional<PlacementFrame> placementFrame(const Placement& placement,
                                             const std::vector<FrameP>& frames,
                                             const std::string& frameId, int partFrameCount) {
  if (partFrameCount <= 0) return std::nullopt;
  int first = frameIndexIn(frames, placement.fromFrameId);
  int last = frameIndexIn(frames, placement.toFrameId);
  int f = frameIndexIn(frames, frameId);
  if (first < 0 || last < 0 || f < 0) return std::nullopt;
  if (first > last) std::swap(first, last);
  if (f < first || f > last) return std::nullopt;

  long long n = partFrameCount;
  long long i = f - first;
  // Without a repeat count the part loops to the end of the span. With one, the step stops: 4
  // frames played twice stop at step 7, which holds frame 3 when phase is 0.
  long long step = i;
  // 64-bit: repeat * n reaches 2^31 * 2^31 at most.
  if (placement.repeat && *placement.repeat >= 1) step = std::min(i, *placement.repeat * n - 1);
  // % keeps the sign in C++, so n is added for a negative phase: step 0, phase -1 and n = 4 give
  // -1, then 3.
  long long frame = ((step + placement.phase) % n + n) % n;
  return PlacementFrame{static_cast<int>(frame), static_cast<int>(i), last - first};
}

PixelOffset placementOffset(const Placement& placement, int i, int k) {
  if (!placement.path || k == 0) return {};
  return pathOffsetAt(samplePath(*placement.path),
                      pathProgress(i, k, placement.path->closed, placement.easing));
}

std::vector<DurationMismatch> placementDurationMismatches(const Document& doc, const Layer& layer) {
  std::vector<DurationMismatch> out;
  if (layer.kind != LayerKind::Clip || !layer.placement) return out;
  ClipP clip = findClip(doc, layer.placement->clipId);
  if (!clip) return out;
  // A clip without frames gives 0, for which placementFrame returns nothing, so the index below
  // stays in range.
  int n = static_cast<int>(std::min<std::size_t>(clip->frames.size(), INT_MAX));
  for (const auto& frame : doc.frames) {
    if (!frame) continue;
    auto shown = placementFrame(*layer.placement, doc.frames, frame->id, n);
    if (!shown) continue;
    const FrameP& partFrame = clip->frames[static_cast<std::size_t>(shown->frame)];
    if (partFrame && partFrame->durationMs != frame->durationMs)
      out.push_back({frame->id, partFrame->durationMs});
  }
  return out;
}

}  // namespace dad
